/*
 * Reads the wizard's answers from the `FRUN` section of `wizard.run` and applies two of them. The
 * auto-load choice goes to the `File` keys. The re-ordering choice goes to the `DVD` keys and into
 * the ProgramSettings held for the run.
 */
#include "program/WizardResult.h"

#include "program/IniFile.h"
#include "program/ProgramSettings.h"

namespace shelfwise {

namespace {
const QString kFrun = QStringLiteral("FRUN");
const QString kFile = QStringLiteral("File");
const QString kDvd = QStringLiteral("DVD");
} // namespace

WizardResult WizardResult::read(const IniFile& wizardRun)
{
    WizardResult r;
    r.fileName = wizardRun.readString(kFrun, QStringLiteral("FILENAME"));
    r.security = wizardRun.readBool(kFrun, QStringLiteral("SECURITY"), false);
    r.password = wizardRun.readString(kFrun, QStringLiteral("PASSWORD"));
    r.hint = wizardRun.readString(kFrun, QStringLiteral("HINT"));
    r.passFolders = wizardRun.readBool(kFrun, QStringLiteral("PASS_FOLDERS"), false);
    r.passFile = wizardRun.readBool(kFrun, QStringLiteral("PASS_FILE"), false);
    r.autoLoad = wizardRun.readBool(kFrun, QStringLiteral("AUTOLOAD"), false);
    // Keeps the member's initial value when the key is absent.
    r.rename = wizardRun.readString(kFrun, QStringLiteral("RENAME"), r.rename);
    return r;
}

void WizardResult::writeAutoLoad(IniFile& options) const
{
    // With autoLoad on, AutoLoad and ChooseFile are true, LoadLast is false and ChooseFilePath is
    // the wizard's file name. With it off, AutoLoad is false, LoadLast is true and the path is
    // empty.
    options.writeBool(kFile, QStringLiteral("AutoLoad"), autoLoad);
    options.writeBool(kFile, QStringLiteral("LoadLast"), !autoLoad);
    options.writeBool(kFile, QStringLiteral("ChooseFile"), autoLoad);
    options.writeString(kFile, QStringLiteral("ChooseFilePath"), autoLoad ? fileName : QString());
}

void WizardResult::applyRename(IniFile& options, ProgramSettings& settings) const
{
    // "NO" turns re-ordering off in both the file and the settings, and "YES" and "ASK" turn it on
    // with the matching type text. Any other text has already written `Reorder` as on by this
    // point, but returns before the type and the settings are touched.
    const bool on = rename != QStringLiteral("NO");
    options.writeBool(kDvd, QStringLiteral("Reorder"), on);
    if (!on) {
        settings.reorder = false;
        return;
    }
    QString type;
    if (rename == QStringLiteral("YES"))
        type = ProgramSettings::reorderAlwaysText();
    else if (rename == QStringLiteral("ASK"))
        type = ProgramSettings::reorderAskText();
    else
        return;
    options.writeString(kDvd, QStringLiteral("ReorderType"), type);
    settings.reorder = true;
    settings.reorderType = type;
}

} // namespace shelfwise
