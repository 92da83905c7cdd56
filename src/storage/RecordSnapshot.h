// RecordSnapshot: a record held for decoding its fields one at a time, later -- a copy of its plain
// image, its place, and its blob generation when it was taken (see TableStorage::snapshotRecord).
#pragma once

#include "storage/OrderList.h"

#include <cstdint>
#include <vector>

namespace tome {

struct RecordSnapshot {
    std::vector<std::uint8_t> image;
    OrderItem item;
    std::uint64_t blobGeneration = 0;
};

} // namespace tome
