// TableDirectory: the 1032 bytes at offset 2789 -- int32 table count (0..256), 4 reserved bytes,
// 256 int32 slots of which the first `count` hold the file offsets of the table headers in creation
// order. Deleting a table removes its slot and moves the later ones down.
#pragma once

#include "storage/DataProcessAlgo.h"

#include <vector>

namespace tome {

class ByteReader;

struct TableDirectory {
    std::vector<std::int32_t> headerOffsets;   // size() is the table count

    int count() const { return static_cast<int>(headerOffsets.size()); }

    Bytes encode() const;
    // Raises the damaged-file error when the count is outside 0..256.
    static TableDirectory decode(ByteReader& in);
};

} // namespace tome
