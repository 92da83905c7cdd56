// DvdTableRow: one DVD as the column view shows it -- each column's display text and, for the
// columns that sort by value, that value -- and DvdTableReader, which reads every DVD of the open
// collection into such rows.
#pragma once

#include "browse/views/DvdColumn.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace shelfwise {

class CollectionData;

struct DvdTableRow {
    static constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

    int dvdId = -1;
    std::array<QString, kDvdColumnCount> text{};
    // Number and Day columns: the value they sort by; NaN when the DVD has none.
    std::array<double, kDvdColumnCount> value = filled();

    const QString& textOf(DvdColumn c) const { return text[static_cast<std::size_t>(dvdcolumns::index(c))]; }
    double valueOf(DvdColumn c) const { return value[static_cast<std::size_t>(dvdcolumns::index(c))]; }
    void set(DvdColumn c, QString shown, double sortValue = kNoValue)
    {
        text[static_cast<std::size_t>(dvdcolumns::index(c))] = std::move(shown);
        value[static_cast<std::size_t>(dvdcolumns::index(c))] = sortValue;
    }
    // Empty: nothing to show (a Text column) or no value (Number, Day).
    bool isEmpty(DvdColumn c) const
    {
        return dvdcolumns::info(c).sort == DvdSortKind::Text ? textOf(c).isEmpty() : std::isnan(valueOf(c));
    }

private:
    static std::array<double, kDvdColumnCount> filled()
    {
        std::array<double, kDvdColumnCount> a{};
        a.fill(kNoValue);
        return a;
    }
};

// Reads TABLE_DVD with the discs, purchases and loans of each DVD, every row once through cursors
// of its own (the shared cursors' filters and positions are untouched), in table order. What each
// column holds:
//   Year        the YEAR of the DVD's first disc (DISC_NUMBER 0, else the first disc read);
//   Runtime     the RUNTIME of all its discs added up, in minutes;
//   Format      the FORMAT of the first disc;
//   Genres ...  the list field and its item-local values, joined with ", ";
//   Purchased   the first purchase row's order date, else its receive date (only dates marked as set);
//   Price       that purchase's price as the program shows prices, sorting by its local value;
//   Loaned To   the borrower of the DVD's loan, when it is lent;
//   Review      out of 10, none for -1;
//   Retail      the DVD's RRP; a price of 0 shows (and sorts) as none.
// Engine errors are raised to the caller.
class DvdTableReader {
public:
    static std::vector<DvdTableRow> read(CollectionData& data, const QLocale& locale = QLocale());
};

} // namespace shelfwise
