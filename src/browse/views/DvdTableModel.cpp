/*
 * Keeps the rows, a sorter built over them, the column set and an optional filter of DVD ids, and
 * derives from them the list of rows the view sees. setRows and setShownDvds each rebuild the
 * shown flags (markShown) and then the listed order (arrange) inside a model reset. sort reorders
 * through a layout change so persistent indexes follow their DVDs. m_listed maps a model row to a
 * row index and m_modelRow maps back, so arrange rebuilds both together.
 */
#include "browse/views/DvdTableModel.h"

#include <QSet>

namespace shelfwise {

DvdTableModel::DvdTableModel(QObject* parent) : QAbstractTableModel(parent) {}

DvdTableModel::~DvdTableModel() = default;

void DvdTableModel::setRows(std::vector<DvdTableRow> rows)
{
    beginResetModel();
    // The sorter is built over m_rows and caches ranks for them, so it is dropped before the rows
    // are replaced and made again for the new ones. It uses the locale last given to
    // setCollationLocale.
    m_sorter.reset();
    m_rows = std::move(rows);
    m_sorter = std::make_unique<DvdTableSorter>(m_rows, m_locale);
    m_indexOfDvd.clear();
    m_indexOfDvd.reserve(static_cast<qsizetype>(m_rows.size()));
    // With a repeated DVD_ID the later row wins the lookup.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_indexOfDvd.insert(m_rows[i].dvdId, static_cast<int>(i));
    markShown();
    arrange();
    endResetModel();
}

void DvdTableModel::setShownDvds(std::optional<std::vector<int>> dvdIds)
{
    beginResetModel();
    // Building a set drops repeated ids; ids of DVDs not in the rows are ignored by markShown.
    if (dvdIds)
        m_shownDvds = QSet<int>(dvdIds->begin(), dvdIds->end());
    else
        m_shownDvds.reset();
    markShown();
    arrange();
    endResetModel();
}

void DvdTableModel::setColumns(const ColumnSet& columns)
{
    const bool sortChanged =
        columns.sortColumn() != m_columns.sortColumn() || columns.sortOrder() != m_columns.sortOrder();
    // A change of shown columns changes the column count, which needs a reset. A sort-only change
    // goes through sort() as a layout change, so selections stay on their DVDs.
    if (columns.shown() != m_columns.shown()) {
        beginResetModel();
        m_columns = columns;
        if (sortChanged)
            arrange();
        endResetModel();
        return;
    }
    m_columns = columns;
    if (sortChanged)
        sort(m_columns.positionOf(columns.sortColumn()), columns.sortOrder());
}

void DvdTableModel::markShown()
{
    // With no filter every row is shown; with one, only rows whose DVD_ID is in the filter.
    m_isShown.assign(m_rows.size(), m_shownDvds ? 0 : 1);
    if (m_shownDvds)
        for (int id : *m_shownDvds)
            if (const auto it = m_indexOfDvd.constFind(id); it != m_indexOfDvd.cend())
                m_isShown[static_cast<std::size_t>(*it)] = 1;
}

void DvdTableModel::arrange()
{
    m_listed.clear();
    m_modelRow.assign(m_rows.size(), -1);
    // Before the first setRows there is no sorter, and the view lists nothing.
    if (!m_sorter)
        return;
    m_listed = m_sorter->order(m_columns.sortColumn(), m_columns.sortOrder());
    if (m_shownDvds)
        std::erase_if(m_listed, [this](int i) { return !m_isShown[static_cast<std::size_t>(i)]; });
    for (std::size_t r = 0; r < m_listed.size(); ++r)
        m_modelRow[static_cast<std::size_t>(m_listed[r])] = static_cast<int>(r);
}

int DvdTableModel::rowOfDvd(int dvdId) const
{
    const auto it = m_indexOfDvd.constFind(dvdId);
    // Gives -1 both for a DVD not in the rows and for one filtered out.
    return it == m_indexOfDvd.cend() ? -1 : m_modelRow[static_cast<std::size_t>(*it)];
}

int DvdTableModel::dvdAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_listed.size()))
        return -1;
    return m_rows[static_cast<std::size_t>(m_listed[static_cast<std::size_t>(row)])].dvdId;
}

int DvdTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_listed.size());
}

int DvdTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns.count(); }

QVariant DvdTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_listed.size()) || index.column() >= m_columns.count())
        return {};
    const DvdTableRow& row = m_rows[static_cast<std::size_t>(m_listed[static_cast<std::size_t>(index.row())])];
    const DvdColumn column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    // The tooltip repeats the cell text, so a cut-off cell can still be read.
    case Qt::ToolTipRole: return row.textOf(column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(
            (dvdcolumns::alignRight(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case DvdIdRole: return row.dvdId;
    default: return {};
    }
}

QVariant DvdTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.count())
        return {};
    if (role == Qt::DisplayRole)
        return dvdcolumns::caption(m_columns.at(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((dvdcolumns::alignRight(m_columns.at(section)) ? Qt::AlignRight : Qt::AlignLeft)
                          | Qt::AlignVCenter));
    return {};
}

void DvdTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.count())
        return;
    // Records the DVD under each persistent index before rearranging, then points the index at
    // that DVD's new row. A DVD no longer listed gets an invalid index.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> dvds;
    dvds.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before)
        dvds.push_back(dvdAt(i.row()));
    m_columns.setSort(m_columns.at(column), order);
    arrange();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int row = rowOfDvd(dvds[static_cast<std::size_t>(k)]);
        after << (row < 0 ? QModelIndex() : index(row, before[k].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace shelfwise
