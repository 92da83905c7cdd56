// LikePattern: the pattern of a filter's LIKE, prepared once for record after record.
//
// "%" matches any run of characters, "_" exactly one, and the whole text must be used; letters
// compare exactly or, when asked, with ASCII letters folded. Text and pattern are read as UTF-8 when
// they are valid UTF-8 holding a multi-byte sequence, else as Windows-1252.
//
// The usual patterns -- "%x%", "x%", "%x" and "x", with x ASCII and free of "_" -- are byte
// searches: an ASCII byte is the same character in Windows-1252 and in UTF-8 text and never part
// of a UTF-8 sequence, so the search decides exactly what the character-by-character rule would.
#pragma once

#include <string>
#include <string_view>

namespace tome {

class LikePattern {
public:
    explicit LikePattern(std::string_view pattern);

    bool matches(std::string_view text, bool caseInsensitive) const;

    // The rule itself, character by character, for any pattern. Runs in O(text * pattern) at worst
    // (one remembered "%" to fall back to).
    static bool matchCharacters(std::string_view text, std::string_view pattern, bool caseInsensitive);

private:
    enum class Shape { Characters, Equal, Prefix, Suffix, Contains };

    std::string m_pattern;
    Shape m_shape = Shape::Characters;
    std::string_view m_core;   // the ASCII text between the "%" runs, in m_pattern
};

} // namespace tome
