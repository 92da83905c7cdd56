/*
 * Reads and writes a collection's settings, security row, currencies and prices over
 * CollectionData's tables. Each method works under a CursorScope on the table it touches. Writes
 * go through append or edit and then post, with cancel and rethrow on any exception, so no table
 * is left mid-edit. After a settings or security write, CollectionData is asked to read the values
 * again. Price text and local amounts look up the price's own currency and the local one only when
 * multiple currencies are on.
 */
#include "collection/CollectionSettingsStore.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsRead.h"
#include "collection/CursorScope.h"
#include "collection/TextCodec.h"
#include "collection/rows/CurrencyRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"
#include "collection/rows/SecurityRow.h"
#include "collection/rows/SettingsRow.h"
#include "program/ScrambleText.h"

#include "storage/Table.h"

#include <cmath>

namespace shelfwise {

namespace {

// `text` cut to the whole characters whose encoding fits the declared size of `field`.
QString fitted(tome::Table& table, const char* field, const QString& text)
{
    // Unsized fields such as memos report 0 and keep the text whole. A currency notation, declared
    // 10, is cut to the whole characters whose encoding fits 10.
    const int size = table.fieldByName(field).size();
    return size > 0 ? TextCodec::truncated(text, size) : text;
}

// Moves the currency cursor to the currency with `id`; false (not moved) when there is none.
bool locateCurrency(tome::Table& currencies, int id)
{
    return currencies.locate(CurrencyRow::kCurrencyId, tome::Value::integer(id));
}

Currency currencyOf(const CurrencyRow& row)
{
    return {row.currencyId(), row.name(), row.notation(), row.symbol(), row.rate()};
}

void writeCurrency(tome::Table& currencies, const Currency& currency)
{
    CurrencyRow row(currencies);
    row.setName(fitted(currencies, CurrencyRow::kName, currency.name));
    row.setNotation(fitted(currencies, CurrencyRow::kNotation, currency.notation));
    row.setSymbol(fitted(currencies, CurrencyRow::kSymbol, currency.symbol));
    // A NaN or infinite rate is stored as 0.0. The id is never written here because it is the
    // auto-increment field.
    row.setRate(std::isfinite(currency.rate) ? currency.rate : 0.0);
}

} // namespace

// --- Settings -------------------------------------------------------------------------------------

std::optional<CollectionSettings> CollectionSettingsStore::storedSettings() const
{
    tome::Table& settings = m_data.ttSettings;
    const CursorScope scope(settings);
    settings.first();
    // nullopt tells an empty table apart from a row holding default values, and removeCurrency
    // relies on that.
    if (settings.isEmpty())
        return std::nullopt;
    return collectionSettingsOf(SettingsRow(settings));
}

void CollectionSettingsStore::openSettingsRow()
{
    tome::Table& settings = m_data.ttSettings;
    // Edits the first row when there is one and appends only into an empty table, so writing never
    // adds a second settings row.
    settings.first();
    if (settings.isEmpty())
        settings.append();
    else
        settings.edit();
}

CollectionSettingsStore::SettingsWrite CollectionSettingsStore::writeSettings(const CollectionSettings& values)
{
    // Checked before the table is touched: currency(-1) and an unknown id both give nullopt, so
    // nothing is written.
    if (values.multipleCurrencies && !currency(values.defaultCurrency))
        return SettingsWrite::NoLocalCurrency;
    tome::Table& settings = m_data.ttSettings;
    const CursorScope scope(settings);
    openSettingsRow();
    try {
        SettingsRow row(settings);
        row.setImageSaveMode(values.imageSaveMode);
        row.setCurrencyMultipleMode(values.multipleCurrencies);
        row.setCurrencyDefault(values.defaultCurrency);
        row.setLoanHistoryMode(values.loanHistory);
        row.setCustomDataMode(values.customData);
        row.setCustomGeneralTabName(fitted(settings, SettingsRow::kCustomGeneralTabName, values.generalTabName));
        row.setCustomDiscTabName(fitted(settings, SettingsRow::kCustomDiscTabName, values.discTabName));
        for (std::size_t i = 0; i < values.generalFields.size(); ++i) {
            row.setCustomGeneralField(
                i, fitted(settings, SettingsRow::kCustomGeneralFields.at(i), values.generalFields.at(i)));
            row.setCustomDiscField(i, fitted(settings, SettingsRow::kCustomDiscFields.at(i), values.discFields.at(i)));
        }
        settings.post();
    } catch (...) {
        // Drops the half-written row so the table is not left in append or edit state when the
        // error propagates.
        settings.cancel();
        throw;
    }
    // Has m_data read the settings again, so the values it holds come from the row just posted.
    m_data.readCollectionSettings();
    return SettingsWrite::Written;
}

// --- Security -------------------------------------------------------------------------------------

void CollectionSettingsStore::writeSecurity(const CollectionSecurity& values)
{
    tome::Table& security = m_data.ttSecurity;
    {
        const CursorScope scope(security);
        // Goes back to the first row after each deletion until the table is empty, so any number
        // of earlier rows are removed.
        for (security.first(); !security.isEmpty(); security.first())
            security.deleteRecord();
        // An empty password leaves the table empty, which reads back as the defaults. Otherwise
        // exactly one row is written, the count readCollectionSecurity requires.
        if (!values.password.isEmpty()) {
            security.append();
            try {
                // The password is encoded with TextCodec and then scrambled with the collection
                // key, the reverse of readCollectionSecurity.
                const QByteArray scrambled =
                    scrambleText(QByteArray::fromStdString(TextCodec::encode(values.password)),
                                 QByteArray::fromStdString(m_data.keys().password), ScrambleDirection::Scramble);
                SecurityRow row(security);
                row.setPassword(std::string_view(scrambled.constData(), static_cast<std::size_t>(scrambled.size())));
                row.setHint(fitted(security, SecurityRow::kHint, values.hint));
                row.setProtectFolders(values.protectFolders);
                row.setProtectFile(values.protectFile);
                security.post();
            } catch (...) {
                security.cancel();
                throw;
            }
        }
    }
    // Runs after the cursor scope has closed, so the re-read sees the table as just written.
    m_data.readSecurityRecord();
}

// --- Currencies -----------------------------------------------------------------------------------

std::vector<Currency> CollectionSettingsStore::currencies() const
{
    tome::Table& table = m_data.ttCurrency;
    const CursorScope scope(table);
    std::vector<Currency> list;
    // Reserves room for every row, then reads each one through a single row object bound to the
    // table as the cursor moves.
    list.reserve(static_cast<std::size_t>(table.recordCount()));
    const CurrencyRow row(table);
    for (table.first(); !table.eof(); table.next())
        list.push_back(currencyOf(row));
    return list;
}

std::optional<Currency> CollectionSettingsStore::currency(int id) const
{
    tome::Table& table = m_data.ttCurrency;
    const CursorScope scope(table);
    // -1 means no currency and is answered without a search.
    if (id == -1 || !locateCurrency(table, id))
        return std::nullopt;
    return currencyOf(CurrencyRow(table));
}

int CollectionSettingsStore::addCurrency(const Currency& currency)
{
    tome::Table& table = m_data.ttCurrency;
    const CursorScope scope(table);
    table.append();
    try {
        writeCurrency(table, currency);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
    // The id is read from the posted row, so the caller gets the number the table assigned.
    return CurrencyRow(table).currencyId();
}

bool CollectionSettingsStore::editCurrency(const Currency& currency)
{
    tome::Table& table = m_data.ttCurrency;
    const CursorScope scope(table);
    if (currency.id == -1 || !locateCurrency(table, currency.id))
        return false;
    table.edit();
    try {
        writeCurrency(table, currency);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
    return true;
}

CollectionSettingsStore::CurrencyRemoval CollectionSettingsStore::removeCurrency(int id)
{
    const std::optional<CollectionSettings> stored = storedSettings();
    // Checks the stored settings row, not the held settings, so the currency named there as local
    // is never deleted. A collection without a settings row allows any removal.
    if (stored && stored->defaultCurrency == id)
        return CurrencyRemoval::LocalCurrency;
    tome::Table& table = m_data.ttCurrency;
    const CursorScope scope(table);
    if (id == -1 || !locateCurrency(table, id))
        return CurrencyRemoval::NotFound;
    table.deleteRecord();
    return CurrencyRemoval::Removed;
}

// --- Prices ---------------------------------------------------------------------------------------

Price CollectionSettingsStore::price(const DvdRow& row)
{
    // Each price overload takes the amount, currency id and rate from its row: the list price for
    // DVDs and folders, the purchase price for purchases.
    return {row.rrpPrice(), row.rrpCurrency(), row.rrpRate()};
}

Price CollectionSettingsStore::price(const FolderRow& row)
{
    return {row.rrpPrice(), row.rrpCurrency(), row.rrpRate()};
}

Price CollectionSettingsStore::price(const PurchaseRow& row)
{
    return {row.purchasePrice(), row.purchaseCurrency(), row.purchaseRate()};
}

QString CollectionSettingsStore::priceText(const Price& price, PriceLayout layout, const QLocale& locale) const
{
    const CollectionSettings& settings = m_data.settings();
    // With multiple currencies off, no currency is looked up and both pointers are null. Otherwise
    // a missing currency is passed as a null pointer, not treated as an error.
    if (!settings.multipleCurrencies)
        return money::priceText(price, false, nullptr, nullptr, layout, locale);
    const std::optional<Currency> own = currency(price.currency);
    const std::optional<Currency> local = currency(settings.defaultCurrency);
    return money::priceText(price, true, own ? &*own : nullptr, local ? &*local : nullptr, layout, locale);
}

double CollectionSettingsStore::localAmount(const Price& price) const
{
    const CollectionSettings& settings = m_data.settings();
    // Uses the same lookups as priceText, so the text and the amount agree on which currencies
    // apply.
    if (!settings.multipleCurrencies)
        return money::localAmount(price, false, nullptr, nullptr);
    const std::optional<Currency> own = currency(price.currency);
    const std::optional<Currency> local = currency(settings.defaultCurrency);
    return money::localAmount(price, true, own ? &*own : nullptr, local ? &*local : nullptr);
}

} // namespace shelfwise
