// SettingsChecks: the checks of the collection settings dialog's OK, in their order. Each failure
// names the page to show, the field to focus and the message.
//
// Sound forms chosen here:
//   - A password is blank when it holds nothing but blanks, but the two boxes are compared exactly
//     as typed: the password is stored as typed, so "abc" and "abc " are two passwords and would
//     otherwise lock the user out with the one not stored.
//   - Multiple currencies need a local currency as well as a currency: the collection keeps its
//     local currency in the list while multiple currencies are on.
#pragma once

#include "editing/settings/SettingsForm.h"

#include <QString>

#include <optional>

namespace shelfwise {

enum class SettingsPage { Security, Images, CustomData, Currencies };

class SettingsChecks {
public:
    enum class Focus { None, Password1, GeneralTabName };
    struct Failure {
        SettingsPage page = SettingsPage::Security;
        Focus focus = Focus::None;
        QString message;
    };

    static std::optional<Failure> check(const SettingsForm& form);

    static QString blankPasswordText();
    static QString passwordMismatchText();
    static QString noCurrencyText();
    static QString noLocalCurrencyText();
    static QString blankTabNameText();
};

} // namespace shelfwise
