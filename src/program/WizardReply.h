// The result text the welcome wizard hands back: elements separated by "|". A first element "FINISH"
// means the user finished the wizard and its answers wait in `wizard.run`; a second element, when there
// is one, says whether the wizard runs again at the next start ("NOSHOW" = no).
#pragma once

#include <QString>

#include <optional>

namespace shelfwise {

class IniFile;

struct WizardReply {
    bool finished = false;
    std::optional<bool> runAgain; // empty: leave `Run` / `RunWizard` as it is

    // The module returns at most 255 characters; anything beyond is ignored.
    static WizardReply parse(const QString& resultText);

    // Writes `Run` / `RunWizard` when the reply carries a second element.
    void writeRunFlag(IniFile& options) const;

    // `Run` / `RunWizard`, true by default: whether the wizard runs when the main window has appeared.
    static bool runsAtStart(const IniFile& options);
};

} // namespace shelfwise
