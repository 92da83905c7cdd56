// The collection key as a setting: `Keys` / `CollectionKey` in options.ini, so that installations
// that exchange protected collections can agree on one. The program and its command-line companion
// read it the same way; a missing or empty value keeps the built-in key.
#pragma once

#include "collection/CollectionSchema.h"

namespace shelfwise {

class IniFile;

CollectionKeys collectionKeysFrom(const IniFile& options);

} // namespace shelfwise
