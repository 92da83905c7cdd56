// ColumnSet: which columns the column view shows, in which order, how wide, and the column it is
// sorted by; kept in ui.ini, section "ColumnView":
//
//   Columns=TITLE,YEAR,GENRES        the shown columns, left to right, by their ui.ini names
//   Width_TITLE=260                  one width per column the user has seen (hidden ones keep theirs)
//   SortColumn=YEAR                  the sort column and direction
//   SortAscending=1
//
// Reading is forgiving: unknown names and repeats in Columns are skipped, a list that names no
// column at all gives the default set, widths outside 16..2000 pixels and unknown sort columns give
// their defaults. At least one column is always shown.
#pragma once

#include "browse/views/DvdColumn.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace shelfwise {

class IniFile;

class ColumnSet {
public:
    static constexpr int kMinWidth = 16;
    static constexpr int kMaxWidth = 2000;

    // The columns a new profile shows, in the enumeration's order, with default widths, by title.
    ColumnSet();

    const std::vector<DvdColumn>& shown() const { return m_shown; }
    int count() const { return static_cast<int>(m_shown.size()); }
    DvdColumn at(int position) const { return m_shown.at(static_cast<std::size_t>(position)); }
    // Position among the shown columns; -1 when hidden.
    int positionOf(DvdColumn column) const;
    bool isShown(DvdColumn column) const { return positionOf(column) >= 0; }

    // Shows `column` at `position` (clamped; the end when -1). No change when already shown.
    void show(DvdColumn column, int position = -1);
    // Hides `column`; refused (false) for the last shown column.
    bool hide(DvdColumn column);
    // Moves the column at `from` to `to` (both positions among the shown columns).
    void move(int from, int to);
    // Replaces the shown columns; an empty list is refused (false, no change); repeats are dropped.
    bool setShown(const std::vector<DvdColumn>& columns);

    int width(DvdColumn column) const { return m_widths[static_cast<std::size_t>(dvdcolumns::index(column))]; }
    void setWidth(DvdColumn column, int width);

    DvdColumn sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSort(DvdColumn column, Qt::SortOrder order)
    {
        m_sortColumn = column;
        m_sortOrder = order;
    }

    static const QString& section();
    static ColumnSet read(const IniFile& ini);
    void write(IniFile& ini) const;
    // Through the file at `path` ("" = nothing kept: defaults, and nothing written).
    static ColumnSet load(const QString& path);
    bool save(const QString& path) const;

    bool operator==(const ColumnSet&) const = default;

private:
    std::vector<DvdColumn> m_shown;
    std::array<int, kDvdColumnCount> m_widths{};
    DvdColumn m_sortColumn = DvdColumn::Title;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace shelfwise
