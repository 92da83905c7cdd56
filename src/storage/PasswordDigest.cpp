// Password digest text. See PasswordDigest.h.
#include "storage/PasswordDigest.h"

#include "storage/Sha0.h"

namespace tome {

std::string digestText(std::span<const std::uint8_t> bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t value = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            value |= std::uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            value |= bytes[i + 2];
        // Emit digits from the most significant while the remaining ones are not all zero.
        for (int shift = 18; shift >= 0; shift -= 6) {
            if ((value & ((1u << (shift + 6)) - 1)) == 0)
                break;
            out += kAlphabet[(value >> shift) & 63];
        }
    }
    switch (bytes.size() % 3) {
    case 1: out += "=="; break;
    case 2: out += "="; break;
    default: break;
    }
    return out;
}

std::string passwordDigestText(std::string_view password)
{
    const Sha0::Digest d = Sha0::hash(password);
    return digestText(d);
}

} // namespace tome
