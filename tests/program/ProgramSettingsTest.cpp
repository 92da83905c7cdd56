/*
 * Tests ProgramSettings, loaded from an IniFile with given system folders as fallbacks and saved
 * together with FileOptions. Covers defaults for an empty file, reading each key, the range check
 * on thumbnail size, the reorder-mode rule, and when a chosen folder replaces the system one. Also
 * covers the section and key order save writes, and a proxy password that is stored scrambled with
 * a key that [Keys] can replace.
 */
#include "program/IniFile.h"
#include "program/ProgramSettings.h"
#include "program/UserFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace shelfwise {
namespace {

// Converts to std::string so failure messages print the text.
std::string str(const QString& s)
{
    return s.toStdString();
}

const UserFolders kSystem{QStringLiteral("/home/u/Documents"), QStringLiteral("/home/u/Pictures")};

TEST(ProgramSettings, EmptyFileGivesDefaults)
{
    const ProgramSettings s = ProgramSettings::load(IniFile(), kSystem);
    EXPECT_EQ(s.defaultFormat, QStringLiteral("PAL"));
    EXPECT_FALSE(s.onlineAgreement);
    EXPECT_FALSE(s.useProxy);
    EXPECT_EQ(s.proxyPort, 80);
    EXPECT_FALSE(s.proxyAuthenticate);
    EXPECT_TRUE(s.proxyPassword.isEmpty());
    EXPECT_TRUE(s.imdbNumberUrl.endsWith(QStringLiteral("/Title?")));
    EXPECT_TRUE(s.imdbTitleSearchUrl.endsWith(QStringLiteral("/Tsearch?title=")));
    EXPECT_EQ(s.serviceUrl, QStringLiteral("http://localhost:8642/"));
    EXPECT_EQ(s.reorderMode(), 1);
    EXPECT_TRUE(s.folderExpand);
    EXPECT_TRUE(s.folderGroup);
    EXPECT_TRUE(s.highThumbnails);
    EXPECT_EQ(s.thumbnailSize, 2);
    EXPECT_EQ(s.documentsFolder, kSystem.documents);
    EXPECT_EQ(s.pictureFolder, kSystem.pictures);
    // The built-in proxy key is 19 characters long; the replacement key used in the last test has
    // the same length.
    EXPECT_EQ(s.proxyKey().size(), 19);
}

TEST(ProgramSettings, ReadsEveryKey)
{
    // ProxyAuthenticate=5 reads as true, so any non-zero value enables it.
    const IniFile ini = IniFile::fromText(QStringLiteral("[Defaults]\nFormat=NTSC\n"
                                                         "[Internet]\nAgreement=1\nUseProxy=1\nProxyServer=p.local\n"
                                                         "ProxyPort=3128\nProxyAuthenticate=5\nProxyUsername=bob\n"
                                                         "IMDBNumber=http://x/n?\nIMDBTitleSearch=http://x/s?\n"
                                                         "ServiceUrl=https://titles.example/db/\n"
                                                         "[General]\nFolderExpand=0\nFolderGroup=0\n"
                                                         "HighThumbnails=0\nSizeThumbnails=3\n"));
    const ProgramSettings s = ProgramSettings::load(ini, kSystem);
    EXPECT_EQ(s.defaultFormat, QStringLiteral("NTSC"));
    EXPECT_TRUE(s.onlineAgreement);
    EXPECT_TRUE(s.useProxy);
    EXPECT_EQ(s.proxyServer, QStringLiteral("p.local"));
    EXPECT_EQ(s.proxyPort, 3128);
    EXPECT_TRUE(s.proxyAuthenticate);
    EXPECT_EQ(s.proxyUsername, QStringLiteral("bob"));
    EXPECT_EQ(s.imdbNumberUrl, QStringLiteral("http://x/n?"));
    EXPECT_EQ(s.imdbTitleSearchUrl, QStringLiteral("http://x/s?"));
    EXPECT_EQ(s.serviceUrl, QStringLiteral("https://titles.example/db/"));
    EXPECT_FALSE(s.folderExpand);
    EXPECT_FALSE(s.folderGroup);
    EXPECT_FALSE(s.highThumbnails);
    EXPECT_EQ(s.thumbnailSize, 3);
}

TEST(ProgramSettings, ThumbnailSizeOutOfRangeIsMedium)
{
    // Valid sizes are 1 to 3; zero, four, a negative number and non-numeric text all give the
    // medium size 2.
    for (const char* value : {"0", "4", "-1", "x"}) {
        const IniFile ini = IniFile::fromText(QStringLiteral("[General]\nSizeThumbnails=") + QLatin1String(value));
        EXPECT_EQ(ProgramSettings::load(ini, kSystem).thumbnailSize, 2) << value;
    }
}

TEST(ProgramSettings, ReorderModeRule)
{
    struct Case {
        const char* text;
        int mode;
    };
    // Reorder defaults to on. Reorder=0 gives mode 0 whatever the type; with reorder on, a type of
    // exactly "Always", or no ReorderType key at all, gives 1, and any other text, including
    // lowercase or empty, gives 2.
    const Case cases[] = {
        {"", 1},
        {"[DVD]\nReorder=0\nReorderType=Always\n", 0},
        {"[DVD]\nReorder=1\nReorderType=Always\n", 1},
        {"[DVD]\nReorder=1\nReorderType=Ask me each time\n", 2},
        {"[DVD]\nReorderType=always\n", 2}, // the type text is compared exactly
        {"[DVD]\nReorderType=\n", 2},
        {"[DVD]\nReorder=0\n", 0},
    };
    for (const Case& c : cases) {
        const ProgramSettings s = ProgramSettings::load(IniFile::fromText(QString::fromUtf8(c.text)), kSystem);
        EXPECT_EQ(s.reorderMode(), c.mode) << c.text;
    }
}

TEST(ProgramSettings, ChosenFoldersReplaceSystemOnesOnlyWhenSetAndExisting)
{
    QTemporaryDir dir;
    const QString docs = dir.filePath(QStringLiteral("docs"));
    const QString pics = dir.filePath(QStringLiteral("pics"));
    ASSERT_TRUE(QDir().mkpath(docs));
    ASSERT_TRUE(QDir().mkpath(pics));
    const QString gone = dir.filePath(QStringLiteral("gone"));

    struct Case {
        QString text;
        QString documents;
        QString pictures;
    };
    // Rows: both folders chosen and existing; flags off; flag on but the folder missing or empty;
    // only the documents folder chosen, so pictures fall back.
    const Case cases[] = {
        {QStringLiteral("[File]\nChooseDir=1\nChooseDocDir=%1\nPicChooseDir=1\nPicDir=%2\n").arg(docs, pics), docs,
         pics},
        {QStringLiteral("[File]\nChooseDir=0\nChooseDocDir=%1\nPicChooseDir=0\nPicDir=%2\n").arg(docs, pics),
         kSystem.documents, kSystem.pictures},
        {QStringLiteral("[File]\nChooseDir=1\nChooseDocDir=%1\nPicChooseDir=1\nPicDir=\n").arg(gone),
         kSystem.documents, kSystem.pictures},
        {QStringLiteral("[File]\nChooseDir=1\nChooseDocDir=%1\n").arg(docs), docs, kSystem.pictures},
    };
    for (const Case& c : cases) {
        const ProgramSettings s = ProgramSettings::load(IniFile::fromText(c.text), kSystem);
        EXPECT_EQ(s.documentsFolder, c.documents) << str(c.text);
        EXPECT_EQ(s.pictureFolder, c.pictures) << str(c.text);
    }
}

TEST(ProgramSettings, SaveWritesTheDialogKeysInOrder)
{
    ProgramSettings s = ProgramSettings::load(IniFile(), kSystem);
    s.useProxy = true;
    s.proxyServer = QStringLiteral("proxy");
    s.proxyPort = 8080;
    s.defaultFormat = QStringLiteral("DVD Audio");
    // Turning reorder off is saved as Reorder=0, while ReorderType keeps its default "Always".
    s.reorder = false;
    s.thumbnailSize = 1;
    s.serviceUrl = QStringLiteral("http://192.168.1.5:8642/");
    FileOptions file;
    file.autoLoad = true;
    file.chooseFilePath = QStringLiteral("/c/d.swl");
    IniFile ini;
    s.save(ini, file);
    // In a fresh file, save creates the sections in this order, and [File] gets its keys in the
    // order below.
    EXPECT_EQ(ini.sectionNames(), (QStringList{QStringLiteral("Internet"), QStringLiteral("Defaults"),
                                               QStringLiteral("DVD"), QStringLiteral("File"),
                                               QStringLiteral("General")}));
    EXPECT_EQ(ini.keyNames(QStringLiteral("File")),
              (QStringList{QStringLiteral("AutoLoad"), QStringLiteral("LoadLast"), QStringLiteral("ChooseFile"),
                           QStringLiteral("ChooseFilePath"), QStringLiteral("ChooseDir"),
                           QStringLiteral("ChooseDocDir"), QStringLiteral("PicChooseDir"), QStringLiteral("PicDir")}));
    // Save writes no Agreement key and creates no [Keys] section, so a chosen proxy key is only
    // ever read, never written.
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Internet"), QStringLiteral("Agreement")));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("Keys")));
    EXPECT_EQ(ini.readString(QStringLiteral("DVD"), QStringLiteral("Reorder")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("DVD"), QStringLiteral("ReorderType")), QStringLiteral("Always"));
    EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("SizeThumbnails")), QStringLiteral("1"));

    const ProgramSettings again = ProgramSettings::load(ini, kSystem);
    EXPECT_EQ(again.proxyServer, s.proxyServer);
    EXPECT_EQ(again.proxyPort, 8080);
    EXPECT_EQ(again.defaultFormat, s.defaultFormat);
    EXPECT_EQ(again.reorderMode(), 0);
    EXPECT_EQ(again.thumbnailSize, 1);
    EXPECT_EQ(again.serviceUrl, s.serviceUrl);
    // The FileOptions written alongside are read back from the same file.
    EXPECT_TRUE(FileOptions::read(ini).autoLoad);
    EXPECT_EQ(FileOptions::read(ini).chooseFilePath, file.chooseFilePath);
}

TEST(ProgramSettings, ProxyPasswordIsStoredScrambledAndRoundTrips)
{
    // Passwords cover one shorter and one longer than the key, characters that are special in INI
    // text, non-Latin text, and the empty string.
    const QString passwords[] = {QStringLiteral("secret"), QStringLiteral("a much longer password than the key"),
                                 QStringLiteral("p%w=rd;\r\n[x]"), QStringLiteral("пароль☃"), QString()};
    for (const QString& password : passwords) {
        ProgramSettings s;
        s.proxyPassword = password;
        IniFile ini;
        s.save(ini, FileOptions());
        const QString stored = ini.readString(QStringLiteral("Internet"), QStringLiteral("ProxyPassword"));
        if (!password.isEmpty()) {
            // None of the password's first three characters may appear in that order in the stored
            // value; skipped for the empty password, which every string contains.
            EXPECT_FALSE(stored.contains(password.left(3))) << str(password);
        }
        // Reparsing the written text shows the scrambled value survives as a single INI line.
        const IniFile reread = IniFile::fromText(ini.toText());
        EXPECT_EQ(ProgramSettings::load(reread, kSystem).proxyPassword, password) << str(password);
    }
}

TEST(ProgramSettings, ProxyKeyIsASetting)
{
    // ProxyKey in [Keys] replaces the built-in key.
    IniFile ini = IniFile::fromText(QStringLiteral("[Keys]\nProxyKey=AnotherKeyOfMyOwnXY\n"));
    ProgramSettings s = ProgramSettings::load(ini, kSystem);
    EXPECT_EQ(s.proxyKey(), QStringLiteral("AnotherKeyOfMyOwnXY"));
    s.proxyPassword = QStringLiteral("secret");
    s.save(ini, FileOptions());
    // storedPassword(plain, key) gives the stored form; the saved value matches it for the custom
    // key and differs from the one for the built-in key.
    EXPECT_EQ(ini.readString(QStringLiteral("Internet"), QStringLiteral("ProxyPassword")),
              ProgramSettings::storedPassword(QStringLiteral("secret"), QStringLiteral("AnotherKeyOfMyOwnXY")));
    EXPECT_NE(ini.readString(QStringLiteral("Internet"), QStringLiteral("ProxyPassword")),
              ProgramSettings::storedPassword(QStringLiteral("secret"), ProgramSettings().proxyKey()));
    // Loading the same file unscrambles with the same custom key and returns the plain password.
    EXPECT_EQ(ProgramSettings::load(ini, kSystem).proxyPassword, QStringLiteral("secret"));
}

} // namespace
} // namespace shelfwise
