// The answers the welcome wizard leaves in `wizard.run` (section `FRUN`) for the program to carry out:
// the new collection's file, its password settings, automatic loading and title re-ordering.
#pragma once

#include <QString>

namespace shelfwise {

class IniFile;
class ProgramSettings;

struct WizardResult {
    QString fileName;
    bool security = false;
    QString password; // in clear
    QString hint;
    bool passFolders = false;
    bool passFile = false;
    bool autoLoad = false;
    QString rename = QStringLiteral("NO"); // "YES", "ASK" or "NO"

    static WizardResult read(const IniFile& wizardRun);

    // The automatic-load keys: with `autoLoad` the new file becomes the chosen file, otherwise the
    // last used file is loaded (when automatic loading is switched on later).
    void writeAutoLoad(IniFile& options) const;

    // Title re-ordering: "NO" switches it off, "YES" sets "Always", "ASK" sets "Ask me each time", and
    // any other value switches it on in the file without changing the type or the settings in memory.
    void applyRename(IniFile& options, ProgramSettings& settings) const;
};

} // namespace shelfwise
