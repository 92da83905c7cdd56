// PurchaseListModel: the Purchase Manager's list over PurchaseSummary's rows, with the seventeen
// columns of PurchaseColumn (the last eight hold ids and raw values and are hidden by the view).
// Cells show plain text, never markup; kSortRole gives each cell's raw value for the sorting proxy
// (the title by the plain title, the prices by their local values, dates as dates).
#pragma once

#include "purchases/PurchaseSummary.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <vector>

namespace shelfwise {

class PurchaseListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole + 1;
    static constexpr int kVisibleColumns = static_cast<int>(PurchaseColumn::PurchaseId);

    explicit PurchaseListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(std::vector<PurchaseListRow> rows);
    const std::vector<PurchaseListRow>& rows() const { return m_rows; }
    const PurchaseListRow* row(int index) const;
    void setPurchaseIcon(const QIcon& icon) { m_icon = icon; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<PurchaseListRow> m_rows;
    QIcon m_icon;
};

} // namespace shelfwise
