// OptionsBlock: the 472 bytes at offset 2317 -- how the database processes its data.
//
//   0  compressed flag        1  compression level (stored; compression runs at the module's level)
//   2  compression module (33-byte name)
//   35 encrypted flag         36 encryption mode (always 0)
//   37 encryption module (33-byte name)
//   70 write-verify flag      71 256 filler bytes, random 20..122, chosen at creation
//   327 password digest text (129 bytes, NUL-terminated)      456 16 reserved bytes
//
// Written once when the database is created, read at every connection. Flags read as set when
// non-zero.
#pragma once

#include "storage/DataProcessAlgo.h"

#include <array>
#include <string>

namespace tome {

class ByteReader;

struct OptionsBlock {
    bool compressed = false;
    std::uint8_t compressionLevel = 1;
    std::string compressionModule;
    bool encrypted = false;
    std::uint8_t encryptionMode = 0;
    std::string encryptionModule;
    bool writeVerify = false;
    std::array<std::uint8_t, 256> filler{};
    std::string digestText;

    // Fills `filler` with fresh random bytes from 20 to 122.
    void randomizeFiller();

    Bytes encode() const;
    static OptionsBlock decode(ByteReader& in);
};

} // namespace tome
