// Calendar arithmetic on the engine's day numbers: proleptic Gregorian, 0001-01-01 is day 1,
// 1899-12-30 (the zero date-time) is day 693594, 9999-12-31 is the last valid day.
#pragma once

#include <cstdint>
#include <optional>

namespace tome {

constexpr std::int32_t kZeroDateDay = 693594;
constexpr std::int32_t kLastValidDay = 3652059;

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct CivilTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidDate(int year, int month, int day);

// The day number of a valid date (year 1 to 9999).
std::int32_t dayNumberFromDate(int year, int month, int day);

// The date of a day number, or nothing outside 1 .. kLastValidDay.
std::optional<CivilDate> dateFromDayNumber(std::int64_t dayNumber);

// Hours, minutes, seconds and milliseconds of a time of day; values outside one day are taken
// modulo one day.
CivilTime timeFromMilliseconds(std::int64_t milliseconds);

// Splits a date-time stamp (day number * 86,400,000 + milliseconds) into its day number and time of
// day; nothing when the stamp is not finite or lies outside the valid days.
struct SplitDateTime {
    std::int32_t dayNumber = 0;
    std::int32_t milliseconds = 0;
};
std::optional<SplitDateTime> splitDateTime(double stamp);

} // namespace tome
