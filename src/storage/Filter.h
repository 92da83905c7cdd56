// A compiled filter expression: parsed once when a filter is applied, then evaluated for record
// after record.
//
// The language: comparisons (= <> < <= > >=), LIKE with "%" and "_", IN lists, AND / OR / NOT,
// arithmetic (+ - * /), text concatenation, the functions UPPER, LOWER, SUBSTRING, TRIM, TRIMLEFT,
// TRIMRIGHT, YEAR, MONTH, DAY, HOUR, MINUTE, SECOND and GETDATE, field names (plain or [bracketed]),
// numbers, 'text' constants and True / False. A text constant holding "*" on the right of a
// comparison matches by the characters before the "*" unless partial comparison is switched off.
//
// Invariants:
//   1. Parsing either yields a well-typed tree whose root is boolean, or raises tome::Error with the
//      exact message of the first fault; nothing is evaluated for a text that failed to parse.
//   2. Evaluating never throws and never allocates once every node's scratch buffer has grown to
//      the longest text it has seen.
//   3. AND does not evaluate its right operand when the left is false, OR not when it is true.
//   4. GETDATE is the moment of parsing, so it stays fixed for one application of the filter.
#pragma once

#include "storage/Collation.h"
#include "storage/FilterField.h"
#include "storage/FilterRecord.h"
#include "storage/Locale.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tome {

struct FilterOptions {
    bool caseInsensitive = false;  // text compares ignoring case; LIKE folds ASCII letters
    bool noPartialCompare = false; // a "*" in a text constant is an ordinary character

    // From the stored option bits: bit 0 case-insensitive, bit 1 no partial compare.
    static constexpr FilterOptions fromBits(unsigned bits) { return {(bits & 1U) != 0, (bits & 2U) != 0}; }
};

class Filter {
public:
    // Parses `text` against the fields. The collation must outlive the filter. `now` is the
    // date-time stamp (day number * 86,400,000 + milliseconds) GETDATE gives and two-digit years are
    // placed around; it defaults to the current local time.
    Filter(std::string_view text, std::span<const FilterField> fields, const Collation& collation,
           const Locale& locale, std::optional<double> now = std::nullopt);
    ~Filter();
    Filter(Filter&&) noexcept;
    Filter& operator=(Filter&&) noexcept;

    // Whether the record passes. Uses the filter's scratch buffers: one filter serves one thread.
    bool matches(const FilterRecord& record, FilterOptions options);

    const std::string& text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The current local time as a date-time stamp.
double currentDateTimeStamp();

} // namespace tome
