// Names of tables, fields and indexes as the file stores them.
//
// A name is at most 32 characters (bytes of the Windows-1252 code page); longer names are cut when
// written. Names are compared without regard to letter case: ASCII letters and the letters of
// Windows-1252 fold to upper case, everything else compares byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace tome {

// The name as the file keeps it: its first 32 characters.
std::string storedName(std::string_view name);

// Upper-case form of one Windows-1252 byte.
unsigned char upperAnsi(unsigned char c);

// Case-insensitive equality of two names (Windows-1252 letters).
bool sameName(std::string_view a, std::string_view b);

// A name is valid when it is non-empty and holds no control character (code below 32).
bool isValidName(std::string_view name);

} // namespace tome
