/*
 * Wraps a read-only table view over a sorting proxy and holds the shared parts of the manager
 * windows. The constructor wires header clicks to sortByColumn(), which picks the order from the
 * last sort and applies it through applySort(). It then clears the selection. selectedSourceRow()
 * maps the selection back through the proxy to a model row. The static helpers build the toolbar,
 * the Exit and Help commands, notes markup and a first window size.
 */
#include "widgets/ManagerTable.h"

#include "program/UiServices.h"
#include "widgets/HelpKey.h"
#include "widgets/MarkupParser.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>

namespace shelfwise {

ManagerTable::ManagerTable(QAbstractItemModel* model, int sortRole, const QString& objectName, QWidget* window)
    : QObject(window)
{
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(model);
    m_proxy->setSortRole(sortRole);
    m_view = new QTableView(window);
    m_view->setObjectName(objectName);
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    // Sorting is driven here rather than by the view's built-in sorting, so the stored column and
    // order always match the header.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &ManagerTable::sortByColumn);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChanged(); });
}

void ManagerTable::applySort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    m_view->horizontalHeader()->setSortIndicator(column, order);
    m_proxy->sort(column, order);
}

void ManagerTable::sortByColumn(int column)
{
    // A second click on a column sorted ascending gives descending; any other click gives
    // ascending. Column 2 clicked three times goes ascending, descending, ascending.
    const Qt::SortOrder order = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                              : Qt::AscendingOrder;
    applySort(column, order);
    m_view->clearSelection();
    // The current index is cleared too, so no row stays focused after the rows have moved.
    m_view->setCurrentIndex({});
    emit selectionChanged();
}

int ManagerTable::selectedSourceRow() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // Sorting makes view rows differ from model rows, so the proxy maps the index back; single
    // selection means the first row is the only one.
    return rows.isEmpty() ? -1 : m_proxy->mapToSource(rows.first()).row();
}

QToolBar* ManagerTable::newToolBar(QWidget* window)
{
    auto* bar = new QToolBar(window);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return bar;
}

void ManagerTable::addExitAndHelp(QToolBar* bar, QWidget* window, UiServices& ui, const QString& exitText,
                                  const QString& exitTip, const QString& helpTopic)
{
    QAction* exit = bar->addAction(exitText, window, [window] {
        // A dialog is rejected rather than closed, so code waiting on exec() sees a rejection.
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    });
    exit->setToolTip(exitTip);
    // ui is held by reference, so the UiServices object must outlive the window.
    QAction* help = bar->addAction(tr("Help"), window, [&ui, helpTopic] { ui.showHelp(helpTopic); });
    help->setToolTip(tr("Display the help file"));
    installHelpKey(window, ui, helpTopic);
}

QString ManagerTable::notesMarkup(const QString& notes)
{
    // Escaping comes first so that the <BR> tags added below are not escaped themselves.
    QString text = escapeMarkup(notes);
    // CRLF is replaced before lone CR and LF, so "a\r\nb\nc" gives "a<BR>b<BR>c" and not two
    // breaks for the pair.
    text.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
    text.replace(QLatin1Char('\r'), QLatin1String("<BR>"));
    text.replace(QLatin1Char('\n'), QLatin1String("<BR>"));
    return text;
}

QSize ManagerTable::screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // primaryScreen() can be null when there is no screen, hence the fixed fallback.
    return screen ? screen->availableSize() : QSize(1024, 768);
}

} // namespace shelfwise
