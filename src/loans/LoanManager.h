// LoanManager: the modal window that lists every loan -- title, loan date, due date, borrower and
// notes, sorted by a clicked column (a second click reverses it), overdue loans in the warning
// colour -- with the notes of the selected loan below, the total in the status line, and the
// commands Edit Loan, Check In, Print, Exit and Help.
//
// Edit Loan and Check In are enabled only while a row is selected; sorting clears the selection.
// Check In asks the question of the row's kind and deletes the loan on Yes. Every change is
// reported (loanChanged, loanReturned) so the main window marks the collection modified and
// rebuilds the details it shows of that item. Window size, place, sort column and order and the
// column widths live in the section "LoanManager" of ui.ini.
#pragma once

#include "loans/LoanService.h"

#include <QDialog>

#include <functional>

class QAction;
class QSortFilterProxyModel;
class QTableView;

namespace shelfwise {

class CollectionData;
class LoanListModel;
class ManagerTable;
class MarkupLabel;
class UiServices;

class LoanManager : public QDialog {
    Q_OBJECT
public:
    // Runs the edit dialog; true when it was accepted. The default shows it modally; tests drive it.
    using DialogRunner = std::function<bool(QDialog& dialog)>;

    LoanManager(CollectionData& collection, UiServices& ui, QWidget* parent = nullptr);
    ~LoanManager() override;

    void setUiIni(const QString& path);
    void setHistoryFile(const QString& path) { m_historyFile = path; }
    void setShowLocked(bool show) { m_showLocked = show; }
    void setToday(const QDate& today) { m_today = today; }
    void setPrintHandler(std::function<void()> print) { m_print = std::move(print); }
    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }

    // Reads the loans and fills the list.
    void load();

    void editLoan();
    void checkIn();
    // A click on a column header: sort by it, reversing the order on a second click.
    void sortByColumn(int column);

    static QString totalMarkup(int count);
    static QString returnQuestion(LoanItem::Kind kind);
    static QString selectErrorText();

    // Parts, for tests.
    QTableView* view() const { return m_view; }
    LoanListModel* model() const { return m_model; }
    QSortFilterProxyModel* proxy() const;
    QAction* editAction() const { return m_edit; }
    QAction* checkInAction() const { return m_checkIn; }
    QAction* printAction() const { return m_printAction; }
    MarkupLabel* notes() const { return m_notes; }
    MarkupLabel* status() const { return m_status; }
    // The selected loan; nothing without a selection.
    const LoanEntry* selectedEntry() const;

signals:
    void loanChanged(LoanItem item);
    void loanReturned(LoanItem item);

protected:
    void done(int result) override;

private:
    void selectionChanged();
    void applySort(int column, Qt::SortOrder order);
    void updateTotal();
    void restoreLayout();
    void storeLayout() const;

    CollectionData& m_data;
    UiServices& m_ui;
    LoanService m_service;
    QString m_uiIni;
    QString m_historyFile;
    bool m_showLocked = false;
    QDate m_today = QDate::currentDate();
    std::function<void()> m_print;
    DialogRunner m_runner;
    LoanListModel* m_model = nullptr;
    ManagerTable* m_table = nullptr;
    QTableView* m_view = nullptr;
    MarkupLabel* m_notes = nullptr;
    MarkupLabel* m_status = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_checkIn = nullptr;
    QAction* m_printAction = nullptr;
};

} // namespace shelfwise
