// find.hst: what reading takes, what writing stores after a few and after many searches, and how the
// box's own additions and completion treat letter case.
#include "search/SearchHistory.h"

#include "program/IniFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

// Each test gets its own temporary folder, so find.hst starts absent, and loading it gives an
// empty history.
class SearchHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("find.hst")); }
    // Item1..Item12 as written.
    QStringList stored() const
    {
        // A written file always holds exactly Item1 to Item12, however many searches were made;
        // unused slots read back as empty strings, and Item13 must never appear.
        const IniFile ini = IniFile::load(path());
        QStringList items;
        for (int n = 1; n <= 12; ++n) {
            EXPECT_TRUE(ini.hasKey(QStringLiteral("Find"), QStringLiteral("Item%1").arg(n))) << n;
            items << ini.readString(QStringLiteral("Find"), QStringLiteral("Item%1").arg(n));
        }
        EXPECT_FALSE(ini.hasKey(QStringLiteral("Find"), QStringLiteral("Item13")));
        return items;
    }
    // What the panel does after each basic search: append and write at once.
    void search(SearchHistory& history, const QString& text)
    {
        // Writing after every append, as the panel does, means each file on disk reflects the
        // history after that one search.
        history.append(text);
        ASSERT_TRUE(history.save(path()));
    }
    QTemporaryDir dir;
};

TEST_F(SearchHistoryTest, ThreeSearchesAreStoredOldestFirst)
{
    SearchHistory history = SearchHistory::load(path());
    ASSERT_TRUE(history.entries().isEmpty());
    for (const char* text : {"alien", "matrix", "heat"})
        search(history, QString::fromLatin1(text));
    // Three searches fill Item1 to Item3, oldest first, and leave nine empty slots; reloading
    // reads back only the three non-empty ones.
    const QStringList expected = {"alien", "matrix", "heat", "", "", "", "", "", "", "", "", ""};
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(SearchHistory::load(path()).entries(), QStringList({"alien", "matrix", "heat"}));
}

TEST_F(SearchHistoryTest, ThirteenSearchesKeepTheLastTwelve)
{
    SearchHistory history = SearchHistory::load(path());
    QStringList texts;
    for (int i = 1; i <= 13; ++i) {
        texts << QStringLiteral("text %1").arg(i);
        search(history, texts.last());
    }
    // With 13 searches, "text 1" drops out: texts.mid(1) is "text 2" to "text 13", which is twelve
    // entries in the order they were searched.
    EXPECT_EQ(stored(), texts.mid(1));
    EXPECT_EQ(stored().first(), QStringLiteral("text 2"));
}

TEST_F(SearchHistoryTest, ReadingStopsAtTheFirstEmptyOrMissingItem)
{
    // The empty Item3 ends the read, so "d" in Item4 is never taken even though it is present.
    IniFile ini = IniFile::fromText(QStringLiteral("[Find]\nItem1=a\nItem2=b\nItem3=\nItem4=d\n"));
    ASSERT_TRUE(ini.save(path()));
    EXPECT_EQ(SearchHistory::load(path()).entries(), QStringList({"a", "b"}));
    // A missing key (no Item2) also ends the read, here right after Item1.
    ini = IniFile::fromText(QStringLiteral("[Find]\nItem1=a\nItem3=c\n"));
    ASSERT_TRUE(ini.save(path()));
    EXPECT_EQ(SearchHistory::load(path()).entries(), QStringList({"a"}));
}

TEST_F(SearchHistoryTest, RememberAddsANewTextAtTheTopIgnoringCase)
{
    SearchHistory history;
    // remember() puts a new text at the top and returns true. It refuses the empty text, and also
    // "ALIEN", which differs from the listed "Alien" only in letter case. So the newest remembered
    // text comes first, the reverse of append's order.
    EXPECT_TRUE(history.remember(QStringLiteral("Alien")));
    EXPECT_TRUE(history.remember(QStringLiteral("Heat")));
    EXPECT_FALSE(history.remember(QStringLiteral("ALIEN")));
    EXPECT_FALSE(history.remember(QString()));
    EXPECT_EQ(history.entries(), QStringList({"Heat", "Alien"}));
    // append() checks for nothing already listed, so the list grows from two entries to three.
    history.append(QStringLiteral("Heat"));
    EXPECT_EQ(history.entries().size(), 3) << "a search appends its text even when it is listed";
}

TEST_F(SearchHistoryTest, CompletionTakesTheFirstEntryBeginningWithTheTypedText)
{
    SearchHistory history;
    history.append(QStringLiteral("Matrix Reloaded"));
    history.append(QStringLiteral("Matrix"));
    // The first entry, in list order, that starts with the typed text wins, ignoring case: "Matrix
    // Reloaded" was appended first, so it beats "Matrix". "x" starts no entry, because only a
    // prefix counts, and an empty text completes to nothing.
    EXPECT_EQ(history.completion(QStringLiteral("mat")), QStringLiteral("Matrix Reloaded"));
    EXPECT_EQ(history.completion(QStringLiteral("x")), QString());
    EXPECT_EQ(history.completion(QString()), QString());
}

} // namespace
} // namespace shelfwise
