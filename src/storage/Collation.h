// Locale-aware comparison of stored text.
//
// Every text comparison of the engine (filters, index keys, uniqueness, locating) goes through one
// of these, handed to the engine by the program. Text arrives as stored bytes; the collation decides
// how to read them (see CollationText.h).
#pragma once

#include <string>
#include <string_view>

namespace tome {

class Collation {
public:
    virtual ~Collation() = default;

    // -1, 0 or 1 as `a` sorts before, equal to or after `b`. `ignoreCase` compares letters that
    // differ only in case as equal.
    virtual int compare(std::string_view a, std::string_view b, bool ignoreCase) const = 0;

    // A byte string whose plain byte-wise order (memcmp, std::string's operator<) is the order of
    // compare() with the same `ignoreCase`; for keys that are compared often. Replaces `key`.
    virtual void sortKey(std::string_view text, bool ignoreCase, std::string& key) const = 0;
};

} // namespace tome
