// ByteReader: the one way structures of a database file are decoded.
//
// A ByteReader walks a block of bytes that was read from a file. Every read is bounds-checked:
// running past the end of the block, or a value that breaks a limit the caller states (through
// the *InRange readers), raises the database error "Database file '%s' is damaged" for the file the
// bytes came from. Nothing read through it can make the caller index out of range, loop or allocate
// without bound.
//
// Invariants:
//   1. 0 <= position() <= size() at all times.
//   2. A failed read leaves the position unchanged and throws tome::Error.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tome {

class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string fileName);

    std::size_t size() const { return m_bytes.size(); }
    std::size_t position() const { return m_pos; }
    void seek(std::size_t position);
    void skip(std::size_t count);

    std::uint8_t u8();
    std::int16_t i16();
    std::uint16_t u16();
    std::int32_t i32();
    std::int64_t i64();
    double f64();
    std::span<const std::uint8_t> bytes(std::size_t count);

    // An int32 that must lie in [lo, hi].
    std::int32_t i32InRange(std::int32_t lo, std::int32_t hi);

    // A NUL-terminated text stored in a fixed field of `fieldSize` bytes: the characters before the
    // first NUL, at most `maxLength` of them. The whole field is consumed.
    std::string text(std::size_t fieldSize, std::size_t maxLength);

    // Raises the damaged-file error for this reader's file.
    [[noreturn]] void fail() const;
    // Aborts when an invariant above does not hold (see DebugChecks.h).
    void checkInvariants() const;
    const std::string& fileName() const { return m_fileName; }

private:
    const std::uint8_t* take(std::size_t count);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    std::string m_fileName;
};

} // namespace tome
