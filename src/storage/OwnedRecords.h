// OwnedRecords: reading the records of a table that belong to given owners -- the records whose
// integer owner field (a parent's key, such as a disc's DVD_ID) holds one of a set of values --
// without moving a cursor or building a view.
//
// The records are found through table storage's equality hash of the owner field (built on first
// use, kept in step with every write) and their fields are read straight from the record images,
// all under one hold of the file lock. Collecting the rows of a thousand owners so costs a hash
// lookup per owner and a field read per record, where a filtered cursor per owner would parse and
// apply a filter, order its view and take the file lock every time.
//
// The cursor handed in only names the table: it must be open, and is neither moved nor changed.
// What it shows (filter, range, a record being edited) plays no part: only stored records count.
#pragma once

#include "storage/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tome {

class Table;

// Calls `visit` with the values of `fields` (in that order) of every live record of `table`'s table
// whose integer `ownerField` holds one of `owners`: owner by owner in ascending value, each owner's
// records in ascending record number (an owner named twice is read once). `visit` must not change
// the table. "Field '%s' not found" for an unknown field name.
void visitOwned(Table& table, std::string_view ownerField, const std::vector<std::int64_t>& owners,
                const std::vector<std::string>& fields, const std::function<void(const std::vector<Value>&)>& visit);

// The integer `keyField` of those records, in the same order.
std::vector<std::int64_t> ownedKeys(Table& table, std::string_view ownerField, const std::vector<std::int64_t>& owners,
                                    std::string_view keyField);

} // namespace tome
