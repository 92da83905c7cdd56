// Sha0: FIPS 180 (1993) secure hash. Identical to SHA-1 except that the message schedule
// W[t] = W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16] is not rotated.
#include "storage/Sha0.h"

#include <cstring>

namespace tome {
namespace {

constexpr std::uint32_t rotl(std::uint32_t x, int n)
{
    // Only called with n of 5 and 30, so neither shift reaches 32.
    return (x << n) | (x >> (32 - n));
}

} // namespace

Sha0::Sha0() : m_h{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u}
{
}

void Sha0::compress(const std::uint8_t* block)
{
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        // Each 64-byte block is read as sixteen big-endian 32-bit words.
        w[t] = (std::uint32_t(block[4 * t]) << 24) | (std::uint32_t(block[4 * t + 1]) << 16)
            | (std::uint32_t(block[4 * t + 2]) << 8) | std::uint32_t(block[4 * t + 3]);
    }
    for (int t = 16; t < 80; ++t)
        w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];

    std::uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4];
    // Eighty rounds in four groups of twenty, each group with its own mixing function and round
    // constant; the working words are added into the chaining value modulo 2^32 at the end.
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    m_h[0] += a;
    m_h[1] += b;
    m_h[2] += c;
    m_h[3] += d;
    m_h[4] += e;
}

void Sha0::update(std::span<const std::uint8_t> data)
{
    const std::uint8_t* p = data.data();
    std::size_t n = data.size();
    m_length += n;
    // A partly filled buffer is topped up first; if the input runs out before the buffer reaches
    // 64 bytes, the data stays buffered and nothing is compressed.
    if (m_buffered > 0) {
        const std::size_t take = n < 64 - m_buffered ? n : 64 - m_buffered;
        std::memcpy(m_buffer.data() + m_buffered, p, take);
        m_buffered += take;
        p += take;
        n -= take;
        if (m_buffered < 64)
            return;
        compress(m_buffer.data());
        m_buffered = 0;
    }
    // Whole blocks are compressed straight from the input without copying.
    for (; n >= 64; n -= 64, p += 64)
        compress(p);
    if (n > 0) {
        std::memcpy(m_buffer.data(), p, n);
        m_buffered = n;
    }
}

Sha0::Digest Sha0::finish()
{
    // The bit count is taken before padding, because the two update() calls below also raise
    // m_length.
    const std::uint64_t bits = m_length * 8;
    std::uint8_t pad[72] = {0x80};
    // Pads so that the 8-byte length ends a block. For example, 10 buffered bytes take 46 bytes of
    // padding (56 in all), while 60 buffered bytes take 60 (120 in all, 128 with the length, two
    // blocks).
    const std::size_t padLength = (m_buffered < 56 ? 56 : 120) - m_buffered;
    update({pad, padLength});
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    update({length, 8});

    Digest out;
    // The digest is the five chaining words, each written big-endian.
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = static_cast<std::uint8_t>(m_h[i] >> 24);
        out[4 * i + 1] = static_cast<std::uint8_t>(m_h[i] >> 16);
        out[4 * i + 2] = static_cast<std::uint8_t>(m_h[i] >> 8);
        out[4 * i + 3] = static_cast<std::uint8_t>(m_h[i]);
    }
    return out;
}

Sha0::Digest Sha0::hash(std::span<const std::uint8_t> data)
{
    Sha0 sha;
    sha.update(data);
    return sha.finish();
}

Sha0::Digest Sha0::hash(std::string_view text)
{
    return hash({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

} // namespace tome
