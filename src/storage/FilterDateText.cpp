/*
 * Reads a date text by trying four readings in turn and keeping the first that uses the whole
 * text. The readings are month/day/year with "/" and ":", then a time alone with ":", then the
 * locale's date order with its separators, then a time alone with the locale's time separator.
 * Each reading runs a fresh Scanner over the text, so a failed attempt leaves nothing behind.
 * Dates are checked with isValidDate and turned into a day number; times become milliseconds since
 * midnight.
 */
#include "storage/FilterDateText.h"

#include <cstdint>

namespace tome {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct Scanner {
    std::string_view s;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= s.size(); }
    void skipBlanks()
    {
        while (pos < s.size() && isBlank(s[pos]))
            ++pos;
    }
    bool accept(char c)
    {
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // A run of at most nine digits; `digits` receives its length.
    std::optional<int> number(int* digits = nullptr)
    {
        const std::size_t start = pos;
        int value = 0;
        while (pos < s.size() && isDigit(s[pos])) {
            // Nine digits keep the value below 1,000,000,000, within int; a tenth digit makes this
            // reading fail.
            if (pos - start >= 9)
                return std::nullopt;
            value = value * 10 + (s[pos] - '0');
            ++pos;
        }
        if (pos == start)
            return std::nullopt;
        if (digits)
            *digits = static_cast<int>(pos - start);
        return value;
    }
    bool acceptWordIgnoringCase(std::string_view word)
    {
        // An empty word never matches, so a locale with an empty AM or PM word still accepts the
        // plain "AM" and "PM" tried after it.
        if (word.empty() || s.size() - pos < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (upperAscii(s[pos + i]) != upperAscii(word[i]))
                return false;
        pos += word.size();
        return true;
    }
};

// A window of 0 or less puts the year in the current century: 5 in 2024 gives 2005. Otherwise
// years run from the pivot to pivot + 99. With 2024 and a window of 50, the pivot is 1974, so 80
// gives 1980, and 10 gives 1910, which is raised to 2010.
int placeTwoDigitYear(int year, const Locale& locale, int currentYear)
{
    if (locale.twoDigitYearWindow <= 0)
        return year + currentYear / 100 * 100;
    const int pivot = currentYear - locale.twoDigitYearWindow;
    year += pivot / 100 * 100;
    if (year < pivot)
        year += 100;
    return year;
}

// h[:m[:s[.ms]]] [AM|PM]; nothing when the text there is not such a time.
std::optional<std::int32_t> scanTime(Scanner& sc, char separator, const Locale& locale)
{
    const auto hour = sc.number();
    if (!hour)
        return std::nullopt;
    int minute = 0, second = 0, ms = 0;
    if (sc.accept(separator)) {
        const auto m = sc.number();
        if (!m)
            return std::nullopt;
        minute = *m;
        if (sc.accept(separator)) {
            const auto sec = sc.number();
            if (!sec)
                return std::nullopt;
            second = *sec;
            if (sc.accept('.')) {
                const auto milli = sc.number();
                if (!milli)
                    return std::nullopt;
                ms = *milli;
            }
        }
    }
    sc.skipBlanks();
    int h = *hour;
    enum { None, Am, Pm } marker = None;
    if (sc.acceptWordIgnoringCase(locale.amWord) || sc.acceptWordIgnoringCase("AM"))
        marker = Am;
    else if (sc.acceptWordIgnoringCase(locale.pmWord) || sc.acceptWordIgnoringCase("PM"))
        marker = Pm;
    // 12 AM is hour 0, 12 PM stays 12, and 1 PM becomes 13; an hour above 12 with a marker is
    // rejected.
    if (marker != None) {
        if (h > 12)
            return std::nullopt;
        if (h == 12)
            h = 0;
        if (marker == Pm)
            h += 12;
    }
    if (h > 23 || minute > 59 || second > 59 || ms > 999)
        return std::nullopt;
    // Example: 1:02:03.250 PM gives ((13*60+2)*60+3)*1000+250 = 46,923,250.
    return static_cast<std::int32_t>(((h * 60 + minute) * 60 + second) * 1000 + ms);
}

// Date in the given order and separator, optionally followed by a time; the whole text must be used.
std::optional<SplitDateTime> scanDateTime(std::string_view text, DateOrder order, char dateSep, char timeSep,
                                          const Locale& locale, int currentYear)
{
    Scanner sc{text};
    sc.skipBlanks();
    int digits[3] = {0, 0, 0};
    std::optional<int> n[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !sc.accept(dateSep))
            return std::nullopt;
        n[i] = sc.number(&digits[i]);
        if (!n[i])
            return std::nullopt;
    }
    int year, month, day, yearDigits;
    switch (order) {
    case DateOrder::MonthDayYear: month = *n[0], day = *n[1], year = *n[2], yearDigits = digits[2]; break;
    case DateOrder::DayMonthYear: day = *n[0], month = *n[1], year = *n[2], yearDigits = digits[2]; break;
    case DateOrder::YearMonthDay: year = *n[0], month = *n[1], day = *n[2], yearDigits = digits[0]; break;
    default: return std::nullopt;
    }
    // Only a year written with one or two digits is placed; "0024" keeps year 24.
    if (yearDigits <= 2)
        year = placeTwoDigitYear(year, locale, currentYear);
    if (!isValidDate(year, month, day))
        return std::nullopt;
    SplitDateTime result{dayNumberFromDate(year, month, day), 0};
    const std::size_t beforeBlanks = sc.pos;
    sc.skipBlanks();
    if (sc.atEnd())
        return result;
    // "1/2/2024x" fails here because nothing sets the "x" apart, while "1/2/2024" followed only by
    // blanks is accepted above.
    if (sc.pos == beforeBlanks)
        return std::nullopt; // the time must be set apart by a blank
    const auto ms = scanTime(sc, timeSep, locale);
    if (!ms)
        return std::nullopt;
    sc.skipBlanks();
    if (!sc.atEnd())
        return std::nullopt;
    result.milliseconds = *ms;
    return result;
}

std::optional<SplitDateTime> scanTimeAlone(std::string_view text, char timeSep, const Locale& locale)
{
    Scanner sc{text};
    sc.skipBlanks();
    const auto ms = scanTime(sc, timeSep, locale);
    if (!ms)
        return std::nullopt;
    sc.skipBlanks();
    if (!sc.atEnd())
        return std::nullopt;
    return SplitDateTime{kZeroDateDay, *ms};
}

} // namespace

std::optional<SplitDateTime> parseDateText(std::string_view text, const Locale& locale, int currentYear)
{
    // The fixed month/day/year reading comes first. Under a day-month-year locale that also uses
    // "/", "03/04/2024" is therefore read as March 4; the locale's own order is reached only when
    // this reading fails.
    if (auto r = scanDateTime(text, DateOrder::MonthDayYear, '/', ':', locale, currentYear))
        return r;
    if (auto r = scanTimeAlone(text, ':', locale))
        return r;
    if (auto r = scanDateTime(text, locale.dateOrder, locale.dateSeparator, locale.timeSeparator, locale, currentYear))
        return r;
    return scanTimeAlone(text, locale.timeSeparator, locale);
}

} // namespace tome
