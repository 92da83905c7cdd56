// Stored names and their case-insensitive comparison. See NameText.h.
#include "storage/NameText.h"

#include "storage/FileFormat.h"

namespace tome {

std::string storedName(std::string_view name)
{
    // Cuts by bytes, which are the characters of Windows-1252; a shorter name is returned whole.
    return std::string(name.substr(0, format::kMaxNameLength));
}

unsigned char upperAnsi(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // Shifts the range down to 0xC0..0xDE; 0xF7 is excluded because it is not a letter.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)   // à..þ except ÷
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;   // š
    case 0x9C: return 0x8C;   // œ
    case 0x9E: return 0x8E;   // ž
    case 0xFF: return 0x9F;   // ÿ
    default: return c;
    }
}

bool sameName(std::string_view a, std::string_view b)
{
    // Different lengths never match, because folding maps each byte to exactly one byte.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAnsi(static_cast<unsigned char>(a[i])) != upperAnsi(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool isValidName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char ch : name) {
        // The unsigned cast keeps bytes 0x80 and above, which are negative as a signed char, from
        // counting as control characters.
        if (static_cast<unsigned char>(ch) < 32)
            return false;
    }
    return true;
}

} // namespace tome
