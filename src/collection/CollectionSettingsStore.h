// CollectionSettingsStore: the open collection's own settings row, its security row and its
// currency list, read and written over CollectionData's tables, and its prices counted and shown
// by them. Every dialog, import, export and report that needs these goes through here.
//
// Invariants every write keeps:
//   - TABLE_SETTINGS holds at most one row: a write edits the first row, or inserts one into an
//     empty table.
//   - TABLE_SECURITY holds one row while the collection has a password and none otherwise: a write
//     deletes every row, then inserts one only for a non-empty password.
//   - While multiple currencies are on, the local currency is a currency of the list: a settings
//     write that would break this is refused (nothing written), and the local currency cannot be
//     removed from the list. A file that breaks it anyway is repaired when it is read at open
//     (readSettings), with a message.
//   - A currency keeps its id for as long as it stays in the list; edits never change it.
//
// Sound forms chosen here:
//   - Texts are cut to whole characters that fit their field's bytes, never in the middle of a
//     character; a rate that is no finite number is stored as 0 (a rate that cannot convert).
//   - The custom page captions and field labels are read whether or not custom data is on, so a
//     settings write keeps the labels of a collection that has the fields turned off.
//   - After every write the values CollectionData holds in memory are read back from the tables.
//
// Engine errors are raised to the caller.
#pragma once

#include "collection/CollectionSettings.h"
#include "collection/Money.h"

#include <optional>
#include <string>
#include <vector>

class QLocale;

namespace tome {
class Table;
}

namespace shelfwise {

class CollectionData;
class DvdRow;
class FolderRow;
class PurchaseRow;

class CollectionSettingsStore {
public:
    explicit CollectionSettingsStore(CollectionData& data) : m_data(data) {}

    // --- Settings ---------------------------------------------------------------------------------
    // The settings row as stored, without repair or message; nothing when the table has no row.
    std::optional<CollectionSettings> storedSettings() const;
    enum class SettingsWrite { Written, NoLocalCurrency };
    // Writes every value of the settings row. NoLocalCurrency (nothing written) when multiple
    // currencies are on and the default currency is not in the list.
    SettingsWrite writeSettings(const CollectionSettings& settings);

    // --- Security ---------------------------------------------------------------------------------
    // Replaces the security row: none for an empty password, else one with the password scrambled
    // with the collection key (as typed: not trimmed).
    void writeSecurity(const CollectionSecurity& security);

    // --- Currencies -------------------------------------------------------------------------------
    // Every currency, in table order.
    std::vector<Currency> currencies() const;
    // The currency with `id`; nothing when the list has none.
    std::optional<Currency> currency(int id) const;
    // Adds a currency (its id is ignored) and returns the id it was given.
    int addCurrency(const Currency& currency);
    // Changes the name, notation, symbol and rate of the currency with `currency.id`; false when
    // the list has no such currency.
    bool editCurrency(const Currency& currency);
    enum class CurrencyRemoval { Removed, NotFound, LocalCurrency };
    // Removes a currency; the local currency stays. Prices in a removed currency keep its id and
    // count as local prices from then on.
    CurrencyRemoval removeCurrency(int id);

    // --- Prices -----------------------------------------------------------------------------------
    // The price of the current row of a DVD, box set or purchase cursor.
    static Price price(const DvdRow& row);
    static Price price(const FolderRow& row);
    static Price price(const PurchaseRow& row);
    // The price as text (money::priceText) with the collection's currency settings.
    QString priceText(const Price& price, PriceLayout layout, const QLocale& locale) const;
    // The price in the local currency, rounded to cents (money::localAmount).
    double localAmount(const Price& price) const;

private:
    // Moves the settings cursor to its row and edits it, or inserts a row into an empty table.
    void openSettingsRow();

    CollectionData& m_data;
};

} // namespace shelfwise
