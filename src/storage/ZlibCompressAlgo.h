// ZlibCompressAlgo: the "ZLIB" compression module.
//
// Frame of an encoded byte string of length N:
//   N = 0:  nothing at all.
//   else:   int32 N, then a zlib stream (RFC 1950) of the N bytes; when that would not be shorter
//           than N, instead int32 -N followed by the N bytes unchanged.
// Decoding reads the int32 L: L < 0 gives the remaining bytes as they are, else exactly L bytes are
// inflated from the stream that follows (a stream that ends early or is broken is corrupt data).
//
// Levels: 0 -> zlib 9, 1 -> zlib's default, 2 and 3 -> 1, anything else -> 0 (stored). A new module
// has level 1.
#pragma once

#include "storage/CompressAlgo.h"

namespace tome {

class ZlibCompressAlgo : public CompressAlgo {
public:
    // zlib level for an engine level.
    static int zlibLevel(int level);

    Bytes encode(std::span<const std::uint8_t> source) override;
    Bytes decode(std::span<const std::uint8_t> source) override;
};

} // namespace tome
