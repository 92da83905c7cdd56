// SettingsRow: a row of TABLE_SETTINGS, the collection's own settings; the table holds one row or
// none.
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

// The table's one row has fixed-name accessors, and the ten custom labels are also reached by slot
// through the two arrays below. That lets a caller loop over slots 0 to 4 instead of naming each
// field.
class SettingsRow : public TableRow {
public:
    static constexpr const char* kTable = "TABLE_SETTINGS";

    static constexpr const char* kImageSaveMode = "IMAGE_SAVE_MODE";
    static constexpr const char* kCurrencyMultipleMode = "CURRENCY_MULTIPLE_MODE";
    static constexpr const char* kCurrencyDefault = "CURRENCY_DEFAULT";
    // The stored name is "LOANHISTORY_MODE", with no underscore between LOAN and HISTORY. What the
    // table must contain is the string, not the spelling of the C++ constant.
    static constexpr const char* kLoanHistoryMode = "LOANHISTORY_MODE";
    static constexpr const char* kCustomDataMode = "CUSTOM_DATA_MODE";
    static constexpr const char* kCustomGeneralTabName = "CUSTOM_GENERAL_TAB_NAME";
    static constexpr const char* kCustomGeneralField1 = "CUSTOM_GENERAL_FIELD1";
    static constexpr const char* kCustomGeneralField2 = "CUSTOM_GENERAL_FIELD2";
    static constexpr const char* kCustomGeneralField3 = "CUSTOM_GENERAL_FIELD3";
    static constexpr const char* kCustomGeneralField4 = "CUSTOM_GENERAL_FIELD4";
    static constexpr const char* kCustomGeneralField5 = "CUSTOM_GENERAL_FIELD5";
    static constexpr const char* kCustomDiscTabName = "CUSTOM_DISC_TAB_NAME";
    static constexpr const char* kCustomDiscField1 = "CUSTOM_DISC_FIELD1";
    static constexpr const char* kCustomDiscField2 = "CUSTOM_DISC_FIELD2";
    static constexpr const char* kCustomDiscField3 = "CUSTOM_DISC_FIELD3";
    static constexpr const char* kCustomDiscField4 = "CUSTOM_DISC_FIELD4";
    static constexpr const char* kCustomDiscField5 = "CUSTOM_DISC_FIELD5";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 17> kFields = {
        kImageSaveMode,        kCurrencyMultipleMode, kCurrencyDefault,     kLoanHistoryMode,     kCustomDataMode,
        kCustomGeneralTabName, kCustomGeneralField1,  kCustomGeneralField2, kCustomGeneralField3, kCustomGeneralField4,
        kCustomGeneralField5,  kCustomDiscTabName,    kCustomDiscField1,    kCustomDiscField2,    kCustomDiscField3,
        kCustomDiscField4,     kCustomDiscField5};
    // The labels of the five general custom values (slot 0 first).
    static constexpr std::array<const char*, 5> kCustomGeneralFields = {
        kCustomGeneralField1, kCustomGeneralField2, kCustomGeneralField3, kCustomGeneralField4, kCustomGeneralField5};
    // The labels of the five disc custom values (slot 0 first).
    static constexpr std::array<const char*, 5> kCustomDiscFields = {
        kCustomDiscField1, kCustomDiscField2, kCustomDiscField3, kCustomDiscField4, kCustomDiscField5};

    using TableRow::TableRow;

    // The image save mode is an integer field, and its values are not interpreted here.
    int imageSaveMode() const { return integer(kImageSaveMode); }
    void setImageSaveMode(int value) { setInteger(kImageSaveMode, value); }
    // The multiple-currency switch is a Boolean field, while the default currency beside it is an
    // integer field.
    bool currencyMultipleMode() const { return flag(kCurrencyMultipleMode); }
    void setCurrencyMultipleMode(bool value) { setFlag(kCurrencyMultipleMode, value); }
    int currencyDefault() const { return integer(kCurrencyDefault); }
    void setCurrencyDefault(int value) { setInteger(kCurrencyDefault, value); }
    bool loanHistoryMode() const { return flag(kLoanHistoryMode); }
    void setLoanHistoryMode(bool value) { setFlag(kLoanHistoryMode, value); }
    bool customDataMode() const { return flag(kCustomDataMode); }
    void setCustomDataMode(bool value) { setFlag(kCustomDataMode, value); }
    QString customGeneralTabName() const { return text(kCustomGeneralTabName); }
    void setCustomGeneralTabName(const QString& value) { setText(kCustomGeneralTabName, value); }
    QString customDiscTabName() const { return text(kCustomDiscTabName); }
    void setCustomDiscTabName(const QString& value) { setText(kCustomDiscTabName, value); }
    // at() throws std::out_of_range for a slot of 5 or more before any field is touched. Slot 0
    // maps to CUSTOM_GENERAL_FIELD1, so slot 4 reads CUSTOM_GENERAL_FIELD5.
    QString customGeneralField(std::size_t slot) const { return text(kCustomGeneralFields.at(slot)); }
    void setCustomGeneralField(std::size_t slot, const QString& value)
    {
        // The same bounds check applies to writes: a bad slot throws, and no field is written.
        setText(kCustomGeneralFields.at(slot), value);
    }
    // Disc labels follow the same slot mapping: slot 0 is CUSTOM_DISC_FIELD1 and slot 4 is
    // CUSTOM_DISC_FIELD5.
    QString customDiscField(std::size_t slot) const { return text(kCustomDiscFields.at(slot)); }
    void setCustomDiscField(std::size_t slot, const QString& value) { setText(kCustomDiscFields.at(slot), value); }
};

} // namespace shelfwise
