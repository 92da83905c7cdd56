/*
 * Exercises IniFile as a line-preserving reader and writer. Section and key lookups ignore case, a
 * value keeps everything after the first '=', and comment lines or lines without '=' stay in the
 * text without becoming keys. Writes replace a key's line in place or add it at the end of its
 * section, and new sections go at the end of the file. It also covers CRLF and byte order mark
 * input, values forced onto one line, saving as UTF-8 with owner-only rights, and load giving an
 * empty file for missing or unreadable paths.
 */
#include "program/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace shelfwise {
namespace {

// Converts to std::string so gtest can print both sides of a failed comparison.
std::string str(const QString& s)
{
    return s.toStdString();
}

// Mixes a comment, an indented key with spaces around '=', a line with no '=', and a value that
// itself contains '='.
const QString kSample = QStringLiteral(
    "; written by hand\n"
    "[General]\n"
    "FolderExpand=0\n"
    "  SizeThumbnails = 3  \n"
    "stray line without equals\n"
    "\n"
    "[Internet]\n"
    "ProxyServer=proxy.example.org:8080=x\n"
    "UseProxy=1\n"
    "\n");

TEST(IniFile, ReadsSectionsAndKeysIgnoringCase)
{
    const IniFile ini = IniFile::fromText(kSample);
    EXPECT_EQ(ini.readString(QStringLiteral("INTERNET"), QStringLiteral("proxyserver")),
              QStringLiteral("proxy.example.org:8080=x"));
    // The indented key is found under its trimmed name, and its value reads as 3 despite the
    // surrounding spaces.
    EXPECT_EQ(ini.readInt(QStringLiteral("general"), QStringLiteral("SizeThumbnails"), 2), 3);
    EXPECT_FALSE(ini.readBool(QStringLiteral("General"), QStringLiteral("FolderExpand"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("Internet"), QStringLiteral("UseProxy"), false));
    EXPECT_EQ(ini.sectionNames(), (QStringList{QStringLiteral("General"), QStringLiteral("Internet")}));
    EXPECT_EQ(ini.keyNames(QStringLiteral("general")),
              (QStringList{QStringLiteral("FolderExpand"), QStringLiteral("SizeThumbnails")}));
    // Neither the line without '=' nor the comment line counts as a key, although both remain in
    // the text.
    EXPECT_FALSE(ini.hasKey(QStringLiteral("General"), QStringLiteral("stray line without equals")));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("General"), QStringLiteral("; written by hand")));
}

TEST(IniFile, MissingKeysAndBadNumbersGiveDefaults)
{
    // Probes readInt: only plain decimal with an optional sign is taken, so overflow ("Big") and
    // hex ("Hex") fall back to the default 42.
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "[S]\nWord=abc\nEmpty=\nNeg=-7\nBig=99999999999\nHex=0x10\nTwo=2\nZero=0\nPlus=+5\n"));
    struct Case {
        const char* key;
        int intValue;
        bool boolValue;
    };
    // readBool gives false here only for "Zero"; other numbers give true, and keys without a
    // usable number give the default.
    const Case cases[] = {
        {"Missing", 42, true}, {"Word", 42, true}, {"Empty", 42, true}, {"Neg", -7, true},
        {"Big", 42, true},     {"Hex", 42, true},  {"Two", 2, true},    {"Zero", 0, false},
        {"Plus", 5, true},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(ini.readInt(QStringLiteral("S"), key, 42), c.intValue) << c.key;
        EXPECT_EQ(ini.readBool(QStringLiteral("S"), key, true), c.boolValue) << c.key;
    }
    // With default false, the non-number "Word" returns false, so text is not read as true.
    EXPECT_FALSE(ini.readBool(QStringLiteral("S"), QStringLiteral("Word"), false));
    EXPECT_EQ(ini.readString(QStringLiteral("Nope"), QStringLiteral("Word"), QStringLiteral("d")),
              QStringLiteral("d"));
    // A present key with an empty value returns the empty string, not the default, unlike the
    // missing section above.
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("Empty"), QStringLiteral("d")), QString());
}

TEST(IniFile, RewriteKeepsOrderAndUnknownLines)
{
    IniFile ini = IniFile::fromText(kSample);
    // Writing through differently cased names replaces the existing FolderExpand line and keeps
    // its stored spelling.
    ini.writeBool(QStringLiteral("general"), QStringLiteral("folderexpand"), true);
    // A new key goes after the section's last line, the stray line included, but before the blank
    // line that ends the section.
    ini.writeInt(QStringLiteral("General"), QStringLiteral("HighThumbnails"), 1);
    // A section that does not exist yet is appended, with its header, after the file's trailing
    // blank line.
    ini.writeString(QStringLiteral("Defaults"), QStringLiteral("Format"), QStringLiteral("NTSC"));
    ini.writeBool(QStringLiteral("Internet"), QStringLiteral("UseProxy"), false);
    EXPECT_EQ(str(ini.toText()), str(QStringLiteral("; written by hand\n"
                                                    "[General]\n"
                                                    "FolderExpand=1\n"
                                                    "  SizeThumbnails = 3  \n"
                                                    "stray line without equals\n"
                                                    "HighThumbnails=1\n"
                                                    "\n"
                                                    "[Internet]\n"
                                                    "ProxyServer=proxy.example.org:8080=x\n"
                                                    "UseProxy=0\n"
                                                    "\n"
                                                    "[Defaults]\n"
                                                    "Format=NTSC\n")));
}

TEST(IniFile, DeleteKeyAndEraseSection)
{
    IniFile ini = IniFile::fromText(QStringLiteral(
        "[Dialogs]\nMainWidth=800\nMainHeight=600\nOther=1\n[Toolbars1]\nA=1\n[toolbars2]\nB=2\n[UI]\nX=1\n"));
    // Deleting also matches names case-insensitively; deleting a key that is not there changes
    // nothing.
    ini.deleteKey(QStringLiteral("dialogs"), QStringLiteral("MAINWIDTH"));
    ini.deleteKey(QStringLiteral("Dialogs"), QStringLiteral("NotThere"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Dialogs"), QStringLiteral("MainWidth")));
    EXPECT_TRUE(ini.hasKey(QStringLiteral("Dialogs"), QStringLiteral("MainHeight")));

    QStringList toolbars;
    // sectionNames keeps each header's own spelling in file order, so callers must compare
    // prefixes case-insensitively themselves.
    for (const QString& name : ini.sectionNames()) {
        if (name.startsWith(QStringLiteral("Toolbars"), Qt::CaseInsensitive))
            toolbars << name;
    }
    EXPECT_EQ(toolbars, (QStringList{QStringLiteral("Toolbars1"), QStringLiteral("toolbars2")}));
    ini.eraseSection(QStringLiteral("TOOLBARS1"));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("Toolbars1")));
    // Erasing removes the header and all its key lines and leaves the other sections untouched.
    EXPECT_EQ(str(ini.toText()), "[Dialogs]\nMainHeight=600\nOther=1\n[toolbars2]\nB=2\n[UI]\nX=1\n");
}

TEST(IniFile, ValuesStayOneLineAndRaw)
{
    IniFile ini;
    // Each CR and LF in a value becomes a space, so the "[Evil]" header cannot start a new line:
    // "\r\n" reads back as two spaces and "\n" as one, while quotes and the semicolon stay raw.
    ini.writeString(QStringLiteral("File"), QStringLiteral("ChooseFilePath"),
                    QStringLiteral("/home/a/b \"q\";x\r\n[Evil]\nk=v"));
    ini.writeString(QStringLiteral("File"), QStringLiteral("Unicode"), QStringLiteral("Ünïcødé ☃"));
    const IniFile again = IniFile::fromText(ini.toText());
    EXPECT_EQ(again.sectionNames(), QStringList{QStringLiteral("File")});
    EXPECT_EQ(again.readString(QStringLiteral("File"), QStringLiteral("ChooseFilePath")),
              QStringLiteral("/home/a/b \"q\";x  [Evil] k=v"));
    EXPECT_EQ(again.readString(QStringLiteral("File"), QStringLiteral("Unicode")), QStringLiteral("Ünïcødé ☃"));
}

TEST(IniFile, AcceptsCrLfAndByteOrderMark)
{
    // The leading byte order mark and the CRLF endings are removed, so the header and key still
    // parse and the value reads as 0.
    const IniFile ini = IniFile::fromText(QStringLiteral("\uFEFF[Run]\r\nRunWizard=0\r\n"));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Run"), QStringLiteral("RunWizard"), true));
}

TEST(IniFile, SaveAndLoadFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("options.ini"));

    // A missing file loads as empty rather than failing.
    EXPECT_TRUE(IniFile::load(path).sectionNames().isEmpty()); // missing file = empty

    IniFile ini;
    ini.writeString(QStringLiteral("Internet"), QStringLiteral("ProxyUsername"), QStringLiteral("zoë"));
    // The second argument asks for an owner-only file; QFileInfo reports the owner bits a second
    // time as user bits.
    ASSERT_TRUE(ini.save(path, true));
    EXPECT_EQ(QFileInfo(path).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(IniFile::load(path).readString(QStringLiteral("internet"), QStringLiteral("proxyusername")),
              QStringLiteral("zoë"));

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The file holds UTF-8 with LF endings and no byte order mark.
    EXPECT_EQ(raw.readAll(), QByteArray("[Internet]\nProxyUsername=zo\xc3\xab\n"));
}

TEST(IniFile, FailedSaveLeavesOldFile)
{
    QTemporaryDir dir;
    IniFile ini;
    ini.writeBool(QStringLiteral("A"), QStringLiteral("B"), true);
    // Saving into a folder that does not exist fails instead of creating it.
    EXPECT_FALSE(ini.save(dir.filePath(QStringLiteral("no/such/folder/ui.ini"))));

    // A folder in the way of the target.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ui.ini")));
    // A folder at the target path makes save fail and is left as it was.
    EXPECT_FALSE(ini.save(dir.filePath(QStringLiteral("ui.ini"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("ui.ini"))).isDir());
}

TEST(IniFile, UnreadableFileIsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ui.ini"));
    IniFile ini;
    ini.writeBool(QStringLiteral("A"), QStringLiteral("B"), true);
    ASSERT_TRUE(ini.save(path));
    // With only write rights, reading is refused and load must give an empty file.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // If the process can still open the file, file modes are not enforced and the check would
    // prove nothing, so the test is skipped.
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that ignore file modes";
    EXPECT_TRUE(IniFile::load(path).sectionNames().isEmpty());
}

} // namespace
} // namespace shelfwise
