// TreeBuilder: builds the collection tree from TABLE_FOLDER, TABLE_DVD and TABLE_DISC.
//
// The result is the tree the level-by-level construction gives (folders level 0 upwards, each in
// key order, hung under the first folder with their PARENT_ID; then the DVDs in key order under
// their folder or box set; then the discs of DVDs with more than one disc), produced at linear
// cost: each table is read once through its cursor, containers are found through a map, the discs
// are grouped by DVD_ID in the same single pass, and the tree is sorted once at the end.
//
// Rows that get no node, as in the level-by-level construction:
//   - a folder or box set whose container is missing, hidden, a box set, or not yet built when its
//     level comes (a LEVEL that does not exceed its container's);
//   - a row whose LEVEL is negative (a row never given a LEVEL holds 0 and is placed at level 0);
//   - with locked folders hidden, a locked folder (and so everything inside it);
//   - a DVD whose FOLDER_ID names no folder or box set node;
//   - the discs of a DVD whose DISC_NUMBER is 1 or less.
//
// TABLE_DVD is read as its cursor shows it: while a search result filters it, the tree holds only
// the DVDs of the result (and every folder and box set). TABLE_FOLDER and TABLE_DISC are read whole;
// a filter on them is switched off for the read and restored afterwards. The cursors are left on an
// arbitrary row.
//
// A row the engine cannot read raises its error (tome::Error, or a std::exception such as
// std::bad_alloc) out of build() and reloadDvdNodes(); every row is read before a shown tree
// changes, so the tree handed to reloadDvdNodes() is then as it was. The callers that answer the
// user catch it.
#pragma once

#include "tree/TreeNode.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace tome {
class Table;
}

namespace shelfwise {

class CollectionData;

class TreeBuilder {
public:
    // Called once per folder row and once per DVD row with the position and the maximum
    // (TABLE_DVD rows + TABLE_FOLDER rows); the caller keeps the window painting.
    using Progress = std::function<void(int position, int maximum)>;

    TreeBuilder(tome::Table& folders, tome::Table& dvds, tome::Table& discs);
    explicit TreeBuilder(CollectionData& data);

    void setShowLockedFolders(bool show) { m_showLocked = show; }
    void setGroupFolders(bool group) { m_groupFolders = group; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The invisible top node holding My Collection and My Wishlist, in that order, with
    // everything below them sorted.
    std::unique_ptr<TreeNode> build();

    // A top node with the two empty roots.
    static std::unique_ptr<TreeNode> rootsOnly();

    // Replaces every DVD node of a built tree (and its discs) with the DVDs TABLE_DVD shows now,
    // placed and sorted as build() does; folders and box sets stay. For showing and clearing a
    // search result. Progress runs once per DVD row.
    void reloadDvdNodes(TreeNode& top);

private:
    // The DVD rows TABLE_DVD shows, with the discs of those with several, read into nodes still to
    // be placed under their containers.
    struct DvdNodes;
    DvdNodes readDvdNodes(TreeNode& top, const std::unordered_map<int, TreeNode*>& containers, int& position,
                          int maximum);
    static void placeDvdNodes(DvdNodes& nodes);

    tome::Table& m_folders;
    tome::Table& m_dvds;
    tome::Table& m_discs;
    bool m_showLocked = false;
    bool m_groupFolders = true;
    Progress m_progress;
};

} // namespace shelfwise
