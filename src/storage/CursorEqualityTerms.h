// Recognising the filters the program builds: `FIELD = constant` comparisons joined by AND.
//
// Such a filter selects exactly the records whose fields equal the constants, so it can be answered
// from table storage's equality hashes instead of reading every record. The recogniser is
// deliberately narrow: it accepts only texts whose meaning it is sure of and answers "not this
// shape" for everything else (comments, OR, NOT, parentheses, other operators, a constant on the
// left, floats, numbers outside 32 bits, names holding "." or brackets, non-ASCII names, text
// constants longer than 255 bytes, a "*" in a text constant while partial comparison is on, an
// integer constant against a non-integer field, a text constant against a non-text field). The
// text must already have been parsed successfully by the real filter parser; the recogniser adds
// no error of its own.
#pragma once

#include "storage/FieldEntry.h"
#include "storage/Value.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tome {

struct CursorEqualityTerm {
    int field = -1;   // position in the field list
    Value value;      // an Integer value for integer fields, a String value for text fields
};

// The terms of `text`, or nothing when it does not have the shape above. `partialCompare` is
// whether a "*" in a text constant acts as a prefix marker.
std::optional<std::vector<CursorEqualityTerm>> cursorEqualityTerms(std::string_view text,
                                                                   const std::vector<FieldEntry>& fields,
                                                                   bool partialCompare);

} // namespace tome
