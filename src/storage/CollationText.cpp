/*
 * Decides for each text whether its bytes are UTF-8 or Windows-1252, then walks its characters
 * under that choice. detectTextEncoding checks every non-ASCII byte with utf8SequenceLength. The
 * first invalid sequence settles the text as Windows-1252, and so does all-ASCII text.
 * characterLength, characterCount and characterPrefix step by that length, and decodeCharacter
 * turns each step into a code point for the collation.
 */
#include "storage/CollationText.h"

namespace tome {

namespace {

// Length of the valid UTF-8 sequence at `pos`, or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view s, std::size_t pos)
{
    // The lead byte fixes the length and the allowed range of the second byte. C0 and C1 never
    // lead, and E0 or F0 with a low second byte would be overlong. ED above 9F would be a
    // surrogate, F4 above 8F exceeds U+10FFFF, and F5 to FF never lead.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80)
        return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid rather than being read past the
    // end.
    if (s.size() - pos < len)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF))
            return 0;
    }
    return len;
}

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to the C1 control of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

TextEncoding detectTextEncoding(std::string_view text)
{
    bool multiByte = false;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = utf8SequenceLength(text, i);
        // One invalid byte anywhere makes the whole text Windows-1252. So C3 A9 reads as one
        // character, but C3 A9 FF reads as three.
        if (len == 0)
            return TextEncoding::Windows1252;
        multiByte = true;
        i += len;
    }
    return multiByte ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::size_t characterLength(std::string_view text, std::size_t pos, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252 || pos >= text.size())
        return 1;
    const std::size_t len = utf8SequenceLength(text, pos);
    return len == 0 ? 1 : len;
}

std::size_t characterCount(std::string_view text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252)
        return text.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i, encoding))
        ++n;
    return n;
}

std::string_view characterPrefix(std::string_view text, std::size_t count, TextEncoding encoding)
{
    // One byte per character, so a count larger than the text returns all of it.
    if (encoding == TextEncoding::Windows1252)
        return text.substr(0, count);
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n)
        i += characterLength(text, i, encoding);
    return text.substr(0, i);
}

char32_t decodeCharacter(std::string_view text, std::size_t pos, std::size_t length, TextEncoding encoding)
{
    const auto b0 = static_cast<unsigned char>(text[pos]);
    // Single bytes go through the code page: 0x80 to 0x9F through the table, and every other byte
    // as the same code point.
    if (encoding == TextEncoding::Windows1252 || length == 1) {
        if (b0 >= 0x80 && b0 < 0xA0)
            return kCp1252High[b0 - 0x80];
        return b0;
    }
    // The lead byte keeps 5, 4 or 3 payload bits, and each continuation byte adds 6. So C3 A9
    // gives 0x03<<6 | 0x29 = 0xE9.
    char32_t cp = b0 & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return cp;
}

} // namespace tome
