// TableHeader: the 4821-byte header of one table, appended to the data area when the table is
// created and rewritten in place afterwards.
//
//   0    name (33)                      33   int32 record-tab offset (0: never held a record)
//   37   int32 record-tab count         41   int32 auto-increment counter
//   45   int32 field count (1..95)      49   96 field entries of 43 bytes
//   4177 int32 index count (0..8)       4181 8 index entries of 78 bytes
//   4805 16 reserved bytes
//
// decode() checks what the header says about itself (counts, types, sizes, key positions);
// DBFileIO::readTableHeader() also checks its offsets against the file.
#pragma once

#include "storage/DataProcessAlgo.h"
#include "storage/FieldEntry.h"
#include "storage/IndexEntry.h"

#include <string>
#include <string_view>
#include <vector>

namespace tome {

class ByteReader;

struct TableHeader {
    std::string name;
    std::int32_t recordTabOffset = 0;
    std::int32_t recordTabCount = 0;
    std::int32_t autoIncCounter = 0;
    std::vector<FieldEntry> fields;
    std::vector<IndexEntry> indexes;

    // Sum of the slot sizes: the length of a record image.
    int recordSize() const;
    // Offset of field i in the record image.
    int fieldOffset(int field) const;
    // Position of a field / index by name (case-insensitive), or -1.
    int findField(std::string_view fieldName) const;
    int findIndex(std::string_view indexName) const;
    // Position of the ftAutoInc field, or -1.
    int autoIncField() const;

    Bytes encode() const;
    static TableHeader decode(ByteReader& in);
};

} // namespace tome
