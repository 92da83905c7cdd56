// ByteReader: bounds-checked little-endian decoding. See ByteReader.h.
#include "storage/ByteReader.h"

#include "storage/DebugChecks.h"
#include "storage/Error.h"

#include <bit>
#include <cstring>
#include <utility>

namespace tome {

ByteReader::ByteReader(std::span<const std::uint8_t> bytes, std::string fileName)
    : m_bytes(bytes), m_fileName(std::move(fileName))
{
}

void ByteReader::fail() const
{
    throw damagedFileError(m_fileName);
}

void ByteReader::checkInvariants() const
{
    debug::require(m_pos <= m_bytes.size(), "ByteReader", "1. the position lies within the bytes");
}

// Seeking to exactly size() is allowed and leaves nothing to read. Any position beyond it raises
// the damaged-file error without moving.
void ByteReader::seek(std::size_t position)
{
    if (position > m_bytes.size())
        fail();
    m_pos = position;
    TOME_CHECK_INVARIANTS(*this);
}

void ByteReader::skip(std::size_t count)
{
    take(count);
    TOME_CHECK_INVARIANTS(*this);
}

// Compares count with the bytes left instead of adding it to the position, so a huge count cannot
// wrap around. On failure the position is untouched, which is what keeps invariant 2.
const std::uint8_t* ByteReader::take(std::size_t count)
{
    if (count > m_bytes.size() - m_pos)
        fail();
    const std::uint8_t* p = m_bytes.data() + m_pos;
    m_pos += count;
    return p;
}

std::uint8_t ByteReader::u8()
{
    return *take(1);
}

std::uint16_t ByteReader::u16()
{
    const std::uint8_t* p = take(2);
    // Little-endian, so the bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int16_t ByteReader::i16()
{
    // The unsigned value is taken as two's complement, so FF FF reads as -1.
    return static_cast<std::int16_t>(u16());
}

std::int32_t ByteReader::i32()
{
    const std::uint8_t* p = take(4);
    const std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

std::int64_t ByteReader::i64()
{
    const std::uint8_t* p = take(8);
    std::uint64_t v = 0;
    // Builds the value from the last byte down, so p[0] ends in the lowest 8 bits.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<std::int64_t>(v);
}

double ByteReader::f64()
{
    // The eight bytes are the double's bit pattern, read as the same little-endian integer.
    return std::bit_cast<double>(static_cast<std::uint64_t>(i64()));
}

std::span<const std::uint8_t> ByteReader::bytes(std::size_t count)
{
    const std::uint8_t* p = take(count);
    TOME_CHECK_INVARIANTS(*this);
    return {p, count};
}

std::int32_t ByteReader::i32InRange(std::int32_t lo, std::int32_t hi)
{
    // The start is kept so an out-of-range value leaves the position where it was, as a read past
    // the end does. Reading 7 with [0, 5] fails, and the next read sees the same four bytes again.
    const std::size_t start = m_pos;
    const std::int32_t v = i32();
    if (v < lo || v > hi) {
        m_pos = start;
        fail();
    }
    return v;
}

std::string ByteReader::text(std::size_t fieldSize, std::size_t maxLength)
{
    const std::uint8_t* p = take(fieldSize);
    // The NUL is searched only within min(maxLength, fieldSize). With field 8 and max 5, the bytes
    // "abcdefg\0" give "abcde", while the position still moves by 8.
    const std::size_t limit = maxLength < fieldSize ? maxLength : fieldSize;
    const void* nul = std::memchr(p, 0, limit);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : limit;
    TOME_CHECK_INVARIANTS(*this);
    return std::string(reinterpret_cast<const char*>(p), length);
}

} // namespace tome
