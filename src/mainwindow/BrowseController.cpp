/*
 * Links the browse pane's views (tree, groups, columns, covers), the quick filter and the DVD
 * count to the open collection. Tree model signals put the ids of affected DVDs into m_pending.
 * Two zero-interval single-shot timers put off rereading those DVDs and reapplying the filter
 * until the tree edit has finished. The filter's result reaches the tree as a predicate, and the
 * group and DVD views take the tree's shown DVDs from treeDvds. m_open gates the reading steps, so
 * nothing is read between collectionClosed and collectionLoaded.
 */
#include "mainwindow/BrowseController.h"

#include "browse/BrowsePane.h"
#include "browse/FilterBox.h"
#include "browse/GroupView.h"
#include "browse/QuickFilter.h"
#include "browse/ShownCount.h"
#include "browse/views/ColumnView.h"
#include "browse/views/CoverGrid.h"
#include "collection/CollectionData.h"
#include "collection/EngineErrorText.h"
#include "program/IniFile.h"
#include "program/UiServices.h"
#include "storage/Table.h"
#include "tree/CollectionTree.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace shelfwise {

BrowseController::BrowseController(CollectionData& data, UiServices& ui, CollectionTree& tree, BrowsePane& pane,
                                   QWidget* window)
    : QObject(window),
      m_data(data),
      m_ui(ui),
      m_tree(tree),
      m_pane(pane),
      m_filter(new QuickFilter(this)),
      m_filterBox(new FilterBox(window)),
      m_groups(new GroupView(&pane)),
      m_count(new QLabel(window)),
      m_columns(new ColumnView(data, ui, &pane)),
      m_covers(new CoverGrid(data, ui, &pane)),
      m_refreshTimer(new QTimer(this)),
      m_reapplyTimer(new QTimer(this))
{
    m_pane.addView(QLatin1String(kGroupsView), m_groups);
    m_pane.addView(QLatin1String(kColumnsView), m_columns);
    m_pane.addView(QLatin1String(kCoversView), m_covers);
    connect(m_columns, &ColumnView::currentDvdChanged, this, &BrowseController::dvdChosen);
    connect(m_columns, &ColumnView::dvdActivated, this, &BrowseController::dvdActivated);
    connect(m_covers, &CoverGrid::currentDvdChanged, this, &BrowseController::dvdChosen);
    connect(m_covers, &CoverGrid::dvdActivated, this, &BrowseController::dvdActivated);
    m_count->setObjectName(QStringLiteral("sbDvdCount"));
    // The filter box stays disabled until collectionLoaded enables it.
    m_filterBox->setEnabled(false);

    auto* focus = new QAction(tr("Filter"), window);
    focus->setObjectName(QStringLiteral("actQuickFilter"));
    focus->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    // WindowShortcut makes Ctrl+K work from any widget of the window; the box's text is selected,
    // so typing replaces the filter.
    focus->setShortcutContext(Qt::WindowShortcut);
    window->addAction(focus);
    connect(focus, &QAction::triggered, this, [this] {
        m_filterBox->setFocus(Qt::ShortcutFocusReason);
        m_filterBox->selectAll();
    });
    // Getting the focus or a text builds the index first. Because ensureIndex runs before setText,
    // the filter never runs against an index still to be built.
    connect(m_filterBox, &FilterBox::focused, this, &BrowseController::ensureIndex);
    connect(m_filterBox, &FilterBox::textChanged, this, [this](const QString& text) {
        ensureIndex();
        m_filter->setText(text);
    });
    connect(m_filter, &QuickFilter::resultChanged, this, &BrowseController::filterChanged);
    connect(m_groups, &GroupView::dvdSelected, this, &BrowseController::dvdChosen);

    // An edit changes rows first and the tree after; the DVDs are read again once it is over.
    m_refreshTimer->setSingleShot(true);
    // With interval 0 the timeout comes once control returns to the event loop. Starting the timer
    // again while it is pending only restarts it, so a burst of model signals gives a single
    // refresh.
    m_refreshTimer->setInterval(0);
    connect(m_refreshTimer, &QTimer::timeout, this, &BrowseController::refreshPending);
    m_reapplyTimer->setSingleShot(true);
    m_reapplyTimer->setInterval(0);
    connect(m_reapplyTimer, &QTimer::timeout, this, &BrowseController::treeNodesChanged);
    watchTreeModel();
}

BrowseController::~BrowseController() = default;

void BrowseController::watchTreeModel()
{
    CollectionTreeModel* model = &m_tree.treeModel();
    // New rows may have to be hidden by the filter, so besides collecting their DVDs the filter is
    // reapplied.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        collectDvds(parent, first, last);
        m_reapplyTimer->start();
    });
    // Rows are collected before removal, while their nodes can still be walked.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) { collectDvds(parent, first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_reapplyTimer->start(); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // Only rows from topLeft to bottomRight under topLeft's parent are collected, and
                // the filter is not reapplied for a change in place.
                collectDvds(topLeft.parent(), topLeft.row(), bottomRight.row());
            });
    // A rebuild or a reload (a search result shown or cleared) forgets the hidden rows; a move may
    // leave a folder without the DVDs that kept it shown.
    connect(model, &QAbstractItemModel::modelReset, m_reapplyTimer, qOverload<>(&QTimer::start));
    connect(model, &QAbstractItemModel::rowsMoved, m_reapplyTimer, qOverload<>(&QTimer::start));
    connect(model, &QAbstractItemModel::layoutChanged, m_reapplyTimer, qOverload<>(&QTimer::start));
}

void BrowseController::collectDvds(const QModelIndex& parent, int first, int last)
{
    // With no collection open, nothing is collected and no refresh is started.
    if (!m_open)
        return;
    CollectionTreeModel& model = m_tree.treeModel();
    for (int row = first; row <= last; ++row) {
        const TreeNode* node = model.node(model.index(row, 0, parent));
        if (!node)
            continue;
        // The walk covers the row's node and the nodes below it, so inserting or removing a folder
        // brings in every DVD it holds; returning true continues the walk.
        node->walk([this](const TreeNode& n) {
            if (n.data.kind == TreeNodeKind::Dvd)
                m_pending.insert(n.data.itemId);
            return true;
        });
    }
    if (!m_pending.isEmpty())
        m_refreshTimer->start();
}

void BrowseController::refreshPending()
{
    if (m_pending.isEmpty() || !m_open)
        return;
    const std::vector<int> ids(m_pending.begin(), m_pending.end());
    // The set is emptied before reading, so if the reread throws, these ids are not tried again.
    m_pending.clear();
    try {
        m_filter->refreshDvds(m_data, ids);
    } catch (const std::exception& e) {
        m_ui.message(MessageKind::Error, engineErrorText(e));
    }
    // After the reread the total is counted again and both DVD views are marked stale; only the
    // one in front is read now, and the other is read when it is next shown.
    countCollection();
    m_columnsStale = m_coversStale = true;
    if (m_grouping)
        regroup();
    updateDvdViews();
    updateCount();
}

void BrowseController::filterChanged(const DvdKeySet& shown)
{
    // An "all" result clears the tree's predicate. Otherwise the predicate looks up the filter's
    // current result on each call, not the `shown` passed here.
    if (shown.all)
        m_tree.setDvdFilter({});
    else
        m_tree.setDvdFilter([this](int id) { return m_filter->result().contains(id); });
    updateGroupsShown();
    updateCount();
    emit shownDvdsChanged(shown);
}

void BrowseController::treeNodesChanged()
{
    m_tree.applyDvdFilter();
    updateGroupsShown();
    updateCount();
}

std::vector<int> BrowseController::treeDvds() const
{
    // The DVDs the tree holds (not those of hidden locked folders, nor those a search result leaves
    // out) that pass the filter.
    std::vector<int> ids;
    if (const TreeNode* top = m_tree.treeModel().top()) {
        const DvdKeySet& filter = m_filter->result();
        top->walk([&](const TreeNode& n) {
            // n.parent() leaves out the top node itself.
            if (n.parent() && n.data.kind == TreeNodeKind::Dvd && filter.contains(n.data.itemId))
                ids.push_back(n.data.itemId);
            return true;
        });
    }
    return ids;
}

void BrowseController::updateGroupsShown()
{
    if (m_grouping)
        m_groups->groupModel().setShown(DvdKeySet::only(treeDvds()));
    updateDvdViews();
}

void BrowseController::updateDvdViews()
{
    // With the tree in front or no collection open, the DVD views are left alone and their stale
    // flags stay set for the next time they are shown.
    if (m_shown == Shown::Tree || !m_open)
        return;
    const bool columns = m_shown == Shown::Columns;
    // The reference picks the flag of the view in front. For example, with Covers shown and both
    // flags true, only the covers reload and only m_coversStale becomes false.
    bool& stale = columns ? m_columnsStale : m_coversStale;
    BusyGuard busy(m_ui);
    try {
        if (stale) {
            columns ? m_columns->reload() : m_covers->reload();
            stale = false;
        }
        columns ? m_columns->setShownDvds(treeDvds()) : m_covers->setShownDvds(treeDvds());
    } catch (const std::exception& e) {
        m_ui.message(MessageKind::Error, engineErrorText(e));
    }
}

void BrowseController::setPaths(const QString& uiIni, const QString& imagesDir)
{
    m_columns->setUiIni(uiIni);
    m_covers->setUiIni(uiIni);
    m_covers->setImagesDir(imagesDir);
    m_uiIni = uiIni;
    // An empty path gives the default BrowseChoice.
    const BrowseChoice kept = uiIni.isEmpty() ? BrowseChoice() : BrowseChoice::read(IniFile::load(uiIni));
    // m_restoring keeps keepChoice from writing back the values being replayed. showGrouping runs
    // first because it calls showAs(Tree), which showAs(kept.view) then replaces.
    m_restoring = true;
    showGrouping(kept.grouping);
    showAs(kept.view);
    m_restoring = false;
}

void BrowseController::keepChoice() const
{
    if (m_restoring || m_uiIni.isEmpty())
        return;
    IniFile ini = IniFile::load(m_uiIni);
    BrowseChoice{m_grouping, m_shown}.write(ini);
    ini.save(m_uiIni, true);
}

void BrowseController::treeSelected(int dvdId)
{
    // With the tree in front, there is no DVD view to follow.
    if (m_shown == Shown::Columns)
        m_columns->selectDvd(dvdId);
    else if (m_shown == Shown::Covers)
        m_covers->selectDvd(dvdId);
}

void BrowseController::showAs(Shown shown)
{
    m_shown = shown;
    keepChoice();
    if (m_showActions) {
        for (QAction* a : m_showActions->actions())
            a->setChecked(a->data().toInt() == static_cast<int>(shown));
    }
    switch (shown) {
    case Shown::Tree:
        // In tree mode the pane shows the groups when a grouping is set and the folders otherwise;
        // it returns before updateDvdViews because no DVD view is in front.
        m_pane.showView(QLatin1String(m_grouping ? kGroupsView : kFoldersView));
        return;
    case Shown::Columns:
        m_pane.showView(QLatin1String(kColumnsView));
        break;
    case Shown::Covers:
        m_pane.showView(QLatin1String(kCoversView));
        break;
    }
    updateDvdViews();
    // The view opens on the DVD the tree has selected.
    if (const TreeNode* node = m_tree.currentNode(); node && node->data.kind == TreeNodeKind::Dvd)
        treeSelected(node->data.itemId);
}

void BrowseController::addGroupMenu(QMenu* view)
{
    QMenu* menu = view->addMenu(tr("Group &By"));
    menu->setObjectName(QStringLiteral("mnuGroupBy"));
    m_groupActions = new QActionGroup(this);
    auto add = [&](const QString& text, std::optional<GroupField> field) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        // The Folders action passes nullopt, which equals m_grouping only when there is no
        // grouping.
        action->setChecked(field == m_grouping);
        // -1 stands for Folders, so showGrouping can tick actions by comparing ints.
        action->setData(field ? static_cast<int>(*field) : -1);
        m_groupActions->addAction(action);
        connect(action, &QAction::triggered, this, [this, field] { showGrouping(field); });
    };
    add(tr("&Folders"), std::nullopt);
    menu->addSeparator();
    for (GroupField field : GroupBy::fields())
        add(GroupBy::fieldName(field), field);

    QMenu* showMenu = view->addMenu(tr("Show &As"));
    showMenu->setObjectName(QStringLiteral("mnuShowAs"));
    m_showActions = new QActionGroup(this);
    const std::array<std::pair<QString, Shown>, 3> choices = {{{tr("&Tree"), Shown::Tree},
                                                               {tr("&Columns"), Shown::Columns},
                                                               {tr("Co&vers"), Shown::Covers}}};
    for (const auto& [text, shown] : choices) {
        QAction* action = showMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(shown == m_shown);
        action->setData(static_cast<int>(shown));
        m_showActions->addAction(action);
        // The binding is copied into the capture because structured bindings cannot be captured
        // before C++20.
        connect(action, &QAction::triggered, this, [this, shown = shown] { showAs(shown); });
    }
}

void BrowseController::showGrouping(std::optional<GroupField> field)
{
    m_grouping = field;
    if (m_groupActions) {
        for (QAction* a : m_groupActions->actions())
            a->setChecked(a->data().toInt() == (field ? static_cast<int>(*field) : -1));
    }
    if (!field)
        m_groups->groupModel().clear();
    else
        regroup();
    // Every change of grouping returns the pane to the tree.
    showAs(Shown::Tree);
}

void BrowseController::regroup()
{
    if (!m_grouping)
        return;
    // With no collection open, the groups are only cleared.
    if (!m_open) {
        m_groups->groupModel().clear();
        return;
    }
    BusyGuard busy(m_ui);
    try {
        // The shown set is handed over before the groups are built; an engine error clears the
        // group model and is reported.
        updateGroupsShown();
        m_groups->groupModel().setGroups(GroupBy::group(m_data, *m_grouping));
    } catch (const std::exception& e) {
        m_groups->groupModel().clear();
        m_ui.message(MessageKind::Error, engineErrorText(e));
    }
}

void BrowseController::collectionLoaded()
{
    m_open = true;
    m_pending.clear();
    m_filterBox->setEnabled(true);
    m_filter->clear();
    // The index is left for the first use of the filter.
    m_indexWanted = true;
    m_columnsStale = m_coversStale = true;
    countCollection();
    // If the box already holds text or the focus when the collection opens, no new focus or text
    // signal will arrive, so the index is built now.
    if (!m_filterBox->text().isEmpty() || m_filterBox->hasFocus())
        ensureIndex();
    if (m_grouping)
        regroup();
    // The new tree gets the filter, and the groups and the count follow.
    treeNodesChanged();
}

void BrowseController::ensureIndex()
{
    if (!m_open || !m_indexWanted)
        return;
    // The flag is cleared before building, so a failed build is not retried; the filter is cleared
    // instead.
    m_indexWanted = false;
    BusyGuard busy(m_ui);
    try {
        m_filter->rebuild(m_data);
    } catch (const std::exception& e) {
        m_filter->clear();
        m_ui.message(MessageKind::Error, engineErrorText(e));
    }
}

void BrowseController::countCollection()
{
    m_total = 0;
    try {
        // A separate table object is opened on the same database and table, so the shared ttDVD
        // cursor's filter and position are not disturbed.
        tome::Table dvds(&m_data);
        dvds.setDatabaseName(m_data.ttDVD.databaseName());
        dvds.setTableName(m_data.ttDVD.tableName());
        dvds.open();
        m_total = dvds.recordCount();
    } catch (const std::exception&) {
        // The count stays empty; opening reports a collection that cannot be read.
    }
}

void BrowseController::collectionClosed()
{
    m_open = false;
    m_indexWanted = false;
    m_total = 0;
    m_pending.clear();
    m_filterBox->clear();
    m_filterBox->setEnabled(false);
    m_filter->clear();
    m_groups->groupModel().clear();
    m_columns->clear();
    m_covers->clear();
    // An empty predicate drops the tree's DVD filter.
    m_tree.setDvdFilter({});
    m_count->clear();
}

void BrowseController::loansOrPurchasesChanged()
{
    if (!m_open)
        return;
    m_columnsStale = m_coversStale = true;
    // Only these groupings read loans or purchases; any other grouping keeps its groups.
    static constexpr GroupField kRead[] = {GroupField::Store, GroupField::PurchaseYear, GroupField::Borrower};
    if (m_grouping && std::find(std::begin(kRead), std::end(kRead), *m_grouping) != std::end(kRead))
        regroup();
    updateDvdViews();
}

int BrowseController::shownCount() const
{
    return m_tree.shownDvdCount();
}

void BrowseController::updateCount()
{
    if (!m_open) {
        m_count->clear();
        return;
    }
    // ShownCount::text gets the tree's shown DVDs and the collection's total.
    m_count->setText(ShownCount::text(m_tree.shownDvdCount(), m_total));
    // The status panels to the left never squeeze the count.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(m_count->text()) + 8);
}

} // namespace shelfwise
