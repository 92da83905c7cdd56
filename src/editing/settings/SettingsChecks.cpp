/*
 * Runs the settings dialog's checks on a form and returns the first that fails, or nothing when
 * all pass; the message texts come from the static functions below.
 */
#include "editing/settings/SettingsChecks.h"

namespace shelfwise {

std::optional<SettingsChecks::Failure> SettingsChecks::check(const SettingsForm& form)
{
    // Both boxes blank after trimming is the blank-password failure; one blank box and one filled,
    // say "" and "x", passes this test and fails the mismatch check instead.
    if (form.protection) {
        if (form.password1.trimmed().isEmpty() && form.password2.trimmed().isEmpty())
            return Failure{SettingsPage::Security, Focus::Password1, blankPasswordText()};
        if (form.password1 != form.password2)
            return Failure{SettingsPage::Security, Focus::Password1, passwordMismatchText()};
    }
    // Checks run security, then currencies, then custom data, so with several problems only the
    // first found is reported and its page shown.
    if (form.multipleCurrencies) {
        if (form.currencies.holdsNoCurrency())
            return Failure{SettingsPage::Currencies, Focus::None, noCurrencyText()};
        if (form.currencies.localRow() < 0)
            return Failure{SettingsPage::Currencies, Focus::None, noLocalCurrencyText()};
    }
    if (form.customData && form.generalTabName.trimmed().isEmpty())
        return Failure{SettingsPage::CustomData, Focus::GeneralTabName, blankTabNameText()};
    return std::nullopt;
}

QString SettingsChecks::blankPasswordText() { return QStringLiteral("Your password cannot be blank."); }

QString SettingsChecks::passwordMismatchText()
{
    return QStringLiteral("Passwords do not match, please make sure they are identical.");
}

QString SettingsChecks::noCurrencyText()
{
    return QStringLiteral("You must have at least one currency entered to enable multiple currency mode.");
}

QString SettingsChecks::noLocalCurrencyText()
{
    return QStringLiteral("You must tick the local currency to enable multiple currency mode.");
}

QString SettingsChecks::blankTabNameText() { return QStringLiteral("The DVD & box-set tab name cannot be blank."); }

} // namespace shelfwise
