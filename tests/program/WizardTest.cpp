/*
 * Tests the wizard's reply parsing and the settings it writes. WizardReply splits a pipe-separated
 * result text into a finished flag and an optional run-again flag, and writeRunFlag stores that
 * flag under [Run] RunWizard. WizardResult reads the [FRUN] section and then writes the
 * automatic-load keys that FileOptions reads back. It also applies the rename choice to both the
 * ini and ProgramSettings.
 */
#include "program/FileOptions.h"
#include "program/IniFile.h"
#include "program/ProgramSettings.h"
#include "program/WizardReply.h"
#include "program/WizardResult.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

TEST(WizardReply, SplitsResultText)
{
    struct Case {
        const char* text;
        bool finished;
        std::optional<bool> runAgain;
    };
    // Only a first element of exactly FINISH, upper case, counts as finished. The second element
    // sets runAgain only when it is present: NOSHOW gives false, and anything else, even an empty
    // or lower-case noshow, gives true. Elements after the second are ignored.
    const Case cases[] = {
        {"FINISH", true, std::nullopt},         {"FINISH|NOSHOW", true, false}, {"FINISH|SHOW", true, true},
        {"CANCEL|NOSHOW", false, false},        {"", false, std::nullopt},      {"FINISH|", true, true},
        {"finish|noshow", false, true},         {"|NOSHOW|x", false, false},
    };
    for (const Case& c : cases) {
        const WizardReply reply = WizardReply::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(reply.finished, c.finished) << c.text;
        EXPECT_EQ(reply.runAgain, c.runAgain) << c.text;
    }
    // Only the first 255 characters count.
    EXPECT_FALSE(WizardReply::parse(QString(255, QLatin1Char('x')) + QStringLiteral("|NOSHOW")).runAgain);
}

TEST(WizardReply, RunFlagIsWrittenOnlyWithSecondElement)
{
    // The wizard starts switched off, so a reply that writes nothing leaves it off.
    IniFile options = IniFile::fromText(QStringLiteral("[Run]\nRunWizard=0\n"));
    // A reply without a second element writes nothing, so RunWizard stays 0.
    WizardReply::parse(QStringLiteral("FINISH")).writeRunFlag(options);
    EXPECT_FALSE(WizardReply::runsAtStart(options));
    WizardReply::parse(QStringLiteral("CANCEL|SHOW")).writeRunFlag(options);
    EXPECT_TRUE(WizardReply::runsAtStart(options));
    WizardReply::parse(QStringLiteral("FINISH|NOSHOW")).writeRunFlag(options);
    // NOSHOW stores the flag as the text 0.
    EXPECT_EQ(options.readString(QStringLiteral("Run"), QStringLiteral("RunWizard")), QStringLiteral("0"));
    // An ini without the key means the wizard runs at start.
    EXPECT_TRUE(WizardReply::runsAtStart(IniFile()));
}

TEST(WizardResult, ReadsFrunSectionWithDefaults)
{
    // An empty ini gives an empty file name, every flag false and rename set to NO.
    const WizardResult empty = WizardResult::read(IniFile());
    EXPECT_TRUE(empty.fileName.isEmpty());
    EXPECT_FALSE(empty.security || empty.passFolders || empty.passFile || empty.autoLoad);
    EXPECT_EQ(empty.rename, QStringLiteral("NO"));

    // PASSWORD=pw=1 checks that only the first equals sign splits the key from the value.
    const WizardResult r = WizardResult::read(IniFile::fromText(QStringLiteral(
        "[FRUN]\nFILENAME=/home/u/My DVDs.swl\nSECURITY=1\nPASSWORD=pw=1\nHINT=cat\nPASS_FOLDERS=1\n"
        "PASS_FILE=0\nAUTOLOAD=1\nRENAME=ASK\n")));
    EXPECT_EQ(r.fileName, QStringLiteral("/home/u/My DVDs.swl"));
    EXPECT_TRUE(r.security);
    EXPECT_EQ(r.password, QStringLiteral("pw=1"));
    EXPECT_EQ(r.hint, QStringLiteral("cat"));
    EXPECT_TRUE(r.passFolders);
    EXPECT_FALSE(r.passFile);
    EXPECT_TRUE(r.autoLoad);
    EXPECT_EQ(r.rename, QStringLiteral("ASK"));
}

TEST(WizardResult, AutoLoadKeys)
{
    WizardResult r;
    r.fileName = QStringLiteral("/c/new.swl");
    r.autoLoad = true;
    IniFile options;
    // With autoLoad on, the chosen-file mode is selected with the new file's path, and last-file
    // loading is turned off.
    r.writeAutoLoad(options);
    FileOptions file = FileOptions::read(options);
    EXPECT_TRUE(file.autoLoad);
    EXPECT_FALSE(file.loadLast);
    EXPECT_TRUE(file.chooseFile);
    EXPECT_EQ(file.chooseFilePath, r.fileName);

    r.autoLoad = false;
    // Writing again with autoLoad off flips both modes back and empties the path. The
    // ChooseFilePath key is still present, holding an empty value.
    r.writeAutoLoad(options);
    file = FileOptions::read(options);
    EXPECT_FALSE(file.autoLoad);
    EXPECT_TRUE(file.loadLast);
    EXPECT_FALSE(file.chooseFile);
    EXPECT_TRUE(file.chooseFilePath.isEmpty());
    EXPECT_TRUE(options.hasKey(QStringLiteral("File"), QStringLiteral("ChooseFilePath")));
}

TEST(WizardResult, RenameRule)
{
    struct Case {
        const char* rename;
        const char* reorderKey;
        const char* typeKey; // nullptr: not written
        int mode;
    };
    // Settings start with re-ordering off and type "Ask me each time" (mode 0).
    const Case cases[] = {
        {"NO", "0", nullptr, 0},
        {"YES", "1", "Always", 1},
        {"ASK", "1", "Ask me each time", 2},
        {"MAYBE", "1", nullptr, 0},
        {"yes", "1", nullptr, 0},
    };
    // Only exact YES and ASK write a ReorderType. NO writes Reorder=0. MAYBE and lower-case yes
    // write Reorder=1 but no type, and they leave the settings' mode at 0.
    for (const Case& c : cases) {
        // Fresh settings and a fresh ini for each case, so one case's writes cannot carry into the
        // next.
        ProgramSettings settings;
        settings.reorder = false;
        settings.reorderType = ProgramSettings::reorderAskText();
        IniFile options;
        WizardResult r;
        r.rename = QString::fromLatin1(c.rename);
        r.applyRename(options, settings);
        EXPECT_EQ(options.readString(QStringLiteral("DVD"), QStringLiteral("Reorder")), QString::fromLatin1(c.reorderKey))
            << c.rename;
        // value() gives nullopt for a key never written, which lets the cases tell a missing type
        // from an empty one.
        EXPECT_EQ(options.value(QStringLiteral("DVD"), QStringLiteral("ReorderType")),
                  c.typeKey ? std::optional<QString>(QString::fromUtf8(c.typeKey)) : std::nullopt)
            << c.rename;
        EXPECT_EQ(settings.reorderMode(), c.mode) << c.rename;
    }
}

} // namespace
} // namespace shelfwise
