#include "program/UserFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace shelfwise {
namespace {

std::string str(const QString& s)
{
    return s.toStdString();
}

TEST(UserFolders, SystemFoldersExist)
{
    const UserFolders system = UserFolders::system();
    EXPECT_TRUE(QFileInfo(system.documents).isDir()) << str(system.documents);
    EXPECT_TRUE(QFileInfo(system.pictures).isDir()) << str(system.pictures);
}

// A file dialog always starts in a folder that exists and never offers a folder's name, existing or
// not, as the file name: Enter in Save As must not write "Documents.swl" beside a missing folder.
TEST(UserFolders, FileDialogStartsInAnExistingFolderAndSuggestsOnlyAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = dir.filePath(QStringLiteral("films.swl"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString missing = dir.filePath(QStringLiteral("Missing/Documents"));

    struct Case {
        const char* what;
        QString start;
        QString folder; // empty: any existing folder other than the start path
        QString fileName;
    };
    const Case cases[] = {
        {"existing folder", folder, folder, QString()},
        {"existing folder, trailing separator", folder + QLatin1Char('/'), folder + QLatin1Char('/'), QString()},
        {"missing folder", missing, QString(), QString()},
        {"missing folder in an existing one", dir.filePath(QStringLiteral("Documents2")), QString(), QString()},
        {"nothing", QString(), QString(), QString()},
        {"existing file", file, dir.path(), QStringLiteral("films.swl")},
        {"file in a missing folder", missing + QStringLiteral("/films.swl"), QString(), QString()},
    };
    for (const Case& c : cases) {
        const FileDialogStart start = FileDialogStart::from(c.start);
        EXPECT_TRUE(QFileInfo(start.folder).isDir()) << c.what << ": " << str(start.folder);
        if (!c.folder.isEmpty())
            EXPECT_EQ(QDir(start.folder), QDir(c.folder)) << c.what;
        else
            EXPECT_NE(QDir::cleanPath(start.folder), QDir::cleanPath(c.start)) << c.what;
        EXPECT_EQ(start.fileName, c.fileName) << c.what;
        EXPECT_TRUE(QFileInfo(UserFolders::existingFolder(c.start)).isDir()) << c.what;
    }
}

} // namespace
} // namespace shelfwise
