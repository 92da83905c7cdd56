// IndexEntry: one index of a table header (78 bytes) -- name, option bits (primary, unique,
// descending, case-insensitive), 8 int32 key field positions (-1 in unused slots), the int32 offset
// of the first index-tab block, the int32 head record number, 4 reserved bytes.
//
// The index-tab offset is meaningful only while the table's record-tab count is above 0: before the
// first append it holds a stale value, after emptying 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tome {

class ByteReader;
class ByteWriter;

struct IndexEntry {
    std::string name;
    std::uint8_t options = 0;
    std::array<std::int32_t, 8> keySlots{-1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t tabOffset = 0;
    std::int32_t head = 0;

    bool primary() const;
    bool unique() const;
    bool descending() const;
    bool caseInsensitive() const;

    // The key field positions in key order, -1 slots dropped.
    std::vector<int> keyFields() const;
    // Stores up to 8 key fields; the remaining slots get -1.
    void setKeyFields(const std::vector<int>& fields);

    void encode(ByteWriter& out) const;
    // Raises the damaged-file error when a key slot is neither -1 nor a field position
    // (0..fieldCount-1) or when no key field is given.
    static IndexEntry decode(ByteReader& in, int fieldCount);
};

} // namespace tome
