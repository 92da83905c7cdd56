// Sha0: the Secure Hash Algorithm as first published (FIPS 180), which TomeDB uses for the password
// digest and the encryption key. It is SHA-1 without the one-bit rotation in the message schedule.
// No maintained library still offers it, so it is written here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tome {

class Sha0 {
public:
    using Digest = std::array<std::uint8_t, 20>;

    Sha0();
    void update(std::span<const std::uint8_t> data);
    Digest finish();   // the object must not be used afterwards

    static Digest hash(std::span<const std::uint8_t> data);
    static Digest hash(std::string_view text);

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 5> m_h;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;   // bytes hashed so far
};

} // namespace tome
