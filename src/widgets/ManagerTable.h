// ManagerTable: the list of a manager window (the Loan Manager, the Purchase Manager) and the
// pieces those windows share.
//
// The list is a read-only table view over a sorting proxy that sorts on the model's raw-value
// role, one whole row selected at a time, without row numbers. A click on a column header sorts by
// that column, a second click on the same column reverses the order, and such a sort clears the
// selection (the rows moved under it), so the window's commands wait for a new click.
// selectionChanged is emitted whenever the selected row may have changed.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QAbstractItemModel;
class QSortFilterProxyModel;
class QTableView;
class QToolBar;
class QWidget;

namespace shelfwise {

class UiServices;

class ManagerTable : public QObject {
    Q_OBJECT
public:
    // The view is a child of `window`, named `objectName`; its proxy sorts `model` by `sortRole`.
    ManagerTable(QAbstractItemModel* model, int sortRole, const QString& objectName, QWidget* window);

    QTableView* view() const { return m_view; }
    QSortFilterProxyModel* proxy() const { return m_proxy; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Sorts by `column` in `order` and shows it in the header; the selection stays.
    void applySort(int column, Qt::SortOrder order);
    // A click on a column header.
    void sortByColumn(int column);
    // The model row of the selected row; -1 without a selection.
    int selectedSourceRow() const;

    // A manager's toolbar: text beside the icons.
    static QToolBar* newToolBar(QWidget* window);
    // The toolbar's last two commands: `exitText` closes the window (reject), Help opens `helpTopic`,
    // which F1 anywhere in the window opens too.
    static void addExitAndHelp(QToolBar* bar, QWidget* window, UiServices& ui, const QString& exitText,
                               const QString& exitTip, const QString& helpTopic);
    // Notes as markup for the notes label: escaped, each line break of any kind a <BR>.
    static QString notesMarkup(const QString& notes);
    // The available size of the primary screen (1024 x 768 without one), for a window's first size.
    static QSize screenSize();

signals:
    void selectionChanged();

private:
    QSortFilterProxyModel* m_proxy = nullptr;
    QTableView* m_view = nullptr;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace shelfwise
