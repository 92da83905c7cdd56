// CollectionSettings and CollectionSecurity: a collection's own settings and password protection as
// the program holds them while the collection is open (CollectionData::settings(), security()).
// CollectionSettingsStore reads and writes them.
#pragma once

#include <QString>

#include <array>

namespace shelfwise {

struct CollectionSecurity {
    QString password;   // clear text; empty = none
    QString hint;
    bool protectFolders = false;
    bool protectFile = false;

    friend bool operator==(const CollectionSecurity&, const CollectionSecurity&) = default;
};

struct CollectionSettings {
    int imageSaveMode = 1;            // 0 = image files in Images/, 1 = images inside the collection
    bool multipleCurrencies = false;  // prices carry a currency and a rate
    int defaultCurrency = -1;         // the local currency's id; -1 = none
    bool loanHistory = false;         // reserved: kept as stored, used by nothing
    bool customData = false;          // the user-defined fields are in use
    QString generalTabName;
    std::array<QString, 5> generalFields;
    QString discTabName;
    std::array<QString, 5> discFields;

    friend bool operator==(const CollectionSettings&, const CollectionSettings&) = default;
};

} // namespace shelfwise
