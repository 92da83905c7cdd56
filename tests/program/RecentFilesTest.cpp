/*
 * Tests the recent-files list. It keeps at most four entries, newest first, and treats two
 * spellings of one path as a single entry. It stores absolute paths and builds numbered menu
 * captions. It saves to and loads from a text file that holds one path per line. Each test builds
 * its own RecentFiles or its own temporary folder, so the tests share no state.
 */
#include "program/RecentFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace shelfwise {
namespace {

// Five adds go past the four-entry limit, so /c/a.swl, the oldest, falls off the end and the list
// reads e, d, c, b.
TEST(RecentFiles, KeepsFourNewestFirstAndMovesRepeatsToTop)
{
    RecentFiles list;
    for (const char* name : {"/c/a.swl", "/c/b.swl", "/c/c.swl", "/c/d.swl", "/c/e.swl"})
        list.add(QString::fromLatin1(name));
    EXPECT_EQ(list.files(), (QStringList{QStringLiteral("/c/e.swl"), QStringLiteral("/c/d.swl"),
                                         QStringLiteral("/c/c.swl"), QStringLiteral("/c/b.swl")}));
    // Re-opening the third entry moves it to the top.
    list.add(QStringLiteral("/c/c.swl"));
    EXPECT_EQ(list.files(), (QStringList{QStringLiteral("/c/c.swl"), QStringLiteral("/c/e.swl"),
                                         QStringLiteral("/c/d.swl"), QStringLiteral("/c/b.swl")}));
    // The same file named differently is one entry.
    list.add(QStringLiteral("/c/x/../e.swl"));
    // /c/x/../e.swl cleans to /c/e.swl. It therefore moves the existing entry to the top instead
    // of adding a fifth one.
    EXPECT_EQ(list.files().first(), QStringLiteral("/c/e.swl"));
    // The size stays at four because the repeat replaced an entry rather than pushing one out.
    EXPECT_EQ(list.files().size(), 4);
    // Removal cleans the path the same way, so /c/./d.swl removes the stored /c/d.swl.
    list.remove(QStringLiteral("/c/./d.swl"));
    EXPECT_FALSE(list.files().contains(QStringLiteral("/c/d.swl")));
}

TEST(RecentFiles, StoresFullPaths)
{
    RecentFiles list;
    list.add(QStringLiteral("relative.swl"));
    // A relative name is resolved against the process's current directory.
    EXPECT_EQ(list.files().first(), QDir::current().absoluteFilePath(QStringLiteral("relative.swl")));
}

TEST(RecentFiles, MenuCaptions)
{
    RecentFiles list;
    list.add(QStringLiteral("/home/u/Films & Shows.swl"));
    list.add(QStringLiteral("/home/u/dvd/Mine.swl"));
    list.add(QStringLiteral("/home/u/A & B/Cult & Midnight & More.swl"));
    // Captions run newest first and are numbered from 1 with an ampersand mnemonic. Each shows
    // only the file name, so the "A & B" folder never appears. Every ampersand in a name is
    // doubled so the menu shows it as a literal character.
    EXPECT_EQ(list.menuCaptions(), (QStringList{QStringLiteral("&1 Cult && Midnight && More.swl"),
                                                QStringLiteral("&2 Mine.swl"), QStringLiteral("&3 Films && Shows.swl")}));
}

TEST(RecentFiles, FileRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mru.ini"));
    // Loading a file that does not exist yet gives an empty list.
    EXPECT_TRUE(RecentFiles::load(path).files().isEmpty());

    RecentFiles list;
    list.add(QStringLiteral("/c/ä b.swl"));
    list.add(QStringLiteral("/c/first.swl"));
    ASSERT_TRUE(list.save(path));
    // The saved file must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Paths are written newest first, each followed by a single newline, and the non-ASCII name is
    // stored in UTF-8.
    EXPECT_EQ(raw.readAll(), QByteArray("/c/first.swl\n/c/\xc3\xa4 b.swl\n"));
    EXPECT_EQ(RecentFiles::load(path).files(), list.files());
}

TEST(RecentFiles, LoadDropsBlankLinesRepeatsAndExtraEntries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mru.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The input mixes CRLF and LF line endings. It also holds an empty line, a line of spaces
    // only, a repeat of /a.swl and five distinct paths.
    f.write("/a.swl\r\n\r\n/b.swl\n/a.swl\n  \n/c.swl\n/d.swl\n/e.swl\n");
    f.close();
    // Load keeps the file's order and skips the blank lines and the repeat. It stops at four
    // entries, so /e.swl is dropped.
    EXPECT_EQ(RecentFiles::load(path).files(), (QStringList{QStringLiteral("/a.swl"), QStringLiteral("/b.swl"),
                                                            QStringLiteral("/c.swl"), QStringLiteral("/d.swl")}));
}

} // namespace
} // namespace shelfwise
