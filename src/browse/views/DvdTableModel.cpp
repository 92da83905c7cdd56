#include "browse/views/DvdTableModel.h"

#include <QSet>

namespace shelfwise {

DvdTableModel::DvdTableModel(QObject* parent) : QAbstractTableModel(parent) {}

DvdTableModel::~DvdTableModel() = default;

void DvdTableModel::setRows(std::vector<DvdTableRow> rows)
{
    beginResetModel();
    m_sorter.reset();
    m_rows = std::move(rows);
    m_sorter = std::make_unique<DvdTableSorter>(m_rows);
    arrange();
    endResetModel();
}

void DvdTableModel::setShownDvds(std::optional<std::vector<int>> dvdIds)
{
    beginResetModel();
    if (dvdIds)
        m_shownDvds = QSet<int>(dvdIds->begin(), dvdIds->end());
    else
        m_shownDvds.reset();
    arrange();
    endResetModel();
}

void DvdTableModel::setColumns(const ColumnSet& columns)
{
    const bool sortChanged =
        columns.sortColumn() != m_columns.sortColumn() || columns.sortOrder() != m_columns.sortOrder();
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

void DvdTableModel::arrange()
{
    m_listed.clear();
    m_rowOfDvd.clear();
    if (!m_sorter)
        return;
    for (int i : m_sorter->order(m_columns.sortColumn(), m_columns.sortOrder())) {
        const int id = m_rows[static_cast<std::size_t>(i)].dvdId;
        if (m_shownDvds && !m_shownDvds->contains(id))
            continue;
        m_rowOfDvd.insert(id, static_cast<int>(m_listed.size()));
        m_listed.push_back(i);
    }
}

int DvdTableModel::rowOfDvd(int dvdId) const { return m_rowOfDvd.value(dvdId, -1); }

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
