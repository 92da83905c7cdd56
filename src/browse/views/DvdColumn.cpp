/*
 * Holds one constant table describing every DvdColumn and looks entries up in it. info() indexes
 * the table directly by the enumeration value, and caption, name and alignRight read fields of
 * that entry. fromName searches the table by its kept name, for column choices saved as text.
 */
#include "browse/views/DvdColumn.h"

namespace shelfwise::dvdcolumns {

namespace {

using K = DvdSortKind;
using C = DvdColumn;

// Rows must stay in enumeration order. Number and Day columns sort by the value each DvdTableRow
// carries, and Text columns by collated text.
constexpr std::array<DvdColumnInfo, kDvdColumnCount> kColumns = {{
    {C::Title, "TITLE", "Title", K::Text, 260, true},
    {C::Year, "YEAR", "Year", K::Number, 60, true},
    {C::Genres, "GENRES", "Genres", K::Text, 180, true},
    {C::Rating, "RATING", "Rating", K::Text, 60, true},
    {C::Runtime, "RUNTIME", "Runtime", K::Number, 70, true},
    {C::Discs, "DISCS", "Discs", K::Number, 50, true},
    {C::PurchaseDate, "PURCHASE_DATE", "Purchased", K::Day, 90, true},
    {C::PurchasePrice, "PURCHASE_PRICE", "Price", K::Number, 90, true},
    {C::LoanedTo, "LOANED_TO", "Loaned To", K::Text, 120, true},
    {C::SortTitle, "SORT_TITLE", "Sort Title", K::Text, 200, false},
    {C::ReleaseDate, "RELEASE_DATE", "Released", K::Text, 90, false},
    {C::Studios, "STUDIOS", "Studios", K::Text, 160, false},
    {C::Format, "FORMAT", "Format", K::Text, 60, false},
    {C::Region, "REGION", "Region", K::Text, 60, false},
    {C::Edition, "EDITION", "Edition", K::Text, 140, false},
    {C::Case, "CASE", "Case", K::Text, 90, false},
    {C::Country, "COUNTRY", "Country", K::Text, 110, false},
    {C::Distributor, "DISTRIBUTOR", "Distributor", K::Text, 150, false},
    {C::Store, "STORE", "Store", K::Text, 130, false},
    {C::RetailPrice, "RRP", "Retail Price", K::Number, 90, false},
    {C::Review, "REVIEW", "Review", K::Number, 60, false},
    {C::Barcode, "BARCODE", "Barcode", K::Text, 120, false},
    {C::LastUpdated, "LAST_UPDATED", "Last Updated", K::Day, 100, false},
}};

// Checks every entry at compile time: entry i must describe column i, which is what lets info()
// index without searching, so a misplaced row fails the build.
static_assert([] {
    for (int i = 0; i < kDvdColumnCount; ++i)
        if (static_cast<int>(kColumns[static_cast<std::size_t>(i)].column) != i)
            return false;
    return true;
}(), "the column table follows the enumeration");

} // namespace

const std::array<DvdColumnInfo, kDvdColumnCount>& all() { return kColumns; }

const DvdColumnInfo& info(DvdColumn column) { return kColumns[static_cast<std::size_t>(index(column))]; }

QString caption(DvdColumn column) { return QString::fromUtf8(info(column).caption); }

QString name(DvdColumn column) { return QString::fromLatin1(info(column).name); }

// A linear search over all entries that ignores surrounding spaces and case, so " title" finds
// Title.
std::optional<DvdColumn> fromName(const QString& name)
{
    const QString wanted = name.trimmed();
    for (const DvdColumnInfo& c : kColumns)
        if (wanted.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.column;
    return std::nullopt;
}

// True for Number and Day columns; only Text columns align left.
bool alignRight(DvdColumn column) { return info(column).sort != DvdSortKind::Text; }

} // namespace shelfwise::dvdcolumns
