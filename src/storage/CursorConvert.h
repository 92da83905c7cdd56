// Conversions between the values a cursor's caller hands in or asks for and the values a field
// holds.
//
// A field holds a Value of its own type in the engine's form (see Value.h). Callers work with
// integers, texts, truth values, floating-point numbers and date-time numbers; the date-time number
// is the program-facing form of dates and times: days since 1899-12-30 with the time of day as
// fraction (a negative number keeps its time as a positive fraction: -1.25 is 1899-12-29 06:00).
//
// Conversions that cannot be made raise tome::Error with the data-access layer's messages:
// "'%s' is not a valid integer value", "'%s' is not a valid floating point value",
// "'%s' is not a valid boolean value", "'%s' is not a valid date and time".
#pragma once

#include "storage/FieldType.h"
#include "storage/Locale.h"
#include "storage/Value.h"

#include <cstdint>
#include <string>

namespace tome {

// The day number of the zero date-time 1899-12-30.
constexpr std::int32_t kDateTimeNumberEpochDay = 693594;

// Date-time number of a stored date (day number), time (milliseconds, taken on `todayDay`) or
// date-time stamp (0 when the stamp cannot be converted).
double dateTimeNumberFromDay(std::int64_t dayNumber);
double dateTimeNumberFromStamp(double stamp);
// Stamp (day number * 86,400,000 + milliseconds) of a date-time number.
double stampFromDateTimeNumber(double number);

// `value` converted to a value of `type` (text cut to nothing here: the record layout cuts it).
// A value without a type (Value()) becomes the zero value of `type`.
Value convertValue(const Value& value, FieldType type, const Locale& locale);

// Reading a value as the caller's kinds.
std::int64_t valueAsInteger(const Value& value, const Locale& locale);
double valueAsDouble(const Value& value, const Locale& locale);
bool valueAsBoolean(const Value& value);
// Dates, times (on `todayDay`) and date-times as date-time numbers; numbers as themselves.
double valueAsDateTime(const Value& value, std::int32_t todayDay, const Locale& locale);
// Text as stored; numbers in decimal; booleans "True" / "False"; dates and times in the locale's
// short formats.
std::string valueAsString(const Value& value, const Locale& locale);

// The value of `type` holding a date-time number.
Value valueFromDateTime(double number, FieldType type);

} // namespace tome
