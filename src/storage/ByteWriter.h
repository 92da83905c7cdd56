// ByteWriter: little-endian encoding of the structures of a database file into a byte vector.
//
// A ByteWriter fills a zero-initialised buffer of fixed size; writing past its end is a programming
// error and throws std::logic_error (never reached by file contents, which are only read through
// ByteReader).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tome {

class ByteWriter {
public:
    explicit ByteWriter(std::size_t size) : m_bytes(size, 0) {}

    std::size_t position() const { return m_pos; }
    void seek(std::size_t position);
    void skip(std::size_t count);

    void u8(std::uint8_t v);
    void i16(std::int16_t v);
    void i32(std::int32_t v);
    void i64(std::int64_t v);
    void f64(double v);
    void bytes(std::span<const std::uint8_t> data);

    // Text into a fixed field of `fieldSize` bytes: at most `maxLength` characters, then zero fill.
    void text(std::string_view s, std::size_t fieldSize, std::size_t maxLength);

    const std::vector<std::uint8_t>& data() const& { return m_bytes; }
    std::vector<std::uint8_t> data() && { return std::move(m_bytes); }

private:
    std::uint8_t* room(std::size_t count);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// Little-endian helpers for patching single values in a byte buffer.
void putInt32(std::uint8_t* at, std::int32_t v);
std::int32_t getInt32(const std::uint8_t* at);

} // namespace tome
