/*
 * Shows the collection's folders, box sets, DVDs and discs in a tree view over its own
 * CollectionTreeModel, which rebuilds, reloads and moves change through setTop, resetWith and
 * moveNode. A build goes through TreeBuilder and ends in afterRebuild(), which enables the view
 * and selects My Collection. Moves from the submenus and from drag and drop pass through
 * TreeMoveRules and meet in finishMove(), which changes the model only after the rules report
 * Moved. The drag handlers share m_dragged, which startDrag() sets while the base drag runs and
 * clears afterwards. The DVD filter only hides view rows, counting the DVDs it shows in
 * m_shownDvds.
 */
#include "tree/CollectionTree.h"

#include "collection/CollectionData.h"
#include "collection/EngineErrorText.h"
#include "program/UiServices.h"
#include "tree/TreeBuilder.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace shelfwise {

CollectionTree::CollectionTree(CollectionData& collection, UiServices& ui, QWidget* parent)
    : QTreeView(parent), m_data(collection), m_ui(ui), m_model(this), m_rules(collection, ui)
{
    setObjectName(QStringLiteral("tvCollection"));
    header()->hide();
    setModel(&m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setUniformRowHeights(true);
    // The view stays disabled until a build or createRootNodes() gives it roots; clear() disables
    // it again.
    setEnabled(false);
    // The password dialog: it keeps asking until the password is right or the user cancels.
    m_passwordCheck = [this] {
        return m_ui.unlock({QStringLiteral("Unlock Folders"),
                            QStringLiteral("Please enter your password to show the protected folders."),
                            m_data.security().password, m_data.security().hint});
    };
}

CollectionTree::~CollectionTree() = default;

void CollectionTree::setGroupFolders(bool group)
{
    m_model.setCompare(TreeNodeCompare(group));
}

void CollectionTree::clear()
{
    m_model.setTop(nullptr);
    setEnabled(false);
}

void CollectionTree::createRootNodes()
{
    m_model.setTop(TreeBuilder::rootsOnly());
    afterRebuild();
}

void CollectionTree::buildCollectionTree(bool showLockedFolders, const Progress& progress)
{
    BusyGuard busy(m_ui);
    TreeBuilder builder(m_data);
    builder.setShowLockedFolders(showLockedFolders);
    // The builder sorts with the comparison the model already uses, so a rebuild keeps the
    // grouping set by setGroupFolders().
    builder.setGroupFolders(m_model.compare().groupFolders());
    builder.setProgress(progress);
    // setTop runs only once build() has returned, so a build that throws leaves both the previous
    // tree and m_showLocked as they were, which toggleLockedFolders() relies on.
    m_model.setTop(builder.build());
    m_showLocked = showLockedFolders;
    afterRebuild();
}

bool CollectionTree::reloadDvdNodes(const Progress& progress)
{
    if (!m_model.top())
        return false;
    BusyGuard busy(m_ui);
    // Containers survive the reload as the same nodes; remember which were open.
    std::vector<const TreeNode*> open;
    m_model.top()->walk([&](const TreeNode& n) {
        // Only expanded nodes with a parent that are not DVDs are recorded: the parentless top is
        // skipped, and DVD nodes are the ones the reload replaces.
        if (n.parent() && n.data.kind != TreeNodeKind::Dvd && isExpanded(m_model.indexOf(&n)))
            open.push_back(&n);
        return true;
    });
    const TreeNode* focused = currentNode();
    // Only a focused container is kept, since its node outlives the reload; otherwise My
    // Collection takes the focus.
    const bool keepFocus = focused && focused->data.isContainer();
    TreeBuilder builder(m_data);
    builder.setGroupFolders(m_model.compare().groupFolders());
    builder.setProgress(progress);
    bool reloaded = true;
    try {
        m_model.resetWith([&](TreeNode& top) { builder.reloadDvdNodes(top); });
    } catch (const std::exception& e) {
        // The rows are read before the tree changes: it keeps its nodes (the reset forgot what was
        // expanded and focused, put back below).
        m_ui.message(MessageKind::Error, engineErrorText(e));
        reloaded = false;
    }
    // Containers keep their node objects across resetWith, so the recorded pointers still name
    // nodes of the model.
    for (const TreeNode* n : open)
        expand(m_model.indexOf(n));
    // After a failure the old DVD nodes remain, so even a focused DVD can be reselected.
    selectNode(keepFocus || !reloaded ? focused : m_model.myCollection());
    return reloaded;
}

int CollectionTree::setDvdFilter(DvdFilter shown)
{
    m_dvdFilter = std::move(shown);
    return applyDvdFilter();
}

int CollectionTree::applyDvdFilter()
{
    // The count restarts on every pass; filterChildren adds one for each visible DVD node anywhere
    // below the top.
    m_shownDvds = 0;
    if (const TreeNode* top = m_model.top())
        filterChildren(*top);
    return m_shownDvds;
}

bool CollectionTree::filterChildren(const TreeNode& node)
{
    const QModelIndex parentIndex = m_model.indexOf(&node);
    bool any = false;
    for (int row = 0; row < node.childCount(); ++row) {
        const TreeNode& child = *node.child(row);
        bool visible = true;
        switch (child.data.kind) {
        case TreeNodeKind::Dvd:
            // With no filter every DVD shows; otherwise the filter decides by the node's item id.
            visible = !m_dvdFilter || m_dvdFilter(child.data.itemId);
            if (visible)
                ++m_shownDvds;
            break;
        // Disc rows are left visible here, and the loop never descends into DVD nodes.
        case TreeNodeKind::Disc:
            break;
        case TreeNodeKind::MyCollection:
        case TreeNodeKind::MyWishlist:
            // The roots keep visible true, so they always show, but their contents are still
            // filtered.
            filterChildren(child);
            break;
        case TreeNodeKind::Folder:
        case TreeNodeKind::Box:
            // A folder or box shows when something below it shows, or whenever no filter is set;
            // an empty folder shows with no filter but hides under any filter.
            visible = filterChildren(child) || !m_dvdFilter;
            break;
        }
        // A visible container counts as well as a visible DVD; since under an active filter a
        // container shows only when something below it does, the result climbs through nested
        // folders.
        any = any || (visible && child.data.kind == TreeNodeKind::Dvd) || (visible && child.data.isContainer());
        // Only rows whose hidden state differs from the wanted one are touched.
        if (isRowHidden(row, parentIndex) == visible)
            setRowHidden(row, parentIndex, !visible);
    }
    return any;
}

void CollectionTree::afterRebuild()
{
    setEnabled(true);
    TreeNode* mc = m_model.myCollection();
    expand(m_model.indexOf(mc));
    selectNode(mc);
}

bool CollectionTree::toggleLockedFolders(bool checked, const Progress& progress)
{
    // The password is asked only when turning locked folders on for a collection with a password;
    // with no check set, showing them is refused.
    if (checked && !m_data.security().password.isEmpty() && !(m_passwordCheck && m_passwordCheck()))
        return false;
    try {
        buildCollectionTree(checked, progress);
    } catch (const std::exception& e) {
        // The tree shown stays, and so does the state it was built with.
        m_ui.message(MessageKind::Error, engineErrorText(e));
        return m_showLocked;
    }
    return checked;
}

TreeNode* CollectionTree::currentNode() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? m_model.node(i) : nullptr;
}

void CollectionTree::selectNode(const TreeNode* node)
{
    const QModelIndex i = m_model.indexOf(node);
    // An index the model cannot give leaves the selection unchanged.
    if (!i.isValid())
        return;
    setCurrentIndex(i);
    scrollTo(i);
}

void CollectionTree::setFoldersExpanded(Roots roots, bool expanded)
{
    BusyGuard busy(m_ui);
    std::vector<TreeNode*> starts;
    // All adds both roots, Collection only My Collection, Wishlist only My Wishlist.
    if (roots != Roots::Wishlist)
        starts.push_back(m_model.myCollection());
    if (roots != Roots::Collection)
        starts.push_back(m_model.myWishlist());
    for (TreeNode* root : starts) {
        // Skips a root the model does not have.
        if (!root)
            continue;
        root->walk([&](const TreeNode& n) {
            if (n.data.kind == TreeNodeKind::Folder || n.data.kind == TreeNodeKind::Box)
                setExpanded(m_model.indexOf(&n), expanded);
            return true;
        });
    }
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

std::vector<MoveMenuEntry> CollectionTree::folderMenuEntries() const
{
    return m_model.top() ? TreeMoveRules::folderMenu(*m_model.top()) : std::vector<MoveMenuEntry>{};
}

std::vector<MoveMenuEntry> CollectionTree::boxSetMenuEntries() const
{
    return m_model.top() ? TreeMoveRules::boxSetMenu(*m_model.top()) : std::vector<MoveMenuEntry>{};
}

bool CollectionTree::finishMove(MoveResult result, TreeNode* node, TreeNode* target)
{
    // Any result other than Moved leaves the model, the selection and the signals untouched.
    if (result != MoveResult::Moved)
        return false;
    // The model follows only after the rules have moved the item, so the node is reselected in its
    // new place before listeners get its data.
    m_model.moveNode(node, target);
    selectNode(node);
    emit itemMoved(node->data);
    return true;
}

bool CollectionTree::moveCurrentToFolder(int tag)
{
    TreeNode* node = currentNode();
    // The menu tag is mapped back to a node of the current tree; a tag that names no target, or an
    // empty tree, moves nothing.
    TreeNode* target = m_model.top() ? TreeMoveRules::folderMenuTarget(*m_model.top(), tag) : nullptr;
    if (!node || !target)
        return false;
    return finishMove(m_rules.moveToFolder(*node, *target), node, target);
}

bool CollectionTree::moveCurrentToBoxSet(int tag)
{
    TreeNode* node = currentNode();
    TreeNode* target = m_model.top() ? TreeMoveRules::boxSetMenuTarget(*m_model.top(), tag) : nullptr;
    if (!node || !target)
        return false;
    return finishMove(m_rules.moveToBoxSet(*node, *target), node, target);
}

bool CollectionTree::dropNode(TreeNode* dragged, TreeNode* target)
{
    if (!dragged || !target)
        return false;
    return finishMove(m_rules.drop(*dragged, *target), dragged, target);
}

void CollectionTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // An invalid current index emits nothing.
    if (current.isValid())
        emit nodeSelected(m_model.node(current)->data);
}

void CollectionTree::contextMenuEvent(QContextMenuEvent* event)
{
    // Right click selects.
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    // By mouse the row under the pointer is used and made current before the menu opens; from the
    // keyboard the focused row is used.
    const QModelIndex i = byMouse ? indexAt(event->pos()) : currentIndex();
    if (!i.isValid())
        return;
    if (i != currentIndex())
        setCurrentIndex(i);
    // From the keyboard the menu opens beside the current node, wherever the mouse is.
    const QPoint at = byMouse ? event->globalPos() : viewport()->mapToGlobal(visualRect(i).center());
    emit contextMenuRequested(m_model.node(i)->data, at);
    event->accept();
}

void CollectionTree::keyPressEvent(QKeyEvent* event)
{
    // Shift+F10 opens the pop-up menu, as the Menu key does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier && currentIndex().isValid()) {
        const QPoint at = visualRect(currentIndex()).center();
        // The keyboard reason and the row's centre, in viewport and global coordinates, send
        // contextMenuEvent down its keyboard path.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&menu);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit editRequested();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool CollectionTree::viewportEvent(QEvent* event)
{
    // A caption cut short by the tree's width shows whole in a tooltip; one that fits shows none.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex i = indexAt(help->pos());
        // The caption is cut when its row's left edge plus its preferred width passes the
        // viewport's width.
        if (i.isValid() && visualRect(i).left() + sizeHintForIndex(i).width() > viewport()->width())
            QToolTip::showText(help->globalPos(), i.data(Qt::DisplayRole).toString(), viewport(), visualRect(i));
        else
            QToolTip::hideText();
        // Returning true keeps QTreeView's own tooltip handling out for every tooltip event.
        return true;
    }
    return QTreeView::viewportEvent(event);
}

void CollectionTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);   // toggles the expansion
    // Edit is requested only when the double click hit a row, not empty space.
    if (indexAt(event->position().toPoint()).isValid())
        emit editRequested();
}

void CollectionTree::startDrag(Qt::DropActions supportedActions)
{
    // m_dragged is set while the base drag runs, which delivers the drop handlers before
    // returning; a node the rules cannot drag starts no drag at all.
    m_dragged = currentNode();
    if (m_dragged && TreeMoveRules::canDrag(*m_dragged))
        QTreeView::startDrag(supportedActions);
    m_dragged = nullptr;
}

bool CollectionTree::ownDrag(const QDropEvent* event) const
{
    // A drop counts as this view's own only while startDrag() runs, from this very view and with
    // the model's MIME type.
    return m_dragged && event->source() == this
        && event->mimeData()->hasFormat(QString::fromLatin1(CollectionTreeModel::kMimeType));
}

TreeNode* CollectionTree::dropTarget(const QPoint& pos) const
{
    const QModelIndex i = indexAt(pos);
    return i.isValid() ? m_model.node(i) : nullptr;
}

void CollectionTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (ownDrag(event)) {
        QTreeView::dragEnterEvent(event);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CollectionTree::dragMoveEvent(QDragMoveEvent* event)
{
    // The base call runs first for scrolling and the indicator; the checks below then decide the
    // accept or ignore.
    QTreeView::dragMoveEvent(event);   // auto-scroll and the drop indicator
    TreeNode* target = dropTarget(event->position().toPoint());
    if (!ownDrag(event) || !target || !TreeMoveRules::acceptsDrop(*m_dragged, *target)) {
        event->ignore();
        return;
    }
    // Hovering a folder opens it, when the setting allows, so the drag can reach its contents.
    if (m_expandWhileDragging && target->data.kind == TreeNodeKind::Folder)
        expand(m_model.indexOf(target));
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CollectionTree::dropEvent(QDropEvent* event)
{
    TreeNode* target = dropTarget(event->position().toPoint());
    if (!ownDrag(event) || !target) {
        event->ignore();
        return;
    }
    TreeNode* dragged = m_dragged;
    // The move is done here; the drag source must not remove anything afterwards.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The view's drag state is reset by hand because the base dropEvent is not called.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // The result is not checked: a refused move leaves the tree as it was.
    dropNode(dragged, target);
}

} // namespace shelfwise
