// DvdTableModel: the column view's rows -- the DVDs read by DvdTableReader, the columns of a
// ColumnSet, sorted by DvdTableSorter and narrowed to the DVDs the browse pane shows.
//
// Roles: DisplayRole is the column's text, TextAlignmentRole puts numbers and dates on the right,
// DvdIdRole (any column) is the row's DVD_ID. sort() re-sorts in place (a layout change, so
// selections follow their DVDs) and records the sort in the column set.
#pragma once

#include "browse/views/ColumnSet.h"
#include "browse/views/DvdTableRow.h"
#include "browse/views/DvdTableSorter.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace shelfwise {

class DvdTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int DvdIdRole = Qt::UserRole + 1;

    explicit DvdTableModel(QObject* parent = nullptr);
    ~DvdTableModel() override;

    // The ICU locale texts sort by (empty: the root collation); takes effect with the next rows.
    void setCollationLocale(const QString& locale) { m_locale = locale; }
    // New rows (a collection was opened or changed); the current sort is applied.
    void setRows(std::vector<DvdTableRow> rows);
    const std::vector<DvdTableRow>& rows() const { return m_rows; }

    // Only these DVDs (by DVD_ID) are listed; nothing: all of them.
    void setShownDvds(std::optional<std::vector<int>> dvdIds);

    void setColumns(const ColumnSet& columns);
    const ColumnSet& columns() const { return m_columns; }
    DvdColumn columnAt(int column) const { return m_columns.at(column); }

    // The model row of a DVD; -1 when it is not listed.
    int rowOfDvd(int dvdId) const;
    int dvdAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // Which rows the shown DVDs are.
    void markShown();
    // The listed rows in sort order, and the DVD -> model row lookup.
    void arrange();

    std::vector<DvdTableRow> m_rows;
    std::unique_ptr<DvdTableSorter> m_sorter;
    ColumnSet m_columns;
    QString m_locale;
    std::optional<QSet<int>> m_shownDvds;
    std::vector<int> m_listed;        // indexes into m_rows, in sort order
    QHash<int, int> m_indexOfDvd;     // DVD_ID -> index into m_rows
    std::vector<char> m_isShown;      // by index into m_rows
    std::vector<int> m_modelRow;      // by index into m_rows: its model row, -1 when not listed
};

} // namespace shelfwise
