/*
 * Returns default CollectionKeys, replacing only the password when the options hold a non-empty
 * CollectionKey under Keys.
 */
#include "collection/CollectionKeySetting.h"

#include "program/IniFile.h"

namespace shelfwise {

CollectionKeys collectionKeysFrom(const IniFile& options)
{
    CollectionKeys keys;
    const QString key = options.readString(QStringLiteral("Keys"), QStringLiteral("CollectionKey"));
    if (!key.isEmpty())
        keys.password = key.toStdString();
    return keys;
}

} // namespace shelfwise
