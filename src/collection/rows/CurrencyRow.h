// CurrencyRow: a row of TABLE_CURRENCY, one currency of the collection.
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

class CurrencyRow : public TableRow {
public:
    static constexpr const char* kTable = "TABLE_CURRENCY";

    static constexpr const char* kCurrencyId = "CURRENCY_ID";
    static constexpr const char* kName = "NAME";
    static constexpr const char* kNotation = "NOTATION";
    static constexpr const char* kSymbol = "SYMBOL";
    static constexpr const char* kRate = "RATE";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 5> kFields = {kCurrencyId, kName, kNotation, kSymbol, kRate};

    using TableRow::TableRow;

    int currencyId() const { return integer(kCurrencyId); }
    QString name() const { return text(kName); }
    void setName(const QString& value) { setText(kName, value); }
    QString notation() const { return text(kNotation); }
    void setNotation(const QString& value) { setText(kNotation, value); }
    QString symbol() const { return text(kSymbol); }
    void setSymbol(const QString& value) { setText(kSymbol, value); }
    double rate() const { return real(kRate); }
    void setRate(double value) { setReal(kRate, value); }
};

} // namespace shelfwise
