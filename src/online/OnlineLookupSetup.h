// OnlineLookupSetup: what a window that offers "&Find Online" needs from the program -- the
// service and proxy of the program options, the `ui.ini` the lookup keeps its layout in, and the
// online agreement (whether it was given; recording it writes `Internet` / `Agreement` at once).
// Tests replace the modal runs with their own drivers.
#pragma once

#include "online/TitleClient.h"

#include <QString>

#include <functional>

namespace shelfwise {

class AgreementDialog;
class LookupWindow;

struct OnlineLookupSetup {
    ServiceOptions service;
    QString uiIni;   // "" = the layout is not kept
    std::function<bool()> agreed;
    std::function<void()> agree;
    // Run the windows modally; nullptr = exec(). Each returns the dialog's result.
    std::function<int(AgreementDialog&)> runAgreement;
    std::function<int(LookupWindow&)> runLookup;
};

} // namespace shelfwise
