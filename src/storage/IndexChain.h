// IndexChain: the in-memory mirror of one index's index tab on disk.
//
// The index tab is a chain of 8196-byte blocks (next-block offset, 1024 items of (record number,
// next record number)). Together with the index entry's head it links every record appended since
// the table was last emptied -- deleted ones included -- in index order. The mirror holds the block
// offsets, the head and each record's next number, so that linking a record never reads the file.
#pragma once

#include "storage/FileFormat.h"

#include <cstdint>
#include <vector>

namespace tome {

struct IndexChain {
    std::vector<std::int32_t> blocks;   // block offsets in chain order
    std::vector<std::int32_t> next;     // next record number per record number (-1: last)
    std::int32_t head = 0;

    // File offset of record n's item.
    std::int64_t itemOffset(std::int32_t n) const
    {
        return std::int64_t(blocks[static_cast<std::size_t>(n / format::kItemsPerBlock)]) + 4
            + std::int64_t(n % format::kItemsPerBlock) * format::kIndexTabItemSize;
    }
    void clear()
    {
        blocks.clear();
        next.clear();
        head = 0;
    }
};

} // namespace tome
