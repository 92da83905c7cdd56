/*
 * Holds the Loan Manager's rows as a vector of LoanEntry and shows them as a flat table.
 * setEntries replaces every row, while removeLoan and updateLoan change one row, which rowOf finds
 * by its loan id. data renders each cell by role: display text is formatted here, as short local
 * dates and notes on one line. kSortRole hands out case-folded texts and QDate values, so a
 * sorting proxy orders them without any formatting.
 */
#include "loans/LoanListModel.h"

#include <QLocale>

namespace shelfwise {

namespace {

// An invalid date, such as a loan without a due date, shows as an empty cell rather than as text
// from the locale.
QString shortDate(const QDate& date) { return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString(); }

// One line for a grid cell.
QString oneLine(QString text)
{
    // The pair is replaced first so that a Windows line break gives one blank, not two: "a\r\nb"
    // becomes "a b".
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

void LoanListModel::setEntries(std::vector<LoanEntry> entries)
{
    // The reset brackets the swap so that attached views and proxies drop every index into the old
    // vector.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

const LoanEntry* LoanListModel::entry(int row) const
{
    // Any row outside 0..size-1, including the -1 that rowOf returns, gives null instead of
    // indexing past the vector.
    return row >= 0 && row < static_cast<int>(m_entries.size()) ? &m_entries[static_cast<std::size_t>(row)] : nullptr;
}

int LoanListModel::rowOf(int loanId) const
{
    // A linear scan: with duplicate loan ids, the first row wins.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].loanId == loanId)
            return static_cast<int>(i);
    return -1;
}

void LoanListModel::removeLoan(int loanId)
{
    const int row = rowOf(loanId);
    if (row < 0)
        return;
    // Views must be told before the erase, while the row still exists.
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void LoanListModel::updateLoan(int loanId, const LoanDetails& details, const QDate& today)
{
    const int row = rowOf(loanId);
    if (row < 0)
        return;
    LoanEntry& e = m_entries[static_cast<std::size_t>(row)];
    e.date = details.date;
    e.name = details.name;
    e.notes = details.notes;
    e.due = details.due;
    // Only the loan's own fields change; title, item and glyph stay. Overdue is recomputed against
    // the caller's today, because the due date may have moved.
    e.overdue = LoanService::isOverdue(e.due, today);
    // One signal spans every column of the row, from the title to the notes.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int LoanListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int LoanListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LoanListModel::data(const QModelIndex& index, int role) const
{
    // An index past the rows yields an empty variant for every role.
    const LoanEntry* e = entry(index.row());
    if (!e)
        return {};
    const auto column = static_cast<Column>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case Title: return e->title;
        case LoanDate: return shortDate(e->date);
        case DueDate: return shortDate(e->due);
        case LoanedTo: return e->name;
        case Notes: return oneLine(e->notes);
        case ColumnCount: break;
        }
        break;
    case kSortRole:
        switch (column) {
        case Title: return e->title.toCaseFolded();
        case LoanDate: return e->date;
        case DueDate: return e->due;
        case LoanedTo: return e->name.toCaseFolded();
        case Notes: return e->notes.toCaseFolded();
        case ColumnCount: break;
        }
        break;
    // This is returned for any column, so a view can read the loan id from whichever cell is
    // selected.
    case kLoanIdRole: return e->loanId;
    case Qt::ForegroundRole:
        if (e->overdue)
            return warningColour();
        break;
    case Qt::ToolTipRole:
        if (e->overdue)
            return tr("Overdue since %1").arg(shortDate(e->due));
        break;
    default: break;
    }
    return {};
}

QVariant LoanListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Title: return tr("Title");
    case LoanDate: return tr("Loan date");
    case DueDate: return tr("Due date");
    case LoanedTo: return tr("Loaned to");
    case Notes: return tr("Notes");
    default: return {};
    }
}

} // namespace shelfwise
