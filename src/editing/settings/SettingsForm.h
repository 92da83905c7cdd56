// SettingsForm: what the collection settings dialog shows and edits -- password protection, image
// storage, the currency list and the user-defined fields -- held apart from the collection until
// OK. SettingsWriter reads it from the collection's tables and writes it back.
#pragma once

#include "editing/settings/CurrencyList.h"

#include <QString>

#include <array>

namespace shelfwise {

struct SettingsForm {
    // Security
    bool protection = false;
    QString password1;   // as typed
    QString password2;
    QString hint;
    bool protectFolders = false;
    bool protectFile = false;

    // Images: true = image files in Images/, false = inside the collection
    bool imagesExternal = false;

    // Currencies
    bool multipleCurrencies = false;
    CurrencyList currencies;

    // Custom data
    bool customData = false;
    QString generalTabName;
    std::array<QString, 5> generalFields{};
    QString discTabName;
    std::array<QString, 5> discFields{};
};

} // namespace shelfwise
