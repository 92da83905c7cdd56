/*
 * Tests chooseStartupFile, which picks the file to open at start from a command-line path and the
 * automatic-load options. When the automatic file cannot be used, it reports this through the
 * scripted UI. SetUp creates three empty files in a temporary folder for each test. Each case
 * clears the recorded messages before its call, so the message count reflects only that call.
 */
#include "program/FileOptions.h"
#include "program/StartupFile.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace shelfwise {
namespace {

// Builds FileOptions from the five automatic-load fields, in the order the cases list them.
FileOptions loadOptions(bool autoLoad, bool loadLast, const QString& lastFile, bool chooseFile, const QString& chosen)
{
    FileOptions file;
    file.autoLoad = autoLoad;
    file.loadLast = loadLast;
    file.loadLastFile = lastFile;
    file.chooseFile = chooseFile;
    file.chooseFilePath = chosen;
    return file;
}

// The only message any case expects, shown whenever the automatic file cannot be used.
const QString kNotFound = QStringLiteral("The file you specified to load automatically cannot be found.");

class StartupFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : {QStringLiteral("last.swl"), QStringLiteral("chosen.swl"),
                                    QStringLiteral("cmd.swl")}) {
            QFile f(dir.filePath(name));
            // Opening for writing creates an empty file; only its existence matters to the cases.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QString existing(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    test::ScriptedUi ui;
};

TEST_F(StartupFileTest, AutomaticLoadChoices)
{
    const QString last = existing("last.swl");
    const QString chosen = existing("chosen.swl");
    // SetUp never creates missing.swl, so this path stays absent.
    const QString missing = existing("missing.swl");
    struct Case {
        const char* name;
        FileOptions file;
        QString expected;
        bool reported;
    };
    // With loadLast set, the last file is used and the chosen path is ignored. Otherwise the
    // chosen path applies only when chooseFile is set. An empty last file yields nothing silently,
    // while an empty chosen path, a missing file or a folder is reported.
    const Case cases[] = {
        {"auto load off", loadOptions(false, true, last, true, chosen), {}, false},
        {"last file", loadOptions(true, true, last, true, chosen), last, false},
        {"last file wins over chosen", loadOptions(true, true, last, true, chosen), last, false},
        {"last file missing", loadOptions(true, true, missing, true, chosen), {}, true},
        {"no last file yet", loadOptions(true, true, {}, true, chosen), {}, false},
        {"chosen file", loadOptions(true, false, last, true, chosen), chosen, false},
        {"chosen file missing", loadOptions(true, false, last, true, missing), {}, true},
        {"chosen file empty", loadOptions(true, false, last, true, {}), {}, true},
        {"neither choice", loadOptions(true, false, last, false, chosen), {}, false},
        {"folder is no file", loadOptions(true, true, dir.path(), false, {}), {}, true},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        // An empty command-line path leaves the choice to the automatic-load options.
        EXPECT_EQ(chooseStartupFile({}, c.file, ui), c.expected) << c.name;
        ASSERT_EQ(ui.messages.size(), c.reported ? 1 : 0) << c.name;
        if (c.reported) {
            EXPECT_EQ(ui.messages[0].text, kNotFound);
            EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
            EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
        }
    }
}

TEST_F(StartupFileTest, CommandLineFileComesFirstWithoutMessage)
{
    const FileOptions autoMissing = loadOptions(true, true, existing("missing.swl"), false, {});
    // An existing command-line file is returned even though the automatic last file is missing,
    // and no message appears.
    EXPECT_EQ(chooseStartupFile(existing("cmd.swl"), autoMissing, ui), existing("cmd.swl"));
    EXPECT_TRUE(ui.messages.isEmpty());

    // A command-line argument that is no existing file falls back to the automatic load.
    const FileOptions autoLast = loadOptions(true, true, existing("last.swl"), false, {});
    // nope.swl does not exist, so the result falls back to the existing last file, again without
    // any message.
    EXPECT_EQ(chooseStartupFile(existing("nope.swl"), autoLast, ui), existing("last.swl"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

} // namespace
} // namespace shelfwise
