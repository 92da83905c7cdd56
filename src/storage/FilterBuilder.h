// Builds filter texts from values, safely.
//
// The program's filters compare fields with values it got from data: ids, list names, entry names.
// Written by hand, a quote or a "*" inside such a value would change what the filter does. This
// builder writes every comparison so that no value can:
//   - integers in plain decimal digits, without group separators;
//   - text between single quotes with each quote doubled;
//   - text holding "*" placed on the left of "=", where it never acts as a partial-match marker;
//     a prefix match happens only through textStartsWith();
//   - field names that could read as something else bracketed.
// The comparisons are joined with AND.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tome {

class FilterBuilder {
public:
    // FIELD = value.
    FilterBuilder& intEquals(std::string_view field, std::int64_t value);
    FilterBuilder& textEquals(std::string_view field, std::string_view value);
    FilterBuilder& boolEquals(std::string_view field, bool value);

    // FIELD = 'prefix*': the texts beginning with `prefix` (on a cursor that allows partial
    // comparison). A prefix holding "*" cannot be expressed and raises std::invalid_argument.
    FilterBuilder& textStartsWith(std::string_view field, std::string_view prefix);

    const std::string& text() const { return text_; }

    // A text constant: the value between single quotes, quotes doubled.
    static std::string quoteText(std::string_view value);
    // The field name as it must be written: bare when it reads as a plain field name, else
    // [bracketed]. A name holding "]" cannot be written and raises std::invalid_argument.
    static std::string fieldName(std::string_view name);

private:
    void join();
    std::string text_;
};

} // namespace tome
