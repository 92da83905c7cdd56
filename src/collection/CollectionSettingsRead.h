// CollectionSettingsRead: the open collection's settings and security values as read from their
// rows when the collection opens. CollectionData reads them here; CollectionSettingsStore, which
// writes them over CollectionData's tables, reads the stored row here too.
#pragma once

#include "collection/CollectionSettings.h"

#include <string>

namespace tome {
class Table;
}

namespace shelfwise {

class SettingsRow;
class UiServices;

// Every value of the current settings row, as stored.
CollectionSettings collectionSettingsOf(const SettingsRow& row);

// The security values of the row of `security` (the password unscrambled with `key`); the
// defaults unless the table holds exactly one row.
CollectionSecurity readCollectionSecurity(tome::Table& security, const std::string& key);

// The settings values of the first row of `settings` (the defaults without one). A file whose
// multiple currencies are on without a local currency in `currencies` is repaired: the message is
// shown through `ui` and multiple currencies are turned off in the row.
CollectionSettings readCollectionSettings(tome::Table& settings, tome::Table& currencies, UiServices& ui);

} // namespace shelfwise
