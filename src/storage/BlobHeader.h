// BlobHeader: the 20 bytes a blob-type field occupies in a record image -- int32 offset of the blob
// area, int32 stored size (after compression and encryption), int32 area size, 8 reserved bytes.
// An area is the stored bytes followed by zero bytes up to the next multiple of 64, at least one.
#pragma once

#include <cstdint>

namespace tome {

struct BlobHeader {
    std::int32_t offset = 0;
    std::int32_t storedSize = 0;
    std::int32_t areaSize = 0;

    // Reads the first 12 bytes at `at`; the reserved bytes are left alone.
    static BlobHeader decode(const std::uint8_t* at);
    // Writes the first 12 bytes at `at`; the reserved bytes are left alone.
    void encode(std::uint8_t* at) const;
};

} // namespace tome
