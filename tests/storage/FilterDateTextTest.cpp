/*
 * Table-driven tests of parseDateText, which reads month/day/year text with an optional time, or a
 * time alone. Each text is read against the locale's two-digit-year window, with 2026 as the
 * current year. Each case gives the expected date and the milliseconds after midnight, or a year
 * of 0 when the text must be rejected. A time with no date lands on the zero date, compared with
 * kZeroDateDay.
 */
#include "storage/FilterDateText.h"

#include <gtest/gtest.h>

#include <optional>

namespace tome {
namespace {

struct DateTextCase {
    const char* text;
    int window;   // the locale's two-digit-year window
    int expectYear; // 0: not a date text
    int expectMonth = 0;
    int expectDay = 0;
    // Milliseconds after midnight of the parsed time.
    int expectMs = 0;
};

// Lets gtest print a case by its text and window in failure messages.
std::ostream& operator<<(std::ostream& os, const DateTextCase& c) { return os << c.text << " window " << c.window; }

class FilterDateTextTest : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(FilterDateTextTest, Reads)
{
    const DateTextCase& c = GetParam();
    Locale locale;
    locale.twoDigitYearWindow = c.window;
    // 2026 is the current year from which the two-digit-year window is counted.
    const auto r = parseDateText(c.text, locale, 2026);
    if (c.expectYear == 0) {
        EXPECT_FALSE(r.has_value());
        return;
    }
    ASSERT_TRUE(r.has_value());
    // A 1899-12-30 expectation stands for the zero date and is compared with kZeroDateDay instead
    // of a computed day number.
    EXPECT_EQ(r->dayNumber, c.expectYear == 1899 && c.expectMonth == 12 && c.expectDay == 30
                  ? kZeroDateDay
                  : dayNumberFromDate(c.expectYear, c.expectMonth, c.expectDay));
    EXPECT_EQ(r->milliseconds, c.expectMs);
}

// One hour and one minute, in milliseconds.
constexpr int kH = 3'600'000;
constexpr int kM = 60'000;

// "15.5" gives 15,005 ms because the digits after the point count as milliseconds. 12 AM is
// midnight and 12 PM noon, while 13 PM, 24:00 and 1:60 are rejected. A time must be set off by a
// space, and a four-digit year such as 0080 is kept as 80.
INSTANTIATE_TEST_SUITE_P(
    Texts, FilterDateTextTest,
    ::testing::Values(
        DateTextCase{"12/31/2003", 50, 2003, 12, 31}, DateTextCase{"1/2/2003", 50, 2003, 1, 2},
        DateTextCase{"02/29/2004", 50, 2004, 2, 29}, DateTextCase{"2/29/2003", 50, 0},
        DateTextCase{"13/1/2003", 50, 0}, DateTextCase{"0/1/2003", 50, 0}, DateTextCase{"1/1/0", 50, 2000, 1, 1},
        DateTextCase{"12/31/75", 50, 2075, 12, 31}, // window 1976..2075
        DateTextCase{"12/31/76", 50, 1976, 12, 31}, DateTextCase{"12/31/80", 0, 2080, 12, 31}, // current century
        DateTextCase{"12/31/0080", 50, 80, 12, 31},                                           // four digits: as is
        DateTextCase{"12/31/2003 13:30", 50, 2003, 12, 31, 13 * kH + 30 * kM},
        DateTextCase{"12/31/2003 1:30:15.5 pm", 50, 2003, 12, 31, 13 * kH + 30 * kM + 15'005},
        DateTextCase{"12/31/2003 12 AM", 50, 2003, 12, 31, 0}, DateTextCase{"12/31/2003 12 PM", 50, 2003, 12, 31, 12 * kH},
        DateTextCase{"12/31/2003 13 PM", 50, 0}, DateTextCase{"12/31/2003 24:00", 50, 0},
        DateTextCase{"12/31/2003 1:60", 50, 0}, DateTextCase{"12/31/200313:00", 50, 0},
        DateTextCase{"  12/31/2003  ", 50, 2003, 12, 31}, DateTextCase{"12/31/2003 x", 50, 0},
        DateTextCase{"13:45", 50, 1899, 12, 30, 13 * kH + 45 * kM}, DateTextCase{"1:45 PM", 50, 1899, 12, 30, 13 * kH + 45 * kM},
        DateTextCase{"", 50, 0}, DateTextCase{"12/31", 50, 0}, DateTextCase{"1/1/10000", 50, 0},
        DateTextCase{"99999999999/1/1", 50, 0}, DateTextCase{"hello", 50, 0}));

} // namespace
} // namespace tome
