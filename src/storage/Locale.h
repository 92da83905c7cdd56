// The regional settings the engine reads numbers and dates with.
//
// The engine never consults the process locale: the program fills one of these from the user's
// system settings and hands it in; tests fix it. The defaults are the United States settings.
#pragma once

#include <string>

namespace tome {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

struct Locale {
    // Decimal separator of floating-point numbers in filter texts.
    char decimalSeparator = '.';

    // The short date format: order of the three numbers and the separator between them.
    DateOrder dateOrder = DateOrder::MonthDayYear;
    char dateSeparator = '/';
    char timeSeparator = ':';

    // A year written with one or two digits is placed in the hundred years that start
    // `twoDigitYearWindow` years before the current year; 0 places it in the current century.
    int twoDigitYearWindow = 50;

    // The words marking times before and after noon (compared ignoring ASCII case). "AM" and "PM"
    // are always understood as well.
    std::string amWord = "AM";
    std::string pmWord = "PM";
};

} // namespace tome
