/*
 * Checks that AppPaths built with a profile root keeps every file it names under that root.
 * Without a profile, config and data go to separate user folders. Qt's own settings file is moved
 * only for a profile. ensureWritableDirs creates nested folders without group-write or other-read
 * rights, can be repeated, and fails when a file blocks the path.
 */
#include "program/AppPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace shelfwise {
namespace {

TEST(AppPaths, ProfileFolderHoldsEveryWrittenFile)
{
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    // Normalizes the temporary path so the prefix check compares against the same form of the root
    // that AppPaths was given.
    const QString root = QDir(profile.path()).absolutePath();
    const AppPaths paths(root);

    const QStringList written = {paths.optionsIni(),  paths.uiIni(),        paths.mruIni(),
                                 paths.findHistory(), paths.loanHistory(),  paths.wizardResult(),
                                 paths.imagesDir(),   paths.datalistFile()};
    for (const QString& file : written)
        EXPECT_TRUE(file.startsWith(root + QLatin1Char('/'))) << file.toStdString();

    EXPECT_EQ(QFileInfo(paths.optionsIni()).fileName(), QStringLiteral("options.ini"));
    EXPECT_EQ(QFileInfo(paths.uiIni()).fileName(), QStringLiteral("ui.ini"));
    EXPECT_EQ(QFileInfo(paths.mruIni()).fileName(), QStringLiteral("mru.ini"));
    EXPECT_TRUE(paths.datalistFile().endsWith(QStringLiteral("/Datalist/dataitem.lst")));
}

// Qt's own settings (the file dialogs write their state to QtProject.conf) follow a profile too.
TEST(AppPaths, QtsOwnSettingsFollowTheProfile)
{
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    const QString root = QDir(profile.path()).absolutePath();
    const QString before = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    // A default-constructed AppPaths has no profile, so redirecting must leave the QtProject file
    // where it was.
    AppPaths().redirectQtSettings();
    EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(), before);

    AppPaths(root).redirectQtSettings();
    // With a profile, the file sits directly in the root as QtProject.conf.
    EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(), root + QStringLiteral("/QtProject.conf"));
}

TEST(AppPaths, WithoutProfileFollowsTheUserFolders)
{
    const AppPaths paths;
    EXPECT_TRUE(paths.configDir().endsWith(QStringLiteral("/shelfwise")));
    EXPECT_TRUE(paths.dataDir().endsWith(QStringLiteral("/shelfwise")));
    EXPECT_NE(paths.configDir(), paths.dataDir());
    // Without a profile, options.ini belongs to the config folder, not under the data folder.
    EXPECT_FALSE(paths.optionsIni().startsWith(paths.dataDir()));
}

TEST(AppPaths, EnsureWritableDirsCreatesPrivateFolders)
{
    QTemporaryDir profile;
    // Two folder levels that do not exist yet, so ensureWritableDirs has to create parents as
    // well.
    const AppPaths paths(profile.path() + QStringLiteral("/nested/profile"));
    ASSERT_TRUE(paths.ensureWritableDirs());
    EXPECT_TRUE(QFileInfo(paths.imagesDir()).isDir());
    EXPECT_TRUE(QFileInfo(QFileInfo(paths.datalistFile()).path()).isDir());
    const auto perms = QFileInfo(paths.dataDir()).permissions();
    // The data folder must have neither other-read nor group-write set.
    EXPECT_FALSE(perms & QFile::ReadOther);
    EXPECT_FALSE(perms & QFile::WriteGroup);
    // A second call finds everything in place.
    EXPECT_TRUE(paths.ensureWritableDirs());
}

TEST(AppPaths, FailsWhenAFolderCannotBeMade)
{
    QTemporaryDir profile;
    QFile blocker(profile.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "file" is a regular file, so no folder can be created beneath it and the call must report
    // failure.
    const AppPaths paths(profile.path() + QStringLiteral("/file/sub"));
    EXPECT_FALSE(paths.ensureWritableDirs());
}

} // namespace
} // namespace shelfwise
