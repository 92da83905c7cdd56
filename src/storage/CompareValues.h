// The typed comparison of the engine.
//
// One comparison orders everything: the filter's "=" and "<", index keys, the uniqueness test and
// locating by value. Numbers of different types compare by value; dates, times and date-times by
// their moment (a date is that day at midnight, a time is that time on the zero date 1899-12-30);
// booleans by their truth; text and blob kinds through the collation.
#pragma once

#include "storage/Collation.h"
#include "storage/Value.h"

#include <cstddef>
#include <string_view>

namespace tome {

struct CompareOptions {
    // Letters that differ only in case compare equal.
    bool caseInsensitive = false;
    // When `b` is text holding a "*", only the characters before its first "*" are compared, on
    // both sides (so "Star*" equals every text beginning with "Star"). Index keys never use it.
    bool partial = false;
};

// Whether values of the two types can be compared at all.
bool comparableTypes(FieldType a, FieldType b);

// -1, 0 or 1 as `a` sorts before, equal to or after `b`. Raises tome::Error("Type mismatch in
// expression") when the types are not comparable.
int compareValues(const ValueView& a, const ValueView& b, const Collation& collation, CompareOptions options = {});

// Text comparison with a partial length already known: when `partialCharacters` is not npos, only
// that many leading characters of each side are compared.
int compareTexts(std::string_view a, std::string_view b, const Collation& collation, bool caseInsensitive,
                 std::size_t partialCharacters = std::string_view::npos);

// The number of characters before the first "*" of a text, or npos when it holds none.
std::size_t partialLength(std::string_view text);

// A date, time or date-time as one moment (milliseconds since day 0).
double dateTimeStamp(const ValueView& v);

} // namespace tome
