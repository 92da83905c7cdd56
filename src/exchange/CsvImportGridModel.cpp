/*
 * Presents a CsvTable as a flat Qt table model with four synthetic rows above the file's lines, so
 * model row r at or past kFirstDataRow maps to table row r - kFirstDataRow. Each column has a
 * target label in m_labels and an include flag in m_included; setTable sizes both to the column
 * count. Edits arrive through setData, which routes ticks to setIncluded, labels to setLabel and
 * other text to the cells. targets(), included() and hasTitle() read that state back for the grid
 * page.
 */
#include "exchange/CsvImportGridModel.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace shelfwise {

void CsvImportGridModel::setTable(CsvTable table, const QStringList& labels)
{
    beginResetModel();
    m_table = std::move(table);
    m_labels.clear();
    for (int c = 0; c < m_table.columnCount; ++c) {
        // Positions past the end of `labels`, and any label fromLabel does not accept, fall back
        // to noneLabel, so m_labels only ever holds known labels. Three saved labels for a
        // five-column file leave columns 3 and 4 at none.
        const QString label = labels.value(c);
        m_labels << (CsvImportTargets::fromLabel(label) ? label : CsvImportTargets::noneLabel());
    }
    m_included.assign(static_cast<std::size_t>(m_table.columnCount), false);
    endResetModel();
}

int CsvImportGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : kFirstDataRow + static_cast<int>(m_table.rows.size());
}

int CsvImportGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount;
}

QVariant CsvImportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    if (row == kFixedRow)
        return {};
    // The guard skips the palette when no QGuiApplication exists, returning an empty value
    // instead.
    if (row == kSeparatorRow)
        return role == Qt::BackgroundRole && qGuiApp ? QVariant(QGuiApplication::palette().button()) : QVariant();
    // Rows 1 and 2 get dark blue bold text, then continue to their own row-specific handling
    // below.
    if (row < kFirstDataRow) {
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(0, 0, 128));
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
    }
    if (row == kIncludeRow) {
        if (role == Qt::DisplayRole)
            return tr("Include");
        if (role == Qt::CheckStateRole)
            return m_included[static_cast<std::size_t>(column)] ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return Qt::AlignCenter;
        return {};
    }
    if (row == kTargetRow)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(m_labels.value(column)) : QVariant();
    // Model row 6, for example, is table row 2.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_table.cell(static_cast<std::size_t>(row - kFirstDataRow), column);
    return {};
}

bool CsvImportGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const int row = index.row();
    const int column = index.column();
    // Only the fully checked state counts as on; any other value unticks the column.
    if (row == kIncludeRow && role == Qt::CheckStateRole) {
        setIncluded(column, value.toInt() == Qt::Checked);
        return true;
    }
    if (row == kTargetRow && role == Qt::EditRole) {
        setLabel(column, value.toString());
        return true;
    }
    if (row >= kFirstDataRow && role == Qt::EditRole) {
        QStringList& cells = m_table.rows[static_cast<std::size_t>(row - kFirstDataRow)];
        // Pads short rows: editing column 4 of a two-cell row appends empty cells 2 and 3 before
        // setting cell 4.
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

Qt::ItemFlags CsvImportGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() == kFixedRow || index.row() == kSeparatorRow)
        return Qt::ItemIsEnabled;
    if (index.row() == kIncludeRow)
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void CsvImportGridModel::setLabel(int column, const QString& label)
{
    if (column < 0 || column >= m_labels.size())
        return;
    // Same normalisation as in setTable, so labels typed or saved elsewhere cannot store an
    // unknown target.
    m_labels[column] = CsvImportTargets::fromLabel(label) ? label : CsvImportTargets::noneLabel();
    emit dataChanged(index(kTargetRow, column), index(kTargetRow, column));
}

void CsvImportGridModel::setIncluded(int column, bool on)
{
    if (column < 0 || column >= static_cast<int>(m_included.size()))
        return;
    m_included[static_cast<std::size_t>(column)] = on;
    emit dataChanged(index(kIncludeRow, column), index(kIncludeRow, column));
}

void CsvImportGridModel::resetLabels()
{
    for (QString& label : m_labels)
        label = CsvImportTargets::noneLabel();
    // With no columns the range would end at column -1, so no signal is sent.
    if (!m_labels.isEmpty())
        emit dataChanged(index(kTargetRow, 0), index(kTargetRow, columnCount() - 1));
}

bool CsvImportGridModel::removeDataRow(int row)
{
    // Header rows are refused; `row` is a model row, not a table row.
    if (row < kFirstDataRow || row >= rowCount())
        return false;
    beginRemoveRows({}, row, row);
    m_table.removeRow(static_cast<std::size_t>(row - kFirstDataRow));
    endRemoveRows();
    return true;
}

bool CsvImportGridModel::hasTitle() const
{
    for (int c = 0; c < m_labels.size(); ++c)
        if (m_included[static_cast<std::size_t>(c)] && m_labels.at(c) == QLatin1String("Title"))
            return true;
    return false;
}

std::vector<CsvTarget> CsvImportGridModel::targets() const
{
    std::vector<CsvTarget> out;
    for (const QString& label : m_labels)
        out.push_back(CsvImportTargets::fromLabel(label).value_or(CsvTarget::None));
    return out;
}

} // namespace shelfwise
