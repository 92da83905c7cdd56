// DatabaseFieldDef: the caller's description of one field of a table to be created.
//
// The type is kept as the stored ordinal rather than a FieldType so that a caller can ask for a
// type no table may hold and get the proper "unsupported type" error back from CreateTable.
#pragma once

#include "storage/FieldType.h"

#include <string>

namespace tome {

struct DatabaseFieldDef {
    std::string name;          // at most 32 characters are stored
    int type = 0;              // field type ordinal (FieldType)
    int size = 0;              // declared size: 1..8192 for the text types, 0 for blobs, else ignored
    int processing = 0;        // 0: takes part in compression and encryption, 1: always plain

    DatabaseFieldDef() = default;
    DatabaseFieldDef(std::string n, FieldType t, int s = 0, int p = 0)
        : name(std::move(n)), type(static_cast<int>(t)), size(s), processing(p) {}
    DatabaseFieldDef(std::string n, int ordinal, int s, int p) : name(std::move(n)), type(ordinal), size(s), processing(p) {}
};

} // namespace tome
