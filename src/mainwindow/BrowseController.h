// BrowseController: the main window's browsing tools around the tree pane: the quick filter (its box
// in the "Filter" toolbar, Ctrl+K, the view it puts over the tree), the View menu's "Group By"
// (the folder tree or the group view in the pane), and the status bar's "N of M DVDs".
//
// Wiring (the main window does this): construct it with the pane that holds the tree as the view
// "Folders" (it adds the group view as "Groups"); call collectionLoaded() once the tree of an opened,
// new or imported collection is built and collectionClosed() when it is gone; put filterBox() in a
// toolbar, countLabel() in the status bar and addGroupMenu() in the View menu. dvdChosen() asks the
// window to select a DVD picked in the group view, the column view or the cover grid; dvdActivated()
// asks it to edit one (a double click or Enter there).
//
// View > "Show As" picks what the pane shows: the tree (the folders, or the groups of "Group By"),
// the column view or the cover grid. The grouping and the view chosen are kept in `ui.ini`
// (BrowseChoice) and are the ones shown at the next start; closing the collection keeps them. The two DVD views show the DVDs the tree holds that pass the
// filter, follow the tree's selection, and read the collection again when they are shown after an
// edit (they are read only while shown).
//
// The filter's index is built when the filter is first used (its box gets the focus or a text), so
// opening a collection does not wait for it. It follows the edits through the tree model: a DVD node added, changed or removed
// has its DVD read again once the edit is done (the rows are written before the tree changes).
#pragma once

#include "browse/BrowseChoice.h"
#include "browse/DvdKeySet.h"
#include "browse/GroupBy.h"

#include <QObject>
#include <QSet>

#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QModelIndex;
class QTimer;
class QWidget;

namespace shelfwise {

class BrowsePane;
class CollectionData;
class CollectionTree;
class ColumnView;
class CoverGrid;
class FilterBox;
class GroupView;
class QuickFilter;
class UiServices;

class BrowseController : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kFoldersView = "Folders";
    static constexpr const char* kGroupsView = "Groups";
    static constexpr const char* kColumnsView = "Columns";
    static constexpr const char* kCoversView = "Covers";
    using Shown = BrowseChoice::View;

    BrowseController(CollectionData& data, UiServices& ui, CollectionTree& tree, BrowsePane& pane, QWidget* window);
    ~BrowseController() override;

    FilterBox* filterBox() const { return m_filterBox; }
    QLabel* countLabel() const { return m_count; }
    QuickFilter& quickFilter() const { return *m_filter; }
    GroupView& groupView() const { return *m_groups; }
    ColumnView& columnView() const { return *m_columns; }
    CoverGrid& coverGrid() const { return *m_covers; }
    // Where the views keep their layout (ui.ini) and find covers kept as files; the grouping and
    // the view kept there are shown.
    void setPaths(const QString& uiIni, const QString& imagesDir);
    // Adds "Group &By" (Folders, then the fields) and "Show &As" to `view`.
    void addGroupMenu(QMenu* view);
    // Shows the tree, the column view or the cover grid.
    void showAs(Shown shown);
    Shown shownAs() const { return m_shown; }
    // The tree selected this DVD: the DVD views follow.
    void treeSelected(int dvdId);
    // The grouping shown (none: the folder tree).
    std::optional<GroupField> grouping() const { return m_grouping; }
    // Shows the folder tree (no field) or the DVDs grouped by `field`.
    void showGrouping(std::optional<GroupField> field);

    void collectionLoaded();
    void collectionClosed();
    // A loan or a purchase was written outside the DVD dialog (check out or in, the Loan or the
    // Purchase Manager, a move to My Wishlist): the groups by Store, Purchase year or Borrower are
    // made again, keeping the group view's place, and the DVD views read the collection again.
    void loansOrPurchasesChanged();
    // The DVDs shown: the tree's DVD nodes that pass the filter.
    int shownCount() const;

signals:
    // The quick filter's result: the DVDs the views should show.
    void shownDvdsChanged(const shelfwise::DvdKeySet& shown);
    void dvdChosen(int dvdId);
    void dvdActivated(int dvdId);

private:
    void watchTreeModel();
    void collectDvds(const QModelIndex& parent, int first, int last);
    void refreshPending();
    void filterChanged(const DvdKeySet& shown);
    void treeNodesChanged();
    void regroup();
    void updateGroupsShown();
    void updateCount();
    // The tree's DVDs that pass the filter, in tree order.
    std::vector<int> treeDvds() const;
    // Hands the shown DVDs to the DVD view in front, reading the collection again when it is stale.
    void updateDvdViews();
    // Builds the filter's index when the collection has none yet.
    void ensureIndex();
    void countCollection();
    // Keeps the grouping and the view chosen in ui.ini.
    void keepChoice() const;

    CollectionData& m_data;
    UiServices& m_ui;
    CollectionTree& m_tree;
    BrowsePane& m_pane;
    QuickFilter* m_filter;
    FilterBox* m_filterBox;
    GroupView* m_groups;
    QLabel* m_count;
    ColumnView* m_columns;
    CoverGrid* m_covers;
    QActionGroup* m_groupActions = nullptr;
    QActionGroup* m_showActions = nullptr;
    Shown m_shown = Shown::Tree;
    bool m_columnsStale = true;   // the column view was not read since the collection changed
    bool m_coversStale = true;
    QTimer* m_refreshTimer;
    QTimer* m_reapplyTimer;
    QSet<int> m_pending;
    std::optional<GroupField> m_grouping;
    QString m_uiIni;
    bool m_restoring = false;     // showing the choice read from ui.ini, not a new one
    bool m_open = false;
    bool m_indexWanted = false;   // the open collection's index is still to be built
    int m_total = 0;              // DVD rows of the collection
};

} // namespace shelfwise
