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
//   2. Evaluating never throws, and allocates nothing once the scratch buffers (per node, and the
//      collation's per thread) have grown to the longest text they have seen.
//   3. AND stops at its first false operand, OR at its first true one; later operands are not
//      evaluated.
//   4. GETDATE is the moment of parsing, so it stays fixed for one application of the filter.
#pragma once

#include "storage/Collation.h"
#include "storage/FieldType.h"
#include "storage/FilterField.h"
#include "storage/FilterRecord.h"
#include "storage/Locale.h"

#include <array>
#include <cstdint>
#include <cstring>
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

// The compiled form of a filter made only of integer comparisons joined by AND (the program's own
// shape, such as "DISC_ID=7 AND CREW=0") over fields whose slot offsets are known: a test on a
// decoded record image that needs no call per field. A scan copies it into a local and calls it per
// record; Filter::matches() uses it too.
class FilterImageTest {
public:
    // The image size every compared slot fits in; smaller images must go through Filter::matches().
    std::size_t minimumImageSize() const { return end_; }

    // Whether the record image passes; `image` holds at least minimumImageSize() bytes.
    bool operator()(const char* image) const
    {
        // Most records fail the first test, typically an id: keep that path a handful of instructions.
        int first = 0;
        if (leadingOffset_ >= 0) {
            if (load<std::int32_t>(image + leadingOffset_) != leadingValue_)
                return false;
            first = 1;
        }
        for (int i = first; i < count_; ++i) {
            const Term& t = terms_[static_cast<std::size_t>(i)];
            const char* slot = image + t.offset;
            std::int64_t v;
            switch (t.width) {
            case Width::Int16: v = load<std::int16_t>(slot); break;
            case Width::UInt16: v = load<std::uint16_t>(slot); break;
            case Width::Int64: v = load<std::int64_t>(slot); break;
            default: v = load<std::int32_t>(slot); break;
            }
            if ((v >= t.low && v <= t.high) == t.negate)
                return false;
        }
        return true;
    }

private:
    friend class Filter;
    enum class Width : std::uint8_t { Int16, UInt16, Int32, Int64 };
    // "slot value within [low, high]", or with `negate` outside it.
    struct Term {
        std::int64_t low = 0;
        std::int64_t high = 0;
        std::int32_t offset = 0;
        Width width = Width::Int32;
        bool negate = false;
    };
    static constexpr int kMaxTerms = 4;

    template <typename T>
    static T load(const char* p)
    {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    std::array<Term, kMaxTerms> terms_{};
    int count_ = 0;
    std::size_t end_ = 0;
    // When the first term is "32-bit slot = constant": its offset (else -1) and constant.
    std::int32_t leadingOffset_ = -1;
    std::int32_t leadingValue_ = 0;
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
    bool matches(const FilterRecord& record, FilterOptions options)
    {
        if (imageTest_) {
            const std::string_view image = record.image();
            if (image.size() >= imageTest_->minimumImageSize())
                return (*imageTest_)(image.data());
        }
        return matchesTree(record, options);
    }

    // The filter as a test on record images, when it has that form (see FilterImageTest).
    const std::optional<FilterImageTest>& imageTest() const { return imageTest_; }

    const std::string& text() const;

    // Whether evaluating may read a blob-type field.
    bool readsBlobs() const { return readsBlobs_; }

private:
    struct Impl;
    bool matchesTree(const FilterRecord& record, FilterOptions options);

    std::optional<FilterImageTest> imageTest_;
    bool readsBlobs_ = false;
    std::unique_ptr<Impl> impl_;
};

// The current local time as a date-time stamp.
double currentDateTimeStamp();

} // namespace tome
