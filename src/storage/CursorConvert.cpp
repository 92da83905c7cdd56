/*
 * Converts values between field types and the caller's kinds: integers, doubles, booleans, texts
 * and date-time numbers. Dates and times pass through a millisecond stamp (day number times
 * milliseconds per day, plus milliseconds), while the caller-facing date-time number counts days
 * from kDateTimeNumberEpochDay; dateTimeNumberFromStamp and stampFromDateTimeNumber translate
 * between the two. convertValue dispatches on the target type and uses the valueAs readers for
 * number, boolean and text targets. Text that does not read as the target raises the data-access
 * messages, and text forms follow the Locale's separators and date order.
 */
#include "storage/CursorConvert.h"

#include "storage/Error.h"
#include "storage/Filter.h"
#include "storage/FilterDateText.h"
#include "storage/ValueDate.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tome {

namespace {

constexpr double kMsPerDay = static_cast<double>(kMillisecondsPerDay);

// Every byte up to and including space counts as blank, so tabs, newlines and other control bytes
// are trimmed too.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

[[noreturn]] void invalid(std::string_view text, const char* what)
{
    throw Error("'" + std::string(text) + "' is not a valid " + what);
}

std::int64_t parseInteger(std::string_view text)
{
    const std::string_view t = trimmed(text);
    // Blank or empty text reads as 0 rather than raising an error.
    if (t.empty())
        return 0;
    std::string_view digits = t;
    // from_chars accepts a leading minus but not a plus, so one plus is removed here; out-of-range
    // digits set an error code, trailing characters leave `end` short, and both raise the integer
    // message.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size())
        invalid(text, "integer value");
    return v;
}

double parseDouble(std::string_view text, const Locale& locale)
{
    const std::string_view t = trimmed(text);
    if (t.empty())
        return 0;
    // The copy is rewritten in C form: the locale's separator becomes a point and any literal
    // point becomes a comma, which from_chars rejects, so with a comma separator "3,5" reads as
    // 3.5 and "3.5" is invalid.
    std::string copy(t);
    for (char& c : copy) {
        if (c == locale.decimalSeparator)
            c = '.';
        else if (c == '.')
            c = ',';   // a point that is not the separator makes the text invalid
    }
    std::string_view digits = copy;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Infinite and NaN results are refused as well, so no such value comes out of text.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v))
        invalid(text, "floating point value");
    return v;
}

// "True" / "False" or any non-empty beginning of them, ignoring case; an empty text is false.
bool parseBoolean(std::string_view text)
{
    const std::string_view t = trimmed(text);
    if (t.empty())
        return false;
    // Each test compares against the same-length start of the word: "f", "FAL" and "false" are
    // false, "t" and "TRUE" are true, and "yes" or "falsey" raise the boolean message.
    if (t.size() <= 5 && equalsIgnoringCase(t, std::string_view("False").substr(0, t.size())))
        return false;
    if (t.size() <= 4 && equalsIgnoringCase(t, std::string_view("True").substr(0, t.size())))
        return true;
    invalid(text, "boolean value");
}

std::int32_t currentYear()
{
    const auto split = splitDateTime(currentDateTimeStamp());
    // When the current stamp cannot be split, 2000 is used instead.
    if (!split)
        return 2000;
    const auto date = dateFromDayNumber(split->dayNumber);
    return date ? date->year : 2000;
}

std::string formatDouble(double v)
{
    char buffer[64];
    // %.15g keeps at most 15 significant digits, so 0.1 prints as "0.1".
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

std::string two(int v)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    return buffer;
}

std::string formatDate(std::int64_t dayNumber, const Locale& locale)
{
    const auto d = dateFromDayNumber(dayNumber);
    if (!d)
        return {};
    const std::string sep(1, locale.dateSeparator);
    const std::string y = std::to_string(d->year), m = std::to_string(d->month), day = std::to_string(d->day);
    // Month and day are printed without padding, and any order not named here falls through to
    // month-day-year.
    switch (locale.dateOrder) {
    case DateOrder::DayMonthYear: return day + sep + m + sep + y;
    case DateOrder::YearMonthDay: return y + sep + m + sep + day;
    case DateOrder::MonthDayYear: break;
    }
    return m + sep + day + sep + y;
}

std::string formatTime(std::int64_t milliseconds, const Locale& locale)
{
    const CivilTime t = timeFromMilliseconds(milliseconds);
    const std::string sep(1, locale.timeSeparator);
    // Only the hour is unpadded: 9 hours, 5 minutes and 3 seconds with ':' print "9:05:03".
    return std::to_string(t.hour) + sep + two(t.minute) + sep + two(t.second);
}

// Date, time and date-time values as one stamp (a time lies on the zero date).
double stampOf(const Value& v)
{
    switch (v.type()) {
    case FieldType::Date: return static_cast<double>(v.asInteger()) * kMsPerDay;
    // A time is placed on the epoch day, the day that date-time number 0 names, so a time
    // converted to a date-time keeps only its time of day.
    case FieldType::Time: return static_cast<double>(kDateTimeNumberEpochDay) * kMsPerDay + static_cast<double>(v.asInteger());
    case FieldType::DateTime: return v.asReal();
    default: break;
    }
    return stampFromDateTimeNumber(v.asReal());
}

Value fromStamp(double stamp, FieldType type)
{
    // A stamp that cannot be split yields day 0, midnight, or a date-time stamp of 0.
    const auto split = splitDateTime(stamp);
    const std::int32_t day = split ? split->dayNumber : 0;
    const std::int32_t ms = split ? split->milliseconds : 0;
    switch (type) {
    case FieldType::Date: return Value::date(day);
    case FieldType::Time: return Value::time(ms);
    default: break;
    }
    return Value::dateTime(split ? stamp : 0);
}

} // namespace

double dateTimeNumberFromDay(std::int64_t dayNumber)
{
    return static_cast<double>(dayNumber - kDateTimeNumberEpochDay);
}

double dateTimeNumberFromStamp(double stamp)
{
    const auto split = splitDateTime(stamp);
    if (!split)
        return 0;
    const double days = dateTimeNumberFromDay(split->dayNumber);
    const double fraction = static_cast<double>(split->milliseconds) / kMsPerDay;
    // Before the epoch the fraction is subtracted, which keeps the time as a positive fraction:
    // day -1 at 06:00 gives -1 - 0.25 = -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

double stampFromDateTimeNumber(double number)
{
    // Non-finite numbers and magnitudes above 4.0e6 map to stamp 0.
    if (!std::isfinite(number) || std::fabs(number) > 4.0e6)
        return 0;
    std::int64_t days = static_cast<std::int64_t>(std::trunc(number));
    // The time comes from the absolute fraction, matching the sign rule of
    // dateTimeNumberFromStamp, so -1.25 gives days -1 and 21,600,000 ms. Rounding can reach a full
    // day: 0.9999999999 rounds to 86,400,000 ms, which carries into the next day.
    std::int64_t ms = std::llround(std::fabs(number - static_cast<double>(days)) * kMsPerDay);
    if (ms >= kMillisecondsPerDay) {
        ms -= kMillisecondsPerDay;
        ++days;
    }
    return static_cast<double>(days + kDateTimeNumberEpochDay) * kMsPerDay + static_cast<double>(ms);
}

Value valueFromDateTime(double number, FieldType type)
{
    return fromStamp(stampFromDateTimeNumber(number), type);
}

Value convertValue(const Value& value, FieldType type, const Locale& locale)
{
    const FieldType from = value.type();
    // Equal types return the input as it is.
    if (from == type)
        return value;
    // A typeless value becomes the zero of the target: empty text or blob, 0.0, date-time stamp 0,
    // or integer 0 of the target type for every remaining kind, booleans, dates and times
    // included.
    if (from == FieldType::Unknown) {
        if (isTextType(type))
            return Value::text("", type);
        if (isBlobType(type))
            return Value::blob("", type);
        if (isFloatType(type))
            return Value::real(0, type);
        if (type == FieldType::DateTime)
            return Value::dateTime(0);
        return Value::integer(0, type);
    }
    // Text and blob targets are tested first, so every source, dates included, reaches them
    // through valueAsString; a blob made from text-like data keeps its bytes.
    if (isTextType(type))
        return Value::text(valueAsString(value, locale), type);
    if (isBlobType(type))
        return Value::blob(isTextLikeType(from) ? value.bytes() : valueAsString(value, locale), type);
    if (isIntegerType(type))
        return Value::integer(valueAsInteger(value, locale), type);
    if (type == FieldType::Boolean)
        return Value::boolean(valueAsBoolean(value));
    if (isFloatType(type))
        return Value::real(valueAsDouble(value, locale), type);
    if (isDateTimeType(type)) {
        if (isDateTimeType(from))
            return fromStamp(stampOf(value), type);
        if (isTextLikeType(from)) {
            // Text is parsed with the locale and the year from currentYear, and text that does not
            // parse raises the date-and-time message.
            const auto split = parseDateText(value.bytes(), locale, currentYear());
            if (!split)
                invalid(value.bytes(), "date and time");
            return fromStamp(static_cast<double>(split->dayNumber) * kMsPerDay + split->milliseconds, type);
        }
        // Numbers and booleans are read as date-time numbers through valueAsDouble.
        return valueFromDateTime(valueAsDouble(value, locale), type);
    }
    // Targets outside the handled kinds return the input unchanged.
    return value;
}

std::int64_t valueAsInteger(const Value& value, const Locale& locale)
{
    const FieldType t = value.type();
    if (isTextLikeType(t))
        return parseInteger(value.bytes());
    if (isFloatType(t) || t == FieldType::DateTime) {
        // A DateTime is read through its date-time number before rounding to the nearest whole
        // number. Magnitudes beyond 9.0e18, which could overflow 64 bits after rounding, raise the
        // integer message.
        const double v = t == FieldType::DateTime ? dateTimeNumberFromStamp(value.asReal()) : value.asReal();
        if (!std::isfinite(v) || std::fabs(v) > 9.0e18)
            invalid(valueAsString(value, locale), "integer value");
        return std::llround(v);
    }
    if (t == FieldType::Date)
        return static_cast<std::int64_t>(dateTimeNumberFromDay(value.asInteger()));
    return value.asInteger();
}

double valueAsDouble(const Value& value, const Locale& locale)
{
    const FieldType t = value.type();
    if (isTextLikeType(t))
        return parseDouble(value.bytes(), locale);
    if (isFloatType(t))
        return value.asReal();
    if (t == FieldType::Date)
        return dateTimeNumberFromDay(value.asInteger());
    if (t == FieldType::Time)
        return static_cast<double>(value.asInteger()) / kMsPerDay;
    if (t == FieldType::DateTime)
        return dateTimeNumberFromStamp(value.asReal());
    return static_cast<double>(value.asInteger());
}

bool valueAsBoolean(const Value& value)
{
    const FieldType t = value.type();
    if (isTextLikeType(t))
        return parseBoolean(value.bytes());
    if (isFloatType(t) || t == FieldType::DateTime)
        return value.asReal() != 0;
    return value.asInteger() != 0;
}

double valueAsDateTime(const Value& value, std::int32_t todayDay, const Locale& locale)
{
    switch (value.type()) {
    case FieldType::Date: return dateTimeNumberFromDay(value.asInteger());
    // A time has no day of its own, so the caller's `todayDay` supplies one.
    case FieldType::Time: return dateTimeNumberFromDay(todayDay) + static_cast<double>(value.asInteger()) / kMsPerDay;
    case FieldType::DateTime: return dateTimeNumberFromStamp(value.asReal());
    default: break;
    }
    if (isTextLikeType(value.type())) {
        // Text is first converted to a DateTime with the same parsing as convertValue, so bad text
        // raises the same message.
        const Value converted = convertValue(value, FieldType::DateTime, locale);
        return dateTimeNumberFromStamp(converted.asReal());
    }
    return valueAsDouble(value, locale);
}

std::string valueAsString(const Value& value, const Locale& locale)
{
    const FieldType t = value.type();
    if (isTextLikeType(t))
        return value.bytes();
    if (t == FieldType::Boolean)
        return value.asBoolean() ? "True" : "False";
    if (isFloatType(t))
        return formatDouble(value.asReal());
    if (t == FieldType::Date)
        return formatDate(value.asInteger(), locale);
    if (t == FieldType::Time)
        return formatTime(value.asInteger(), locale);
    if (t == FieldType::DateTime) {
        const auto split = splitDateTime(value.asReal());
        if (!split)
            return {};
        std::string out = formatDate(split->dayNumber, locale);
        // A date-time at midnight prints as the date alone; any other appends a space and the
        // time.
        if (split->milliseconds != 0) {
            out += ' ';
            out += formatTime(split->milliseconds, locale);
        }
        return out;
    }
    if (t == FieldType::Unknown)
        return {};
    // Integer kinds, and any type not named above, print their integer in decimal.
    return std::to_string(value.asInteger());
}

} // namespace tome
