// LoanListModel: the Loan Manager's rows over LoanService's list. Cells show plain text (never
// markup); kSortRole gives each cell's raw value (dates as dates, texts without case) for the
// sorting proxy; overdue rows take the warning colour.
#pragma once

#include "loans/LoanService.h"

#include <QAbstractTableModel>
#include "widgets/WarningColour.h"

#include <QColor>

#include <vector>

namespace shelfwise {

class LoanListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Title, LoanDate, DueDate, LoanedTo, Notes, ColumnCount };
    static constexpr int kSortRole = Qt::UserRole + 1;
    static constexpr int kLoanIdRole = Qt::UserRole + 2;

    explicit LoanListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setEntries(std::vector<LoanEntry> entries);
    const std::vector<LoanEntry>& entries() const { return m_entries; }
    const LoanEntry* entry(int row) const;
    // The row of a loan; -1 when it is not listed.
    int rowOf(int loanId) const;
    void removeLoan(int loanId);
    void updateLoan(int loanId, const LoanDetails& details, const QDate& today);

    // The colour overdue loans are drawn in, here and in the details header.
    static QColor warningColour() { return shelfwise::warningColour(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<LoanEntry> m_entries;
};

} // namespace shelfwise
