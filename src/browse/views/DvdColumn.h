// DvdColumn: the columns the column view can show, and what each one is.
//
// Every column has a name kept in ui.ini (never changed once released: a user's saved choice names
// columns by it), a caption, the kind of value it sorts by, a default width and whether a new
// profile shows it. The order of the enumeration is the order the column picker lists hidden
// columns in.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace shelfwise {

enum class DvdColumn {
    Title,
    Year,
    Genres,
    Rating,
    Runtime,
    Discs,
    PurchaseDate,
    PurchasePrice,
    LoanedTo,
    SortTitle,
    ReleaseDate,
    Studios,
    Format,
    Region,
    Edition,
    Case,
    Country,
    Distributor,
    Store,
    RetailPrice,
    Review,
    Barcode,
    LastUpdated,
};

inline constexpr int kDvdColumnCount = static_cast<int>(DvdColumn::LastUpdated) + 1;

// How a column's values order: texts by the locale's collation ignoring case, numbers (and money by
// its value in the local currency) and dates by value. Empty values sort after every value in both
// directions.
enum class DvdSortKind { Text, Number, Day };

struct DvdColumnInfo {
    DvdColumn column;
    const char* name;      // as kept in ui.ini
    const char* caption;   // the header text
    DvdSortKind sort;
    int defaultWidth;
    bool shownByDefault;
};

namespace dvdcolumns {

const std::array<DvdColumnInfo, kDvdColumnCount>& all();
const DvdColumnInfo& info(DvdColumn column);
inline int index(DvdColumn column) { return static_cast<int>(column); }
QString caption(DvdColumn column);
QString name(DvdColumn column);
// The column kept under `name` (compared ignoring case); nothing for an unknown name.
std::optional<DvdColumn> fromName(const QString& name);
// Numbers and dates line up on the right.
bool alignRight(DvdColumn column);

} // namespace dvdcolumns
} // namespace shelfwise
