// CommentBlock: the 2305 bytes at offset 12 -- a 257-byte comment unit and 2048 bytes of user data.
//
// The comment unit holds at most 256 characters, NUL-terminated and zero-filled. When the database
// is encrypted the whole unit is stored encrypted (one buffer, mode 0, key from the password, fresh
// chaining state); the user data is never processed. This struct holds the bytes as stored;
// DBFileIO encrypts and decrypts the comment unit.
#pragma once

#include "storage/DataProcessAlgo.h"

#include <array>
#include <string>
#include <string_view>

namespace tome {

class ByteReader;

struct CommentBlock {
    std::array<std::uint8_t, 257> comment{};
    std::array<std::uint8_t, 2048> userData{};

    // Plain comment unit for a text (cut to 256 characters) and back (up to the first NUL).
    static std::array<std::uint8_t, 257> commentUnit(std::string_view text);
    static std::string commentText(const std::array<std::uint8_t, 257>& unit);

    // User data from caller bytes: cut to 2048, zero-filled.
    void setUserData(std::span<const std::uint8_t> data);

    Bytes encode() const;
    static CommentBlock decode(ByteReader& in);
};

} // namespace tome
