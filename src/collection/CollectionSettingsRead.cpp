/*
 * Turns the settings and security rows into in-memory values. collectionSettingsOf copies one
 * settings row. readCollectionSecurity unscrambles the single security row's password with the
 * given key. readCollectionSettings reads the first settings row and repairs a multiple-currency
 * setting that has no local currency, writing the fix back to that row.
 */
#include "collection/CollectionSettingsRead.h"

#include "collection/CursorScope.h"
#include "collection/TextCodec.h"
#include "collection/rows/CurrencyRow.h"
#include "collection/rows/SecurityRow.h"
#include "collection/rows/SettingsRow.h"
#include "program/ScrambleText.h"
#include "program/UiServices.h"

#include "storage/Table.h"

namespace shelfwise {

namespace {

void readCustomLabels(const SettingsRow& row, CollectionSettings& settings)
{
    settings.generalTabName = row.customGeneralTabName();
    settings.discTabName = row.customDiscTabName();
    // Both label arrays hold five entries, so one loop over the general size fills the disc labels
    // too.
    for (std::size_t i = 0; i < settings.generalFields.size(); ++i) {
        settings.generalFields[i] = row.customGeneralField(i);
        settings.discFields[i] = row.customDiscField(i);
    }
}

QString missingLocalCurrencyText()
{
    return QStringLiteral("This file uses multiple currencies, but the default local currency is not selected or "
                          "has been deleted. Multiple currencies will be disabled.");
}

} // namespace

CollectionSettings collectionSettingsOf(const SettingsRow& row)
{
    CollectionSettings settings;
    settings.imageSaveMode = row.imageSaveMode();
    settings.multipleCurrencies = row.currencyMultipleMode();
    settings.defaultCurrency = row.currencyDefault();
    settings.loanHistory = row.loanHistoryMode();
    settings.customData = row.customDataMode();
    readCustomLabels(row, settings);
    return settings;
}

CollectionSecurity readCollectionSecurity(tome::Table& security, const std::string& key)
{
    const CursorScope scope(security);
    security.first();
    // Zero or several rows give the defaults: empty password, no hint and both protections off.
    if (security.recordCount() != 1)
        return {};
    const SecurityRow row(security);
    const std::string stored = row.password();
    // The stored password is scrambled. Unscrambling with the key and then decoding with TextCodec
    // reverses what writeSecurity stores.
    const QByteArray clear = scrambleText(QByteArray(stored.data(), static_cast<qsizetype>(stored.size())),
                                          QByteArray::fromStdString(key), ScrambleDirection::Unscramble);
    CollectionSecurity values;
    values.password = TextCodec::decode(std::string_view(clear.constData(), static_cast<std::size_t>(clear.size())));
    values.hint = row.hint();
    values.protectFolders = row.protectFolders();
    values.protectFile = row.protectFile();
    return values;
}

CollectionSettings readCollectionSettings(tome::Table& settings, tome::Table& currencies, UiServices& ui)
{
    const CursorScope settingsScope(settings);
    const CursorScope currencyScope(currencies);
    settings.first();
    if (settings.isEmpty())
        return {};
    SettingsRow row(settings);
    CollectionSettings values = collectionSettingsOf(row);
    // Example: multiple currencies are on, with default id 7 and no currency 7 in the table. The
    // message is shown, and the setting is turned off in the result and in the stored row, so the
    // next open reads it off without a message.
    if (values.multipleCurrencies &&
        (values.defaultCurrency == -1 ||
         !currencies.locate(CurrencyRow::kCurrencyId, tome::Value::integer(values.defaultCurrency)))) {
        ui.message(MessageKind::Error, missingLocalCurrencyText());
        values.multipleCurrencies = false;
        // The row object is still bound to the first settings row, the one just read, so edit and
        // post change that row.
        settings.edit();
        row.setCurrencyMultipleMode(false);
        settings.post();
    }
    return values;
}

} // namespace shelfwise
