/*
 * Holds the ordered list of shown columns, a width for every column indexed by its enumeration
 * index, and the sort column and order, and moves them to and from the ColumnView section of an
 * IniFile. Each mutator checks its input and leaves the set unchanged on bad positions, and hide
 * and setShown never empty the list. read starts from the defaults and overrides only values that
 * parse and fit. save loads the existing file first and writes this section into it.
 */
#include "browse/views/ColumnSet.h"

#include "program/IniFile.h"

#include <algorithm>

namespace shelfwise {

namespace {

// E.g. "Width_" followed by the column's ui.ini name.
QString widthKey(DvdColumn column) { return QStringLiteral("Width_") + dvdcolumns::name(column); }

} // namespace

ColumnSet::ColumnSet()
{
    for (const DvdColumnInfo& c : dvdcolumns::all()) {
        if (c.shownByDefault)
            m_shown.push_back(c.column);
        // Every column gets a width, shown or not, so a hidden column already has one when it is
        // shown later.
        m_widths[static_cast<std::size_t>(dvdcolumns::index(c.column))] = c.defaultWidth;
    }
}

int ColumnSet::positionOf(DvdColumn column) const
{
    const auto it = std::find(m_shown.begin(), m_shown.end(), column);
    return it == m_shown.end() ? -1 : static_cast<int>(it - m_shown.begin());
}

void ColumnSet::show(DvdColumn column, int position)
{
    if (isShown(column))
        return;
    // Out-of-range positions, including the default -1, append; e.g. with 3 shown, position 7
    // becomes 3.
    if (position < 0 || position > count())
        position = count();
    m_shown.insert(m_shown.begin() + position, column);
}

bool ColumnSet::hide(DvdColumn column)
{
    const int at = positionOf(column);
    // A column that is not shown is already hidden: success with no change.
    if (at < 0)
        return true;
    if (count() == 1)
        return false;
    m_shown.erase(m_shown.begin() + at);
    return true;
}

void ColumnSet::move(int from, int to)
{
    // Erasing and then inserting at `to` leaves the column at index `to` of the final list; e.g.
    // [A,B,C] with move(0,2) gives [B,C,A].
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    const DvdColumn c = at(from);
    m_shown.erase(m_shown.begin() + from);
    m_shown.insert(m_shown.begin() + to, c);
}

bool ColumnSet::setShown(const std::vector<DvdColumn>& columns)
{
    std::vector<DvdColumn> out;
    // The first occurrence wins; e.g. [A,B,A] gives [A,B].
    for (DvdColumn c : columns)
        if (std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    if (out.empty())
        return false;
    m_shown = std::move(out);
    return true;
}

void ColumnSet::setWidth(DvdColumn column, int width)
{
    // Clamped, not refused: 5 becomes 16 and 5000 becomes 2000.
    m_widths[static_cast<std::size_t>(dvdcolumns::index(column))] = std::clamp(width, kMinWidth, kMaxWidth);
}

const QString& ColumnSet::section()
{
    static const QString name = QStringLiteral("ColumnView");
    return name;
}

ColumnSet ColumnSet::read(const IniFile& ini)
{
    ColumnSet set;
    const QString& s = section();
    if (const std::optional<QString> list = ini.value(s, QStringLiteral("Columns"))) {
        std::vector<DvdColumn> columns;
        for (const QString& name : list->split(QLatin1Char(',')))
            if (const std::optional<DvdColumn> c = dvdcolumns::fromName(name))
                columns.push_back(*c);
        set.setShown(columns);   // none known: the defaults stay
    }
    for (const DvdColumnInfo& c : dvdcolumns::all()) {
        const int w = ini.readInt(s, widthKey(c.column), c.defaultWidth);
        // Checked before setWidth, which would clamp: an out-of-range stored width such as 5000
        // keeps the default instead of becoming 2000.
        if (w >= kMinWidth && w <= kMaxWidth)
            set.setWidth(c.column, w);
    }
    // An empty or unknown name leaves the default Title.
    if (const std::optional<DvdColumn> c = dvdcolumns::fromName(ini.readString(s, QStringLiteral("SortColumn"))))
        set.m_sortColumn = *c;
    // A missing key reads as ascending.
    set.m_sortOrder =
        ini.readBool(s, QStringLiteral("SortAscending"), true) ? Qt::AscendingOrder : Qt::DescendingOrder;
    return set;
}

void ColumnSet::write(IniFile& ini) const
{
    const QString& s = section();
    QStringList names;
    for (DvdColumn c : m_shown)
        names << dvdcolumns::name(c);
    ini.writeString(s, QStringLiteral("Columns"), names.join(QLatin1Char(',')));
    for (const DvdColumnInfo& c : dvdcolumns::all())
        ini.writeInt(s, widthKey(c.column), width(c.column));
    ini.writeString(s, QStringLiteral("SortColumn"), dvdcolumns::name(m_sortColumn));
    ini.writeBool(s, QStringLiteral("SortAscending"), m_sortOrder == Qt::AscendingOrder);
}

ColumnSet ColumnSet::load(const QString& path)
{
    if (path.isEmpty())
        return {};
    return read(IniFile::load(path));
}

bool ColumnSet::save(const QString& path) const
{
    // No path means nothing is kept; this counts as success.
    if (path.isEmpty())
        return true;
    // The existing file is loaded first, so anything outside the keys written here is written back
    // as it was.
    IniFile ini = IniFile::load(path);
    write(ini);
    return ini.save(path, true);
}

} // namespace shelfwise
