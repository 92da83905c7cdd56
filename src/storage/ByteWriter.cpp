// ByteWriter: fixed-size little-endian encoding. See ByteWriter.h.
#include "storage/ByteWriter.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace tome {

// Stores the two's-complement bits low byte first, so -2 becomes FE FF FF FF.
void putInt32(std::uint8_t* at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    at[0] = static_cast<std::uint8_t>(u);
    at[1] = static_cast<std::uint8_t>(u >> 8);
    at[2] = static_cast<std::uint8_t>(u >> 16);
    at[3] = static_cast<std::uint8_t>(u >> 24);
}

std::int32_t getInt32(const std::uint8_t* at)
{
    return static_cast<std::int32_t>(std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8)
                                     | (std::uint32_t(at[2]) << 16) | (std::uint32_t(at[3]) << 24));
}

// Unlike ByteReader, overrunning the buffer is a logic_error, since only the engine's own values
// are written here.
void ByteWriter::seek(std::size_t position)
{
    if (position > m_bytes.size())
        throw std::logic_error("ByteWriter::seek past the end");
    m_pos = position;
}

// Skipped bytes keep what they held, which is zero unless written earlier.
void ByteWriter::skip(std::size_t count)
{
    room(count);
}

std::uint8_t* ByteWriter::room(std::size_t count)
{
    // The same wrap-free check as the reader: count is compared with the room left.
    if (count > m_bytes.size() - m_pos)
        throw std::logic_error("ByteWriter: write past the end");
    std::uint8_t* p = m_bytes.data() + m_pos;
    m_pos += count;
    return p;
}

void ByteWriter::u8(std::uint8_t v)
{
    *room(1) = v;
}

void ByteWriter::i16(std::int16_t v)
{
    std::uint8_t* p = room(2);
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

void ByteWriter::i32(std::int32_t v)
{
    putInt32(room(4), v);
}

void ByteWriter::i64(std::int64_t v)
{
    std::uint8_t* p = room(8);
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i, u >>= 8)
        p[i] = static_cast<std::uint8_t>(u);
}

void ByteWriter::f64(double v)
{
    i64(static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(v)));
}

void ByteWriter::bytes(std::span<const std::uint8_t> data)
{
    // Returns before room(), so an empty span writes nothing and memcpy never receives its data
    // pointer.
    if (data.empty())
        return;
    std::memcpy(room(data.size()), data.data(), data.size());
}

void ByteWriter::text(std::string_view s, std::size_t fieldSize, std::size_t maxLength)
{
    std::uint8_t* p = room(fieldSize);
    if (fieldSize == 0)
        return;
    // For example, "hello" into a 4-byte field with maxLength 10 writes h, e, l and then a zero.
    // The rest of the field is always zero-filled, so earlier bytes never show through.
    std::size_t n = s.size();
    if (n > maxLength)
        n = maxLength;
    if (n >= fieldSize)
        n = fieldSize - 1;   // always room for the NUL
    std::memcpy(p, s.data(), n);
    std::memset(p + n, 0, fieldSize - n);
}

} // namespace tome
