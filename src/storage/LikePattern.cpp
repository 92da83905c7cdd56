/*
 * Matches texts against LIKE patterns, choosing once, at construction, between a byte search and
 * the general character rule. The constructor strips the leading and trailing runs of "%"; when
 * what remains is ASCII with no "%" or "_", it records a shape and keeps that core as a view into
 * the stored pattern, otherwise the shape stays Characters. matches() dispatches on the shape to
 * the ASCII helpers below or falls back to matchCharacters(), which decodes each character in the
 * encoding detected separately for text and pattern.
 */
#include "storage/LikePattern.h"

#include "storage/CollationText.h"

namespace tome {
namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Only a-z fold; any other character, non-ASCII letters included, compares exactly.
char32_t foldAscii(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

bool sameAscii(std::string_view text, std::string_view ascii, bool caseInsensitive)
{
    if (!caseInsensitive)
        return text == ascii;
    if (text.size() != ascii.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (upperAscii(text[i]) != upperAscii(ascii[i]))
            return false;
    }
    return true;
}

bool containsAscii(std::string_view text, std::string_view ascii, bool caseInsensitive)
{
    if (!caseInsensitive)
        return text.find(ascii) != std::string_view::npos;
    if (ascii.empty())
        return true;
    // Testing the first byte against both cases skips most positions before the full comparison.
    const char lower = lowerAscii(ascii[0]);
    const char upper = upperAscii(ascii[0]);
    for (std::size_t i = 0; i + ascii.size() <= text.size(); ++i) {
        if ((text[i] == lower || text[i] == upper) && sameAscii(text.substr(i, ascii.size()), ascii, true))
            return true;
    }
    return false;
}

} // namespace

LikePattern::LikePattern(std::string_view pattern) : m_pattern(pattern)
{
    const std::string_view p = m_pattern;
    std::size_t begin = 0;
    while (begin < p.size() && p[begin] == '%')
        ++begin;
    std::size_t end = p.size();
    while (end > begin && p[end - 1] == '%')
        --end;
    const std::string_view core = p.substr(begin, end - begin);
    for (const char c : core) {
        // An inner "%" or "_", or any byte of 0x80 or above, leaves the shape at Characters and
        // m_core empty.
        if (c == '%' || c == '_' || static_cast<unsigned char>(c) >= 0x80)
            return;   // the general rule
    }
    m_core = core;
    const bool anyStart = begin > 0;
    const bool anyEnd = end < p.size();
    // "%ab%" gives Contains, "ab%" Prefix, "%ab" Suffix and "ab" Equal. A pattern of only "%"
    // signs ends with begin == end == size, so it is a Suffix with an empty core and matches every
    // text.
    m_shape = anyStart && anyEnd ? Shape::Contains : anyEnd ? Shape::Prefix : anyStart ? Shape::Suffix : Shape::Equal;
}

bool LikePattern::matches(std::string_view text, bool caseInsensitive) const
{
    switch (m_shape) {
    case Shape::Contains: return containsAscii(text, m_core, caseInsensitive);
    case Shape::Prefix: return text.size() >= m_core.size() && sameAscii(text.substr(0, m_core.size()), m_core, caseInsensitive);
    case Shape::Suffix:
        return text.size() >= m_core.size() && sameAscii(text.substr(text.size() - m_core.size()), m_core, caseInsensitive);
    case Shape::Equal: return sameAscii(text, m_core, caseInsensitive);
    case Shape::Characters: break;
    }
    return matchCharacters(text, m_pattern, caseInsensitive);
}

bool LikePattern::matchCharacters(std::string_view text, std::string_view pattern, bool caseInsensitive)
{
    const TextEncoding te = detectTextEncoding(text);
    const TextEncoding pe = detectTextEncoding(pattern);
    std::size_t ti = 0, pi = 0;
    std::size_t starP = std::string_view::npos, starT = 0;
    while (ti < text.size()) {
        if (pi < pattern.size() && pattern[pi] == '%') {
            // A "%" that ends the pattern matches whatever text is left.
            if (pi + 1 == pattern.size())
                return true;
            // Remembers this "%" and where the text stood, so a later mismatch can retry with the
            // "%" taking one more character.
            starP = pi++;
            starT = ti;
            continue;
        }
        if (pi < pattern.size()) {
            // Lengths are in bytes of the detected encoding, so "_" consumes a whole UTF-8
            // sequence of the text.
            const std::size_t tl = characterLength(text, ti, te);
            const std::size_t pl = characterLength(pattern, pi, pe);
            bool same = pattern[pi] == '_';
            if (!same) {
                char32_t a = decodeCharacter(text, ti, tl, te);
                char32_t b = decodeCharacter(pattern, pi, pl, pe);
                if (caseInsensitive) {
                    a = foldAscii(a);
                    b = foldAscii(b);
                }
                same = a == b;
            }
            if (same) {
                ti += tl;
                pi += pl;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        // The last "%" absorbs one more text character and matching resumes after it. For text
        // "abc" and pattern "a%c": "b" fails against "c", the "%" takes "b", then "c" matches and
        // the pattern ends.
        pi = starP + 1;
        starT += characterLength(text, starT, te);
        ti = starT;
    }
    // The text is used up, so only "%" signs may remain in the pattern.
    while (pi < pattern.size() && pattern[pi] == '%')
        ++pi;
    return pi == pattern.size();
}

} // namespace tome
