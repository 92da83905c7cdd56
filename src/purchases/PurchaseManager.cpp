/*
 * Runs the Purchase Manager window: a folder tree, the purchase list with the selected row's
 * notes, a totals table, and a toolbar for add, edit, delete, print and view options. load() reads
 * a PurchaseSummary from the collection and fills the tree. Choosing a tree item, the view mode or
 * the subfolder option changes m_query, and refill() then rebuilds the list model, re-sorts,
 * reselects, and updates the status line, actions, notes and totals. Add, edit and delete write
 * through PurchaseRecords, then re-read the summary, refill with the same DVD and folder selected,
 * and emit purchaseChanged(). setUiIni() restores the saved layout and done() stores it.
 */
#include "purchases/PurchaseManager.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/picklists/PickListStore.h"
#include "program/IniFile.h"
#include "program/UiServices.h"
#include "purchases/PurchaseListModel.h"
#include "purchases/PurchaseRecords.h"
#include "widgets/ManagerTable.h"
#include "widgets/MarkupLabel.h"
#include "widgets/WindowPlace.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace shelfwise {

namespace {

const QString kSection = QStringLiteral("PurchaseManager");
const QString kHelpTopic = QStringLiteral("Advanced_PurMan_Overview");
// Tree item roles: the item's scope and, for folder items, the folder id the query filters on.
constexpr int kScopeRole = Qt::UserRole + 1;
constexpr int kFolderRole = Qt::UserRole + 2;
// Default widths of the visible columns from 1 upward, read at index c - 1; column 0, the mark, is
// fixed at 25.
constexpr int kDefaultWidths[8] = {80, 100, 100, 160, 80, 70, 120, 65};

// Recurses so that each folder's children hang under its item, every folder item carrying the
// Folder scope and its id.
void addFolders(QTreeWidgetItem* parent, const std::vector<PurchaseFolder>& folders)
{
    for (const PurchaseFolder& f : folders) {
        auto* item = new QTreeWidgetItem(parent, {f.name});
        item->setData(0, kScopeRole, static_cast<int>(PurchaseQuery::Scope::Folder));
        item->setData(0, kFolderRole, f.id);
        addFolders(item, f.children);
    }
}

} // namespace

QString PurchaseManager::deleteQuestion() { return QStringLiteral("Are you sure you want to delete this purchase record?"); }

QString PurchaseManager::statusMarkup(bool viewAll, int count)
{
    // For example, statusMarkup(false, 12) gives "Total purchase records : <B>12</B>", and with
    // viewAll the same count is labelled as movies.
    return (viewAll ? QStringLiteral("Total movies : <B>") : QStringLiteral("Total purchase records : <B>")) +
           QString::number(count) + QStringLiteral("</B>");
}

QString PurchaseManager::noSummaryMarkup() { return QStringLiteral("No summary data to display"); }

PurchaseManager::PurchaseManager(CollectionData& collection, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_data(collection), m_ui(ui)
{
    setObjectName(QStringLiteral("frmPurchaseManager"));
    setWindowTitle(tr("Purchase Manager"));
    setSizeGripEnabled(true);

    QToolBar* bar = ManagerTable::newToolBar(this);
    m_add = bar->addAction(tr("&Add"), this, &PurchaseManager::addPurchase);
    m_add->setToolTip(tr("Add purchase details to this item"));
    m_add->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    m_edit = bar->addAction(tr("&Edit"), this, &PurchaseManager::editPurchase);
    m_edit->setToolTip(tr("View / Edit Purchase Details"));
    m_edit->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    m_delete = bar->addAction(tr("&Delete"), this, &PurchaseManager::deletePurchase);
    m_delete->setToolTip(tr("Delete Purchase"));
    m_delete->setShortcut(QKeySequence::Delete);
    // Printing is handed to the m_print callback; while it is empty, the action does nothing.
    QAction* print = bar->addAction(tr("Print"), this, [this] {
        if (m_print)
            m_print();
    });
    print->setToolTip(tr("Print the purchase list"));
    print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    bar->addSeparator();
    m_summaryVisible = bar->addAction(tr("Purchase &Summary"));
    m_summaryVisible->setToolTip(tr("Display Purchase Summary"));
    m_summaryVisible->setCheckable(true);
    m_summaryVisible->setChecked(true);
    m_treeVisible = new QAction(tr("Folder &Tree"), this);
    m_treeVisible->setCheckable(true);
    m_treeVisible->setChecked(true);
    m_includeSubfolders = new QAction(tr("Include Subfolder Info"), this);
    m_includeSubfolders->setCheckable(true);
    // The group makes the two view choices exclusive. Only m_viewAll is connected, and its toggled
    // signal fires on both check and uncheck, so choosing purchases only reaches
    // setViewAll(false).
    auto* views = new QActionGroup(this);
    m_viewOnlyPurchases = views->addAction(tr("&Purchase records only"));
    m_viewAll = views->addAction(tr("&All DVD's"));
    m_viewOnlyPurchases->setCheckable(true);
    m_viewAll->setCheckable(true);
    m_viewOnlyPurchases->setChecked(true);
    auto* viewMenu = new QMenu(tr("&View"), this);
    viewMenu->addAction(m_summaryVisible);
    viewMenu->addAction(m_treeVisible);
    QMenu* foldersMenu = viewMenu->addMenu(tr("&Folders..."));
    foldersMenu->addAction(m_includeSubfolders);
    // Index 1 is "My Collection", the only top-level item that gets folders beneath it; more than
    // one top-level item means fillTree() has run.
    foldersMenu->addAction(tr("&Expand All"), this, [this] {
        if (m_tree->topLevelItemCount() > 1)
            m_tree->expandRecursively(m_tree->model()->index(1, 0));
    });
    foldersMenu->addAction(tr("&Collapse All"), this, [this] {
        if (m_tree->topLevelItemCount() > 1)
            m_tree->collapseAll();
    });
    viewMenu->addSeparator();
    viewMenu->addAction(m_viewOnlyPurchases);
    viewMenu->addAction(m_viewAll);
    QAction* viewButton = bar->addAction(tr("&View"));
    viewButton->setMenu(viewMenu);
    bar->addSeparator();
    ManagerTable::addExitAndHelp(bar, this, m_ui, tr("E&xit"), tr("Exit the Purchase Manager"), kHelpTopic);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvPurchase"));
    m_tree->setHeaderHidden(true);
    m_model = new PurchaseListModel(this);
    m_table = new ManagerTable(m_model, PurchaseListModel::kSortRole, QStringLiteral("asgPurchaseList"), this);
    m_proxy = m_table->proxy();
    m_view = m_table->view();
    // Columns from kVisibleColumns on hold ids and raw values and stay hidden.
    for (int c = PurchaseListModel::kVisibleColumns; c < static_cast<int>(PurchaseColumn::Count); ++c)
        m_view->setColumnHidden(c, true);
    m_view->setColumnWidth(0, 25);
    m_view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int c = 1; c < PurchaseListModel::kVisibleColumns; ++c)
        m_view->setColumnWidth(c, kDefaultWidths[c - 1]);
    connect(m_table, &ManagerTable::selectionChanged, this, [this] { selectionChanged(); });
    // Activating a row edits it when it has a purchase. Otherwise it adds one, but only while Add
    // is visible, which is in the all-items view.
    connect(m_view, &QAbstractItemView::activated, this, [this] {
        if (m_edit->isEnabled())
            editPurchase();
        else if (m_add->isEnabled() && m_add->isVisible())
            addPurchase();
    });

    m_notes = new MarkupLabel(this);
    m_notes->setObjectName(QStringLiteral("lblNotes"));
    m_notes->setWordWrap(true);
    m_notes->setMinimumHeight(40);
    m_summary = new QTableWidget(this);
    m_summary->setObjectName(QStringLiteral("asgPurchaseSummary"));
    // Four columns: labels, purchase amounts, a narrow gap, and RRP amounts.
    m_summary->setColumnCount(4);
    m_summary->horizontalHeader()->hide();
    m_summary->verticalHeader()->hide();
    m_summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_summary->setShowGrid(false);
    m_summary->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_summary->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_summary->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_summary->setColumnWidth(2, 12);
    // Rows are just tall enough for one line of text; summaryMinimumHeight() builds on this
    // height.
    m_summary->verticalHeader()->setDefaultSectionSize(m_summary->fontMetrics().height() + 4);

    auto* listPanel = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_view, 1);
    listLayout->addWidget(new QLabel(tr(" Notes"), this));
    listLayout->addWidget(m_notes);
    m_rightSplit = new QSplitter(Qt::Vertical, this);
    m_rightSplit->addWidget(listPanel);
    m_rightSplit->addWidget(m_summary);
    // Stretch 4:1 gives most of the extra height to the list; the outer split gives the tree one
    // part in five of the extra width.
    m_rightSplit->setStretchFactor(0, 4);
    m_rightSplit->setStretchFactor(1, 1);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->addWidget(m_tree);
    m_split->addWidget(m_rightSplit);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 4);
    m_status = new MarkupLabel(this);
    m_status->setObjectName(QStringLiteral("sbPurchase"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(m_split, 1);
    layout->addWidget(m_status);

    connect(m_summaryVisible, &QAction::toggled, m_summary, &QWidget::setVisible);
    // Hiding the tree also disables the Folders menu, whose items act on the tree.
    connect(m_treeVisible, &QAction::toggled, this, [this, foldersMenu](bool on) {
        m_tree->setVisible(on);
        foldersMenu->setEnabled(on);
    });
    connect(m_includeSubfolders, &QAction::toggled, this, &PurchaseManager::setIncludeSubfolders);
    connect(m_viewAll, &QAction::toggled, this, &PurchaseManager::setViewAll);
    // Keeps the view mode and subfolder setting from m_query and changes only the scope and
    // folder; items without a folder id read 0.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        PurchaseQuery q = m_query;
        q.scope = static_cast<PurchaseQuery::Scope>(item->data(0, kScopeRole).toInt());
        q.folderId = item->data(0, kFolderRole).toInt();
        showScope(q);
    });

    // Starts at three quarters of the screen with the default splits and the title sort.
    // selectionChanged() then disables Add, Edit and Delete, since no row is selected yet.
    const QSize screen = ManagerTable::screenSize();
    resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
    applyDefaultSplits();
    applySort(static_cast<int>(PurchaseColumn::Title), Qt::AscendingOrder);
    selectionChanged();
}

PurchaseManager::~PurchaseManager() = default;

// With 20-pixel rows and a 1-pixel frame this gives 9 × 20 + 2 + 24 = 206.
int PurchaseManager::summaryMinimumHeight() const
{
    // Nine rows of the summary fit without scrolling.
    return 9 * m_summary->verticalHeader()->defaultSectionSize() + 2 * m_summary->frameWidth() + 24;
}

void PurchaseManager::applyDefaultSplits()
{
    // For a 1000 × 700 window: the tree gets 200 and the list side 800, and the summary gets
    // max(140, 206) = 206. std::max(1, ...) keeps the other pane from a zero or negative size.
    const int treeWidth = width() / 5;
    m_split->setSizes({treeWidth, std::max(1, width() - treeWidth)});
    const int summaryHeight = std::max(height() / 5, summaryMinimumHeight());
    m_rightSplit->setSizes({std::max(1, height() - summaryHeight), summaryHeight});
}

void PurchaseManager::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Until a layout with TreeWidth has been restored, the splits follow the window size; after
    // that, the saved and user-dragged sizes are left alone.
    if (!m_layoutRestored)
        applyDefaultSplits();
}

void PurchaseManager::setUiIni(const QString& path)
{
    // The path is stored first because restoreLayout() does nothing with an empty path.
    m_uiIni = path;
    restoreLayout();
}

void PurchaseManager::load()
{
    // The tree is filled only after a successful read; after a failure the window keeps what it
    // showed before.
    if (readData())
        fillTree();
}

bool PurchaseManager::readData()
{
    // endBusy() runs on both paths. On failure the assignment never happens, so m_summaryData
    // keeps its earlier value.
    m_ui.beginBusy();
    try {
        // The DVDs without purchases are read now only when the list shows every item.
        m_summaryData = PurchaseSummary::read(m_data, m_showLocked, QLocale(),
                                              m_query.allItems ? PurchaseSummary::Reading::EveryItem
                                                               : PurchaseSummary::Reading::Purchased);
    } catch (const std::exception&) {
        m_ui.endBusy();
        m_ui.message(MessageKind::Error, QStringLiteral("An error has occurred. Please restart the program."));
        return false;
    }
    m_ui.endBusy();
    return true;
}

void PurchaseManager::fillTree()
{
    // Blocked so that clear() and setCurrentItem() do not fire currentItemChanged; the single
    // showScope() at the end fills the list once.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    auto* all = new QTreeWidgetItem(m_tree, {tr("All Purchases")});
    all->setData(0, kScopeRole, static_cast<int>(PurchaseQuery::Scope::All));
    auto* mine = new QTreeWidgetItem(m_tree, {tr("My Collection")});
    mine->setData(0, kScopeRole, static_cast<int>(PurchaseQuery::Scope::MyCollection));
    QFont bold = all->font(0);
    bold.setBold(true);
    all->setFont(0, bold);
    mine->setFont(0, bold);
    // Without summary data, only the two fixed items appear.
    if (m_summaryData)
        addFolders(mine, m_summaryData->folders());
    mine->setExpanded(true);
    m_tree->setCurrentItem(all);
    PurchaseQuery q = m_query;
    q.scope = PurchaseQuery::Scope::All;
    showScope(q);
}

void PurchaseManager::showScope(const PurchaseQuery& query)
{
    m_query = query;
    refill();
}

void PurchaseManager::setViewAll(bool all)
{
    // Keeps the menu choice in step when called directly; when called from the toggle, the action
    // already matches.
    if (m_viewAll->isChecked() != all)
        (all ? m_viewAll : m_viewOnlyPurchases)->setChecked(true);
    // Add is visible only in the all-items view, and an unchanged mode skips the refill.
    m_add->setVisible(all);
    if (m_query.allItems == all)
        return;
    m_query.allItems = all;
    refill();
}

void PurchaseManager::setIncludeSubfolders(bool include)
{
    // Same syncing as setViewAll(): the list is rebuilt only when the setting really changes.
    if (m_includeSubfolders->isChecked() != include)
        m_includeSubfolders->setChecked(include);
    if (m_query.includeSubfolders == include)
        return;
    m_query.includeSubfolders = include;
    refill();
}

bool PurchaseManager::readEveryItem()
{
    // There is nothing to read when no summary is loaded or every item has already been read.
    if (!m_summaryData || m_summaryData->everyItemRead())
        return true;
    m_ui.beginBusy();
    try {
        m_summaryData->readEveryItem();
    } catch (const std::exception&) {
        m_ui.endBusy();
        // After a failed read the summary is dropped, so refill() shows an empty list instead of a
        // partly read one.
        m_summaryData.reset();
        m_ui.message(MessageKind::Error, QStringLiteral("An error has occurred. Please restart the program."));
        return false;
    }
    m_ui.endBusy();
    return true;
}

void PurchaseManager::refill(std::optional<std::pair<int, int>> keep)
{
    // The list of every item needs the DVDs without purchases, which the opening may have left unread.
    if (m_query.allItems)
        readEveryItem();
    m_model->setRows(m_summaryData ? m_summaryData->rows(m_query) : std::vector<PurchaseListRow>{});
    // setRows() resets the model, so the table's current sort column and order are applied again.
    m_proxy->sort(m_table->sortColumn(), m_table->sortOrder());
    if (m_autoWidths && m_model->rowCount() > 0) {
        // Without remembered widths the columns fit their first contents once (prices with their
        // local equivalent are long).
        m_autoWidths = false;
        for (int c = 1; c < PurchaseListModel::kVisibleColumns; ++c) {
            m_view->resizeColumnToContents(c);
            // Each width is clamped between the column's default and 240. For example, contents of
            // 300 give 240, and contents of 50 on a default of 100 give 100. Clearing m_autoWidths
            // makes this happen once.
            m_view->setColumnWidth(c, std::clamp(m_view->columnWidth(c), kDefaultWidths[c - 1], 240));
        }
    }
    if (keep) {
        // The kept row is searched in proxy (sorted) order and matched by DVD and folder, since
        // positions change after a re-read and an added row gains a purchase; selectRow() takes
        // that proxy row.
        for (int r = 0; r < m_proxy->rowCount(); ++r) {
            const PurchaseListRow* row = m_model->row(m_proxy->mapToSource(m_proxy->index(r, 0)).row());
            if (row && row->dvdId == keep->first && row->folderId == keep->second) {
                selectRow(r);
                break;
            }
        }
    }
    m_status->setMarkup(statusMarkup(m_query.allItems, m_model->rowCount()));
    selectionChanged();
    updateSummary();
}

void PurchaseManager::applySort(int column, Qt::SortOrder order) { m_table->applySort(column, order); }

void PurchaseManager::sortByColumn(int column) { m_table->sortByColumn(column); }

const PurchaseListRow* PurchaseManager::selectedRow() const
{
    // -1 means that no row is selected.
    const int row = m_table->selectedSourceRow();
    return row < 0 ? nullptr : m_model->row(row);
}

void PurchaseManager::selectRow(int proxyRow) { m_view->selectRow(proxyRow); }

void PurchaseManager::selectionChanged()
{
    const PurchaseListRow* row = selectedRow();
    // Add applies to a row without a purchase; Edit and Delete apply to a row with one.
    m_add->setEnabled(row && !row->hasPurchase());
    m_edit->setEnabled(row && row->hasPurchase());
    m_delete->setEnabled(row && row->hasPurchase());
    // Notes are shown for the selected row only, so they are read when a row is selected.
    QString notes;
    if (row && row->hasPurchase()) {
        try {
            notes = ManagerTable::notesMarkup(PurchaseRecords(m_data).notes(row->purchaseId));
        } catch (const std::exception&) {
            notes.clear();   // an unreadable row shows no notes; the next action reports the error
        }
    }
    m_notes->setMarkup(notes);
}

void PurchaseManager::updateSummary()
{
    // The totals cover the rows of the current scope and view, not the whole collection.
    const std::optional<PurchaseTotals> totals = PurchaseSummary::totals(m_model->rows());
    // Spans are cleared first because the no-data layout spans row 1 across all four columns and
    // would otherwise merge that row of the totals.
    m_summary->clearSpans();
    m_summary->clearContents();
    const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
    const auto cell = [this](int r, int c, const QString& text, const QColor& colour = {}, bool bold = false) {
        auto* item = new QTableWidgetItem(text);
        if (colour.isValid())
            item->setForeground(colour);
        if (bold) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        m_summary->setItem(r, c, item);
    };
    // With no totals: three rows, with the message centred across the middle one.
    if (!totals) {
        m_summary->setRowCount(3);
        m_summary->setSpan(1, 0, 1, 4);
        cell(1, 0, noSummaryMarkup(), grey);
        m_summary->item(1, 0)->setTextAlignment(Qt::AlignCenter);
        return;
    }
    const PurchaseTotals& t = *totals;
    const QString symbol = m_summaryData ? m_summaryData->currencySymbol() : QString();
    const QLocale locale;
    const auto amount = [&](double v, const QString& title = {}) {
        return PurchaseSummary::summaryAmount(symbol, v, title, locale);
    };
    // Nine rows: counts in rows 0-2, row 3 blank, column headings in row 4, then sum, average,
    // most expensive and cheapest (with their titles) in rows 5-8.
    m_summary->setRowCount(9);
    cell(0, 0, tr("Total purchase records entered"), grey);
    cell(0, 1, QString::number(t.records));
    cell(1, 0, tr("Total individual titles"), grey);
    cell(1, 1, QString::number(t.titles));
    cell(2, 0, tr("Total box sets"), grey);
    cell(2, 1, QString::number(t.boxSets));
    cell(4, 1, tr("Purchase"), {}, true);
    cell(4, 3, tr("RRP"), {}, true);
    cell(5, 0, tr("Total spent"), grey);
    cell(5, 1, amount(t.purchaseSum));
    cell(5, 3, amount(t.rrpSum));
    cell(6, 0, tr("Average"), grey);
    cell(6, 1, amount(t.purchaseAverage));
    cell(6, 3, amount(t.rrpAverage));
    cell(7, 0, tr("Most expensive"), grey);
    cell(7, 1, amount(t.purchaseMost, t.purchaseMostTitle));
    cell(7, 3, amount(t.rrpMost, t.rrpMostTitle));
    cell(8, 0, tr("Cheapest"), grey);
    cell(8, 1, amount(t.purchaseLeast, t.purchaseLeastTitle));
    cell(8, 3, amount(t.rrpLeast, t.rrpLeastTitle));
}

PurchaseDialog::Choices PurchaseManager::choices() const
{
    PurchaseDialog::Choices c;
    c.multipleCurrencies = m_data.settings().multipleCurrencies;
    c.localCurrency = m_data.settings().defaultCurrency;
    try {
        // Currencies are read only when several are used. A failed read leaves the list empty, so
        // the dialog's currency combos have no items and the rates start at 1.0.
        if (c.multipleCurrencies)
            c.currencies = CollectionSettingsStore(m_data).currencies();
    } catch (const std::exception&) {
    }
    if (m_pickLists) {
        // Index 0 is taken as the Store list and index 1 as Purchase Type, matching the order of
        // the names asked for.
        const std::vector<QStringList> lists =
            m_pickLists->textsOfLists({QStringLiteral("Store"), QStringLiteral("Purchase Type")});
        c.stores = lists.at(0);
        c.types = lists.at(1);
    }
    return c;
}

bool PurchaseManager::runPurchaseDialog(PurchaseDialog::Mode mode, const PurchaseListRow& row)
{
    PurchaseRecords records(m_data);
    PurchaseDialog dialog(mode, row.title, choices(), m_ui, this);
    if (mode == PurchaseDialog::Mode::Edit) {
        // A failed or empty read is reported before any dialog is shown.
        std::optional<PurchaseDetails> current;
        try {
            current = records.details(row.purchaseId);
        } catch (const std::exception&) {
        }
        if (!current) {
            m_ui.message(MessageKind::Error, QStringLiteral("An error has occurred. Please restart the program."));
            return false;
        }
        dialog.setDetails(*current);
    } else {
        PurchaseDetails start;
        // A new purchase starts with the row's RRP amount, no stored rate, and currency -1;
        // selectCurrency() falls back to the local currency when no combo item has that id.
        start.rrp = {row.rrpValue, -1, std::nullopt};
        dialog.setDetails(start);
    }
    // The writer runs inside accept(). Any exception counts as a failure, and returning false
    // keeps the dialog open. It captures locals by reference, which stay valid because the dialog
    // ends within this function.
    dialog.setWriter([&](const PurchaseDetails& d) {
        PurchaseRecords::Result result = PurchaseRecords::Result::NoSuchPurchase;
        try {
            result = mode == PurchaseDialog::Mode::Add ? records.add({row.dvdId, row.folderId}, d)
                                                       : records.edit(row.purchaseId, d);
        } catch (const std::exception&) {
        }
        if (result == PurchaseRecords::Result::Done)
            return true;
        m_ui.message(MessageKind::Error, mode == PurchaseDialog::Mode::Add
                                             ? QStringLiteral("An error has occurred. Please re-start the program.")
                                             : QStringLiteral("An error has occurred. Please restart the program."));
        return false;
    });
    // A runner in m_runner replaces exec(), and its true result stands for acceptance.
    if (!(m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted))
        return false;
    // New pick-list entries reach the global lists only after the dialog was accepted.
    if (m_pickLists)
        dialog.commitNewEntries(*m_pickLists);
    return true;
}

void PurchaseManager::addPurchase()
{
    const PurchaseListRow* selected = selectedRow();
    if (!selected || selected->hasPurchase())
        return;
    // The row is copied because readData() and refill() replace the model rows the pointer points
    // into.
    const PurchaseListRow row = *selected;
    if (!runPurchaseDialog(PurchaseDialog::Mode::Add, row))
        return;
    readData();
    refill(std::make_pair(row.dvdId, row.folderId));
    emit purchaseChanged();
}

void PurchaseManager::editPurchase()
{
    const PurchaseListRow* selected = selectedRow();
    if (!selected || !selected->hasPurchase())
        return;
    const PurchaseListRow row = *selected;
    if (!runPurchaseDialog(PurchaseDialog::Mode::Edit, row))
        return;
    readData();
    refill(std::make_pair(row.dvdId, row.folderId));
    emit purchaseChanged();
}

void PurchaseManager::deletePurchase()
{
    const PurchaseListRow* selected = selectedRow();
    if (!selected || !selected->hasPurchase())
        return;
    const PurchaseListRow row = *selected;
    // Any answer but Yes leaves the record untouched.
    if (m_ui.message(MessageKind::Confirmation, deleteQuestion(), MessageButtons::YesNo) != MessageResult::Yes)
        return;
    PurchaseRecords::Result result = PurchaseRecords::Result::NoSuchPurchase;
    try {
        result = PurchaseRecords(m_data).remove(row.purchaseId);
    } catch (const std::exception&) {
    }
    // An exception leaves result at NoSuchPurchase and is reported like a failed delete.
    if (result != PurchaseRecords::Result::Done) {
        m_ui.message(MessageKind::Error, QStringLiteral("An error has occurred. Please restart the program."));
        return;
    }
    readData();
    refill(std::make_pair(row.dvdId, row.folderId));
    emit purchaseChanged();
}

void PurchaseManager::restoreLayout()
{
    if (m_uiIni.isEmpty())
        return;
    const IniFile ini = IniFile::load(m_uiIni);
    WindowPlace::restore(*this, ini, kSection);
    m_summaryVisible->setChecked(ini.readBool(kSection, QStringLiteral("SummaryVisible"), true));
    m_treeVisible->setChecked(ini.readBool(kSection, QStringLiteral("TreeVisible"), true));
    // Saved splitter sizes stop resizeEvent() from resetting the splits, and saved column widths
    // stop refill() from fitting the columns to their contents.
    m_layoutRestored = ini.hasKey(kSection, QStringLiteral("TreeWidth"));
    m_autoWidths = !ini.hasKey(kSection, QStringLiteral("Col1"));
    // Missing keys fall back to the same sizes applyDefaultSplits() uses.
    const int treeWidth = ini.readInt(kSection, QStringLiteral("TreeWidth"), width() / 5);
    m_split->setSizes({treeWidth, std::max(1, width() - treeWidth)});
    const int summaryHeight =
        ini.readInt(kSection, QStringLiteral("SummaryHeight"), std::max(height() / 5, summaryMinimumHeight()));
    m_rightSplit->setSizes({std::max(1, height() - summaryHeight), summaryHeight});
    // m_query is set before the actions are checked, so their toggled slots find nothing changed
    // and do not refill before load().
    m_query.includeSubfolders = ini.readBool(kSection, QStringLiteral("IncludeSubfolders"), false);
    m_includeSubfolders->setChecked(m_query.includeSubfolders);
    const bool all = ini.readBool(kSection, QStringLiteral("ViewAll"), false);
    m_query.allItems = all;
    (all ? m_viewAll : m_viewOnlyPurchases)->setChecked(true);
    m_add->setVisible(all);
    const int column = ini.readInt(kSection, QStringLiteral("SortCol"), static_cast<int>(PurchaseColumn::Title));
    // A saved sort column outside the visible columns falls back to the title.
    applySort(column >= 0 && column < PurchaseListModel::kVisibleColumns ? column : static_cast<int>(PurchaseColumn::Title),
              ini.readBool(kSection, QStringLiteral("SortAsc"), true) ? Qt::AscendingOrder : Qt::DescendingOrder);
    for (int c = 1; c < PurchaseListModel::kVisibleColumns; ++c)
        m_view->setColumnWidth(c, std::max(0, ini.readInt(kSection, QStringLiteral("Col%1").arg(c), kDefaultWidths[c - 1])));
}

void PurchaseManager::storeLayout() const
{
    if (m_uiIni.isEmpty())
        return;
    IniFile ini = IniFile::load(m_uiIni);
    ini.writeBool(kSection, QStringLiteral("SummaryVisible"), m_summaryVisible->isChecked());
    // Sizes are taken from the widgets themselves and written to the keys restoreLayout() reads
    // back.
    ini.writeInt(kSection, QStringLiteral("SummaryHeight"), m_summary->height());
    ini.writeBool(kSection, QStringLiteral("TreeVisible"), m_treeVisible->isChecked());
    ini.writeInt(kSection, QStringLiteral("TreeWidth"), m_tree->width());
    ini.writeBool(kSection, QStringLiteral("IncludeSubfolders"), m_query.includeSubfolders);
    ini.writeBool(kSection, QStringLiteral("ViewAll"), m_query.allItems);
    WindowPlace::write(*this, ini, kSection);
    ini.writeInt(kSection, QStringLiteral("SortCol"), m_table->sortColumn());
    ini.writeBool(kSection, QStringLiteral("SortAsc"), m_table->sortOrder() == Qt::AscendingOrder);
    for (int c = 1; c < PurchaseListModel::kVisibleColumns; ++c)
        ini.writeInt(kSection, QStringLiteral("Col%1").arg(c), m_view->columnWidth(c));
    ini.save(m_uiIni, true);
}

void PurchaseManager::done(int result)
{
    // Storing here covers OK, Cancel and closing the window, since QDialog ends each of them
    // through done().
    storeLayout();
    QDialog::done(result);
}

} // namespace shelfwise
