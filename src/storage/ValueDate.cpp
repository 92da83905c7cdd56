/*
 * Converts between civil dates and the engine's day numbers with Hinnant's algorithms, shifting
 * their 1970-based day counts by kUnixEpochDay, and splits times of day and date-time stamps into
 * fields.
 */
#include "storage/ValueDate.h"

#include "storage/Value.h"

#include <cmath>

namespace tome {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as months of the previous year, so a leap day falls at the end of
    // a March-based year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of that March-based year: March 1 is 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the count of days from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Check: 0001-01-01 gives -719162 + 719163 = 1.
constexpr std::int64_t kUnixEpochDay = 719163; // day number of 1970-01-01

} // namespace

// 1900 is not a leap year; 2000 is.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::int32_t dayNumberFromDate(int year, int month, int day)
{
    // No checking here: the caller passes a date isValidDate accepts.
    return static_cast<std::int32_t>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDay);
}

std::optional<CivilDate> dateFromDayNumber(std::int64_t dayNumber)
{
    if (dayNumber < 1 || dayNumber > kLastValidDay)
        return std::nullopt;
    // H. Hinnant's civil_from_days.
    const std::int64_t z = dayNumber - kUnixEpochDay + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Adding one for January and February undoes the March-based year.
    return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

CivilTime timeFromMilliseconds(std::int64_t milliseconds)
{
    // % truncates toward zero, so -1 stays -1 and the fix below makes it 86,399,999, that is
    // 23:59:59.999.
    std::int64_t ms = milliseconds % kMillisecondsPerDay;
    if (ms < 0)
        ms += kMillisecondsPerDay;
    CivilTime t;
    t.millisecond = static_cast<int>(ms % 1000);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.minute = static_cast<int>(ms / 60'000 % 60);
    t.hour = static_cast<int>(ms / 3'600'000);
    return t;
}

std::optional<SplitDateTime> splitDateTime(double stamp)
{
    if (!std::isfinite(stamp))
        return std::nullopt;
    // floor keeps the day right for any stamp, e.g. 693594 * 86,400,000 + 43,200,000 gives day
    // 693594 and noon.
    const double day = std::floor(stamp / static_cast<double>(kMillisecondsPerDay));
    if (day < 1 || day > kLastValidDay)
        return std::nullopt;
    const double rest = stamp - day * static_cast<double>(kMillisecondsPerDay);
    // Rounds to the nearest millisecond; the clamps keep rounding error near a day's edge from
    // spilling into the next day.
    auto ms = static_cast<std::int64_t>(std::floor(rest + 0.5));
    if (ms < 0)
        ms = 0;
    if (ms >= kMillisecondsPerDay)
        ms = kMillisecondsPerDay - 1;
    return SplitDateTime{static_cast<std::int32_t>(day), static_cast<std::int32_t>(ms)};
}

} // namespace tome
