// CollectionTree: the collection tree control of the main window (object name "tvCollection").
//
// Wiring (the main window does this):
//   - construct with the collection data and the UI services; call setGroupFolders() and
//     setExpandWhileDragging() from the program settings (again after the options dialog);
//   - after a collection is opened: buildCollectionTree(false, progress); after it is closed: clear();
//     for a new collection: createRootNodes();
//   - nodeSelected(data): call TreeSelection::locateRows() (it shows the "corrupt entry" messages),
//     TreeActionState::apply() and show the details; contextMenuRequested(data, pos): build the
//     pop-up from TreeActionState::contextMenu() and the two menu entry lists;
//   - editRequested(): run the Edit action (Enter and double click);
//   - itemMoved(data): the rows were written: mark the collection modified, enable Save, and
//     rebuild the move submenus from folderMenuEntries() / boxSetMenuEntries();
//   - the move submenus call moveCurrentToFolder(tag) / moveCurrentToBoxSet(tag);
//   - the search shows and clears its result with reloadDvdNodes() after filtering TABLE_DVD;
//   - the quick filter's result goes to setDvdFilter(); after the nodes change (a rebuild, a reload,
//     an added or moved DVD) applyDvdFilter() hides again what the filter leaves out;
//   - View > Expand/Collapse call setFoldersExpanded(); "Show &Locked Folders..." calls
//     toggleLockedFolders(checked, progress) and takes the check state it returns.
// The tree is disabled while it has no roots.
#pragma once

#include "tree/CollectionTreeModel.h"
#include "tree/TreeMoveRules.h"

#include <QTreeView>

#include <functional>

namespace shelfwise {

class CollectionData;
class UiServices;

class CollectionTree : public QTreeView {
    Q_OBJECT

public:
    enum class Roots { All, Collection, Wishlist };
    using Progress = std::function<void(int position, int maximum)>;
    // Asks for the collection password; true when the right one was given.
    using PasswordCheck = std::function<bool()>;
    // Whether the DVD of that DVD_ID is shown.
    using DvdFilter = std::function<bool(int dvdId)>;

    CollectionTree(CollectionData& collection, UiServices& ui, QWidget* parent = nullptr);
    ~CollectionTree() override;

    CollectionTreeModel& treeModel() { return m_model; }

    void setGroupFolders(bool group);   // re-sorts the whole tree when it changes
    void setExpandWhileDragging(bool expand) { m_expandWhileDragging = expand; }
    // Replaces the default check (UiServices::password against the collection's password).
    void setPasswordCheck(PasswordCheck check) { m_passwordCheck = std::move(check); }

    // Empty tree, disabled (no collection open).
    void clear();
    // Only the two roots; My Collection selected.
    void createRootNodes();
    // Fills the tree from the tables; My Collection expanded and selected. `progress` is called
    // once per folder and DVD row (keep the window painting there). A row the engine cannot read
    // raises its error with the tree unchanged: opening a collection refuses the file then.
    void buildCollectionTree(bool showLockedFolders, const Progress& progress = {});
    bool lockedFoldersShown() const { return m_showLocked; }
    // Replaces the DVD nodes with the DVDs TABLE_DVD shows now (a search result shown or cleared);
    // folders keep their nodes, expanded state and, when it was one, the focus (else My Collection
    // gets it). False when there is no tree, or after the engine's error was shown (the tree keeps
    // its DVD nodes and its focus).
    bool reloadDvdNodes(const Progress& progress = {});
    // "Show &Locked Folders..." was switched to `checked`. Showing them asks for the password when
    // the collection has one; returns the check state to show (false when the password was not
    // given, with the tree unchanged; the previous state after the engine's error was shown, with
    // the tree unchanged).
    bool toggleLockedFolders(bool checked, const Progress& progress = {});

    // Shows only the DVD nodes `shown` accepts (with their discs), and the folders and box sets that
    // hold one of them; the two roots always show. An empty filter shows every node again. Only
    // the view hides rows: the model, the nodes and the collection stay as they are. Returns the
    // number of DVD nodes shown.
    int setDvdFilter(DvdFilter shown);
    int applyDvdFilter();
    bool dvdFilterActive() const { return static_cast<bool>(m_dvdFilter); }
    // The DVD nodes the tree shows (under both roots, after the filter).
    int shownDvdCount() const { return m_shownDvds; }

    // The focused node (null when there is none).
    TreeNode* currentNode() const;
    void selectNode(const TreeNode* node);
    TreeNode* findNode(TreeNodeKind kind, int itemId) const { return m_model.find(kind, itemId); }

    // Folder and box-set nodes under the root(s) collapsed or expanded; DVDs keep their state.
    void setFoldersExpanded(Roots roots, bool expanded);

    std::vector<MoveMenuEntry> folderMenuEntries() const;
    std::vector<MoveMenuEntry> boxSetMenuEntries() const;
    // The move submenus for the focused node; true when it moved.
    bool moveCurrentToFolder(int tag);
    bool moveCurrentToBoxSet(int tag);
    // A drop of one node on another (what the mouse does); true when it moved.
    bool dropNode(TreeNode* dragged, TreeNode* target);

signals:
    void nodeSelected(const shelfwise::TreeNodeData& node);
    void contextMenuRequested(const shelfwise::TreeNodeData& node, const QPoint& globalPos);
    void editRequested();
    void itemMoved(const shelfwise::TreeNodeData& node);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool finishMove(MoveResult result, TreeNode* node, TreeNode* target);
    TreeNode* dropTarget(const QPoint& pos) const;
    bool ownDrag(const QDropEvent* event) const;
    void afterRebuild();
    // Hides or shows the children of `node` by the DVD filter; true when one of its DVDs shows.
    bool filterChildren(const TreeNode& node);

    CollectionData& m_data;
    UiServices& m_ui;
    CollectionTreeModel m_model;
    TreeMoveRules m_rules;
    PasswordCheck m_passwordCheck;
    TreeNode* m_dragged = nullptr;
    bool m_expandWhileDragging = true;
    bool m_showLocked = false;
    DvdFilter m_dvdFilter;
    int m_shownDvds = 0;
};

} // namespace shelfwise
