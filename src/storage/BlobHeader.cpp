/*
 * Reads and writes a blob header as three 32-bit integers at byte offsets 0, 4 and 8, twelve bytes
 * in all, in the same order both ways.
 */
#include "storage/BlobHeader.h"

#include "storage/ByteWriter.h"

namespace tome {

BlobHeader BlobHeader::decode(const std::uint8_t* at)
{
    BlobHeader h;
    h.offset = getInt32(at);
    h.storedSize = getInt32(at + 4);
    h.areaSize = getInt32(at + 8);
    return h;
}

void BlobHeader::encode(std::uint8_t* at) const
{
    putInt32(at, offset);
    putInt32(at + 4, storedSize);
    putInt32(at + 8, areaSize);
}

} // namespace tome
