/*
 * Orders two engine values with a three-way result that is total even for NaN, picking one rule
 * per pair of types in a fixed sequence. Integers compare exactly, any other numeric pair compares
 * as doubles, and text-like pairs go through the collation, optionally cut to the prefix before a
 * "*" in `b`. Date-time kinds compare by their moment and booleans by their truth; any other pair
 * raises the mismatch error.
 */
#include "storage/CompareValues.h"

#include "storage/CollationText.h"
#include "storage/Error.h"
#include "storage/ValueDate.h"

#include <cmath>

namespace tome {

namespace {

int compareDoubles(double a, double b)
{
    // NaN (only ever the result of arithmetic on odd values) sorts first and equals itself, so the
    // order stays total.
    const bool na = std::isnan(a), nb = std::isnan(b);
    // Example: (NaN, 3) gives -1, (3, NaN) gives 1 and (NaN, NaN) gives 0.
    if (na || nb)
        return na == nb ? 0 : na ? -1 : 1;
    return a < b ? -1 : a > b ? 1 : 0;
}

int compareIntegers(std::int64_t a, std::int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

double numericValue(const ValueView& v) { return isFloatType(v.type) ? v.real : static_cast<double>(v.integer); }

} // namespace

double dateTimeStamp(const ValueView& v)
{
    switch (v.type) {
    // A date's integer is its day number, so scaling by the milliseconds per day puts it at
    // midnight of that day; a date-time already holds its stamp in `real`.
    case FieldType::Date: return static_cast<double>(v.integer) * static_cast<double>(kMillisecondsPerDay);
    case FieldType::Time:
        return static_cast<double>(kZeroDateDay) * static_cast<double>(kMillisecondsPerDay)
            + static_cast<double>(v.integer);
    default: return v.real;
    }
}

bool comparableTypes(FieldType a, FieldType b)
{
    return (isNumericType(a) && isNumericType(b)) || (isDateTimeType(a) && isDateTimeType(b))
        || (isTextLikeType(a) && isTextLikeType(b)) || (a == FieldType::Boolean && b == FieldType::Boolean);
}

std::size_t partialLength(std::string_view text)
{
    const auto star = text.find('*');
    if (star == std::string_view::npos)
        return std::string_view::npos;
    const std::string_view prefix = text.substr(0, star);
    // The count uses the prefix's own detected encoding, and "Star*" gives 4.
    return characterCount(prefix, detectTextEncoding(prefix));
}

int compareTexts(std::string_view a, std::string_view b, const Collation& collation, bool caseInsensitive,
                 std::size_t partialCharacters)
{
    if (partialCharacters != std::string_view::npos) {
        a = characterPrefix(a, partialCharacters, detectTextEncoding(a));
        b = characterPrefix(b, partialCharacters, detectTextEncoding(b));
    }
    // Byte-equal texts are equal without consulting the collation.
    if (a == b)
        return 0;
    return collation.compare(a, b, caseInsensitive);
}

int compareValues(const ValueView& a, const ValueView& b, const Collation& collation, CompareOptions options)
{
    // Two integer kinds are compared exactly here, because the numeric branch below converts to
    // double and loses precision beyond 2^53.
    if (isIntegerType(a.type) && isIntegerType(b.type))
        return compareIntegers(a.integer, b.integer);
    if (isNumericType(a.type) && isNumericType(b.type))
        return compareDoubles(numericValue(a), numericValue(b));
    if (isTextLikeType(a.type) && isTextLikeType(b.type))
        return compareTexts(a.text, b.text, collation, options.caseInsensitive,
                            options.partial ? partialLength(b.text) : std::string_view::npos);
    if (isDateTimeType(a.type) && isDateTimeType(b.type)) {
        // Two Dates or two Times compare their stored integers directly; mixed kinds and DateTimes
        // go through the stamp, so a Date equals a DateTime at that day's midnight.
        if (a.type == b.type && a.type != FieldType::DateTime)
            return compareIntegers(a.integer, b.integer);
        return compareDoubles(dateTimeStamp(a), dateTimeStamp(b));
    }
    if (a.type == FieldType::Boolean && b.type == FieldType::Boolean)
        return compareIntegers(a.integer != 0, b.integer != 0);
    throw Error("Type mismatch in expression");
}

} // namespace tome
