/*
 * Checks the list of borrower names kept in an INI file. Names are remembered newest first, saved
 * as numbered items in a "Loan Name" section, and read back until the first gap. The round trip
 * uses names that hold INI separators, comment marks, quotes, brackets, blanks and non-Latin
 * letters, and each must come back exactly as typed. Other tests cover a missing file, names that
 * differ only in letter case, and keeping the file's other sections on save.
 */
#include "loans/LoanHistory.h"

#include "program/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

class LoanHistoryRoundTrip : public ::testing::TestWithParam<QString> {};

// "before", the name under test and "after" are remembered in that order, so reading back must
// give them newest first, with the odd name unharmed between its neighbours.
TEST_P(LoanHistoryRoundTrip, ANameComesBackAsTyped)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("loan.hst"));
    LoanHistory history;
    ASSERT_TRUE(history.remember(QStringLiteral("before")));
    ASSERT_TRUE(history.remember(GetParam()));
    ASSERT_TRUE(history.remember(QStringLiteral("after")));
    ASSERT_TRUE(history.save(path));
    const LoanHistory read = LoanHistory::load(path);
    EXPECT_EQ(read.names(), QStringList({QStringLiteral("after"), GetParam(), QStringLiteral("before")}));
}

// Each value is a name that a careless INI writer would split, trim or unquote, or take as a
// comment, a section or a key line.
INSTANTIATE_TEST_SUITE_P(Names, LoanHistoryRoundTrip,
                         ::testing::Values(QStringLiteral("Smith, John"), QStringLiteral("a=b=c"),
                                           QStringLiteral("; not a comment"), QStringLiteral("x;y"),
                                           QStringLiteral("  leading blanks"), QStringLiteral("trailing blanks  "),
                                           QStringLiteral("   "), QStringLiteral("\tTab"),
                                           QStringLiteral("Zoë Ångström"), QStringLiteral("李小龍"),
                                           QStringLiteral("\"quoted\""), QStringLiteral("\""),
                                           QStringLiteral("\"\""), QStringLiteral("[Loan Name]"),
                                           QStringLiteral("Item2=Mallory"), QStringLiteral("#hash")));

TEST(LoanHistory, AMissingFileIsEmptyAndTheFirstSaveWritesTheSection)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("loan.hst"));
    LoanHistory history = LoanHistory::load(path);
    EXPECT_TRUE(history.names().isEmpty());
    history.remember(QStringLiteral("Ann"));
    history.remember(QStringLiteral("Bob"));
    ASSERT_TRUE(history.save(path));
    const IniFile ini = IniFile::load(path);
    // Item1 holds the newest name, Bob, and no item is written beyond the two names.
    EXPECT_EQ(ini.readString(QStringLiteral("Loan Name"), QStringLiteral("Item1")), QStringLiteral("Bob"));
    EXPECT_EQ(ini.readString(QStringLiteral("Loan Name"), QStringLiteral("Item2")), QStringLiteral("Ann"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Loan Name"), QStringLiteral("Item3")));
}

TEST(LoanHistory, ANameKnownInOtherLettersAddsNothing)
{
    LoanHistory history;
    EXPECT_TRUE(history.remember(QStringLiteral("Ann Lee")));
    // Matching ignores case, so the upper-case copy adds nothing. An empty name is refused, and a
    // doubled space makes a new name.
    EXPECT_FALSE(history.remember(QStringLiteral("ANN LEE")));
    EXPECT_FALSE(history.remember(QString()));
    EXPECT_TRUE(history.remember(QStringLiteral("Ann  Lee")));
    EXPECT_EQ(history.names(), QStringList({QStringLiteral("Ann  Lee"), QStringLiteral("Ann Lee")}));
}

TEST(LoanHistory, ReadingStopsAtTheFirstMissingOrEmptyItem)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("loan.hst"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Item3 is empty, so reading stops there and never sees Cid after it.
    file.write("[Loan Name]\nItem1=Ann\nItem2=Bob\nItem3=\nItem4=Cid\n");
    file.close();
    EXPECT_EQ(LoanHistory::load(path).names(), QStringList({QStringLiteral("Ann"), QStringLiteral("Bob")}));
}

TEST(LoanHistory, SavingKeepsOtherSectionsOfTheFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("loan.hst"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A comment, another section and an existing name: saving must keep the other section and put
    // Bob ahead of Ann.
    file.write("; my notes\n[Other]\nKey=1\n[Loan Name]\nItem1=Ann\n");
    file.close();
    LoanHistory history = LoanHistory::load(path);
    history.remember(QStringLiteral("Bob"));
    ASSERT_TRUE(history.save(path));
    const IniFile ini = IniFile::load(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Other"), QStringLiteral("Key")), QStringLiteral("1"));
    EXPECT_EQ(LoanHistory::load(path).names(), QStringList({QStringLiteral("Bob"), QStringLiteral("Ann")}));
}

} // namespace
} // namespace shelfwise
