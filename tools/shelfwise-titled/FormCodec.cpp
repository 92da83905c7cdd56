/*
 * Handles the form encoding used in query strings and POST bodies. `parseForm` splits a body on
 * `&` and passes each name and value through `formDecode`, which rejects bad escapes and encoded
 * NULs and then requires the decoded bytes to pass `isValidUtf8`. `formEncode` goes the other way,
 * for text the service writes out. `formValue` and `formHas` search the field list in order; a
 * repeated name stays in the list, and `formValue` returns the first value for it.
 */
#include "FormCodec.h"

namespace titled {

namespace {

// Accepts both upper- and lower-case hexadecimal digits and returns -1 for any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned int code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The high bits of the lead byte give the number of continuation bytes. For example, 0xC3
        // 0xA9 gives extra=1 and code=(0x03<<6)|0x29=0xE9.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            // A stray continuation byte (10xxxxxx) or a byte of 0xF8 or above cannot start a
            // sequence.
            return false;
        }
        // The sequence would run past the end of the text, so it is truncated.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr unsigned int kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // The minimum is looked up by the number of continuation bytes. C0 80 decodes to 0, below
        // 0x80, so it is overlong; ED A0 80 decodes to 0xD800, a surrogate.
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::optional<std::string> formDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Fewer than two characters follow the '%'. For "a%4" the length is 3 and i=1, so
            // 1+2>=3 and the decoding fails.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            // "%00" is refused like a bad digit.
            if (high < 0 || low < 0 || (high == 0 && low == 0))
                return std::nullopt;
            // "%C3%A9" gives the bytes C3 A9, which only become acceptable text after the UTF-8
            // check below.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    // The check covers the whole decoded result, so raw bytes and decoded bytes must form valid
    // UTF-8 together.
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

std::optional<FormFields> parseForm(std::string_view body)
{
    FormFields fields;
    std::size_t start = 0;
    // Using `<=` lets an empty body, or one ending in '&', yield a final empty piece, which is
    // skipped; an empty body gives an empty list.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view piece = body.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        const std::size_t eq = piece.find('=');
        // Without '=', `substr(0, npos)` takes the whole piece as the name and the value is empty.
        // The piece "a=b=c" gives the name "a" and the value "b=c".
        const std::optional<std::string> name = formDecode(piece.substr(0, eq));
        const std::optional<std::string> value =
            eq == std::string_view::npos ? std::optional<std::string>(std::string()) : formDecode(piece.substr(eq + 1));
        // One bad or nameless piece, such as "=x", makes the whole form fail.
        if (!name || !value || name->empty())
            return std::nullopt;
        fields.emplace_back(*name, *value);
    }
    return fields;
}

std::string formEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three bytes per input byte is the worst case, when every byte is escaped.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else if (b == ' ') {
            out += '+';
        } else {
            out += '%';
            // Upper-case hex: "é" (C3 A9) becomes "%C3%A9", and "a b&" becomes "a+b%26".
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

// A missing name and an empty value both give ""; use `formHas` to tell them apart.
std::string formValue(const FormFields& fields, std::string_view name)
{
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

bool formHas(const FormFields& fields, std::string_view name)
{
    for (const auto& field : fields) {
        if (field.first == name)
            return true;
    }
    return false;
}

} // namespace titled
