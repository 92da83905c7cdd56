/*
 * Collects field values of the records whose integer owner field matches any of a list of values,
 * reading through table storage rather than a cursor. visitOwned resolves every field name first,
 * so an unknown name throws before the lock is taken or any record is visited. It then sorts and
 * deduplicates the owners, and under one hold of the file lock asks storage for each owner's
 * records and reads the requested fields into one reused vector. ownedKeys is visitOwned with a
 * single key field, gathering its integers.
 */
#include "storage/OwnedRecords.h"

#include "storage/DBFileIO.h"
#include "storage/Database.h"
#include "storage/Error.h"
#include "storage/FileLock.h"
#include "storage/Table.h"
#include "storage/TableStorage.h"

#include <algorithm>

namespace tome {

namespace {

int fieldOf(const Table& table, std::string_view name)
{
    const int f = table.fieldIndex(name);
    if (f < 0)
        throw Error("Field '" + std::string(name) + "' not found");
    return f;
}

} // namespace

void visitOwned(Table& table, std::string_view ownerField, const std::vector<std::int64_t>& owners,
                const std::vector<std::string>& fields, const std::function<void(const std::vector<Value>&)>& visit)
{
    if (!table.isOpen() || !table.database())
        throw Error("Cannot perform this operation on a closed dataset");
    const std::shared_ptr<TableStorage> storage = table.database()->tableStorage(table.tableName());
    if (!storage)
        throw Error("Table '" + table.tableName() + "' not found");
    const int owner = fieldOf(table, ownerField);
    std::vector<int> read;
    read.reserve(fields.size());
    for (const std::string& name : fields)
        read.push_back(fieldOf(table, name));

    // Owners {7, 3, 7} become {3, 7}: ascending, each read once.
    std::vector<std::int64_t> sorted = owners;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    FileLock::Guard hold(table.database()->fileIO().lock());
    // One vector serves every call of visit and is overwritten for each record, so a visitor that
    // keeps values must copy them.
    std::vector<Value> values(read.size());
    for (const std::int64_t value : sorted) {
        const std::vector<std::int32_t>& records = storage->recordsEqualTo(owner, Value::integer(value));
        for (const std::int32_t r : records) {
            for (std::size_t i = 0; i < read.size(); ++i)
                values[i] = storage->readField(r, read[i]);
            visit(values);
        }
    }
}

std::vector<std::int64_t> ownedKeys(Table& table, std::string_view ownerField, const std::vector<std::int64_t>& owners,
                                    std::string_view keyField)
{
    std::vector<std::int64_t> keys;
    visitOwned(table, ownerField, owners, {std::string(keyField)},
               [&](const std::vector<Value>& values) { keys.push_back(values[0].asInteger()); });
    return keys;
}

} // namespace tome
