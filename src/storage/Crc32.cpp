// CRC-32 through zlib, fed in pieces that fit zlib's uInt length.
#include "storage/Crc32.h"

#include <zlib.h>

namespace tome {

std::uint32_t crc32Of(std::span<const std::uint8_t> data)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const std::uint8_t* p = data.data();
    std::size_t n = data.size();
    while (n > 0) {
        const uInt piece = n > (1u << 30) ? (1u << 30) : static_cast<uInt>(n);
        crc = crc32(crc, p, piece);
        p += piece;
        n -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace tome
