// CsvImportGridModel: the column-assignment grid of the import over the file's table -- four header
// rows (a fixed empty row, the "Include" check boxes, the target labels, a thin separator the view
// draws across all columns) above the file's lines (editable cells). Nothing is copied per cell into
// item objects; the cells stay in the CsvTable.
#pragma once

#include "exchange/CsvImportTargets.h"
#include "exchange/CsvReader.h"

#include <QAbstractTableModel>

#include <vector>

namespace shelfwise {

class CsvImportGridModel : public QAbstractTableModel {
public:
    static constexpr int kFixedRow = 0;
    static constexpr int kIncludeRow = 1;
    static constexpr int kTargetRow = 2;
    static constexpr int kSeparatorRow = 3;
    static constexpr int kFirstDataRow = 4;
    static constexpr int kSeparatorHeight = 5;

    explicit CsvImportGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // A new file: every column unticked, at "<select a field>" (or at `labels` by position).
    void setTable(CsvTable table, const QStringList& labels = {});
    const CsvTable& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList labels() const { return m_labels; }
    void setLabel(int column, const QString& label);
    void setIncluded(int column, bool included);
    void resetLabels();
    // Removes the data row at model row `row`; false for a header row.
    bool removeDataRow(int row);
    // Whether a column is included and assigned to "Title".
    bool hasTitle() const;
    std::vector<CsvTarget> targets() const;
    std::vector<bool> included() const { return m_included; }

private:
    CsvTable m_table;
    QStringList m_labels;
    std::vector<bool> m_included;
};

} // namespace shelfwise
