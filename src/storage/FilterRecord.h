// How a filter reads the current record: by field index, as resolved when the filter was parsed
// against the table's field list.
#pragma once

#include <string_view>

namespace tome {

class FilterRecord {
public:
    virtual ~FilterRecord() = default;

    // The stored bytes of field `index` of the current record: for a field with a slot in the
    // record image, the slot (little-endian numbers; text NUL-terminated or filling the slot); for a
    // blob-type field, its whole content. The bytes stay valid until the record changes.
    virtual std::string_view fieldBytes(int index) const = 0;
};

} // namespace tome
