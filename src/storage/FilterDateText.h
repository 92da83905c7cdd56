// Reading a text constant of a filter as a date, a time or a date-time ("date texts").
//
// A date text is read first as month/day/year separated by "/", optionally followed by a time
// h[:m[:s[.ms]]] with an optional AM/PM marker; else as such a time alone (on the zero date
// 1899-12-30); else by the locale's own date order and separators. A year of one or two digits is
// placed in the locale's two-digit-year window around `currentYear`.
#pragma once

#include "storage/Locale.h"
#include "storage/ValueDate.h"

#include <optional>
#include <string_view>

namespace tome {

std::optional<SplitDateTime> parseDateText(std::string_view text, const Locale& locale, int currentYear);

} // namespace tome
