// A cursor of its own on one of the collection's tables, for a walk that must not move the shared
// cursor the rest of the program is positioned on (opened on the same file and table, in record order).
#pragma once

#include "storage/Table.h"

#include <memory>

namespace shelfwise {

class CollectionData;

inline std::unique_ptr<tome::Table> ownCursor(CollectionData& data, const tome::Table& shared)
{
    auto table = std::make_unique<tome::Table>(&data);
    table->setDatabaseName(shared.databaseName());
    table->setTableName(shared.tableName());
    table->open();
    return table;
}

} // namespace shelfwise
