// FieldEntry: one field of a table header (43 bytes) -- name, type ordinal, declared size (text
// types only: 1..8192 characters), processing mode (0 = takes part in compression and encryption,
// 1 = always stored plain), 4 reserved bytes.
#pragma once

#include "storage/FieldType.h"

#include <cstdint>
#include <string>

namespace tome {

class ByteReader;
class ByteWriter;

struct FieldEntry {
    std::string name;
    FieldType type = FieldType::Integer;
    std::int32_t size = 0;          // declared size; 0 for all but the text types
    std::uint8_t processing = 0;    // 0 processed, 1 plain

    // Size of this field's slot in the record image.
    int slotSize() const { return tome::slotSize(type, size); }
    bool processed() const { return processing == 0; }

    void encode(ByteWriter& out) const;
    // Raises the damaged-file error for a type no table may hold or a text size outside 1..8192.
    // A stored size of another type is read as 0, a non-zero processing mode as 1.
    static FieldEntry decode(ByteReader& in);
};

} // namespace tome
