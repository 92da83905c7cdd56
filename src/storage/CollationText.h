// How the engine reads the characters of stored text.
//
// Text in records is bytes: Windows-1252 when the text fits that code page, UTF-8 otherwise. A text
// is taken as UTF-8 when it is valid UTF-8 with at least one multi-byte sequence, else as
// Windows-1252 (one byte, one character). Character counts (partial comparison, LIKE's "_",
// SUBSTRING) follow the same rule.
#pragma once

#include <cstddef>
#include <string_view>

namespace tome {

enum class TextEncoding { Windows1252, Utf8 };

// Valid UTF-8 with at least one multi-byte sequence reads as UTF-8; everything else as Windows-1252.
TextEncoding detectTextEncoding(std::string_view text);

// Byte length of the character starting at `pos` (at least 1; never beyond the end).
std::size_t characterLength(std::string_view text, std::size_t pos, TextEncoding encoding);

// Number of characters of the text.
std::size_t characterCount(std::string_view text, TextEncoding encoding);

// The first `count` characters of the text (all of it when it is shorter).
std::string_view characterPrefix(std::string_view text, std::size_t count, TextEncoding encoding);

// The Unicode code point of the character at `pos` whose byte length is `length`.
char32_t decodeCharacter(std::string_view text, std::size_t pos, std::size_t length, TextEncoding encoding);

} // namespace tome
