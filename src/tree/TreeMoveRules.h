// TreeMoveRules: moving items between containers, by dragging or through the two move submenus.
//
// This class decides what may move where, lists the entries of "&Move to folder..." and "Move to
// box &set...", asks the questions, and writes the row changes through the table cursors. It does
// not touch the tree: after a result of Moved the caller moves the node under the target and sorts.
//
// Row changes:
//   - a DVD: FOLDER_ID of its TABLE_DVD row = the target's ItemID;
//   - a folder or box set: PARENT_ID of its TABLE_FOLDER row = the target's ItemID, and LEVEL of it
//     and of every folder and box set inside it = its new depth (roots are depth 0);
//   - a move from My Collection into My Wishlist, by drop or by the folder menu (after the question),
//     also deletes the loan rows of every DVD and box set that moved.
// "Inside" is read from the tables (PARENT_ID and FOLDER_ID), not from the visible tree, so rows the
// tree does not show (hidden locked folders, DVDs outside a search result) move with their folder.
// Rows are found by the node's ItemID, never taken from whatever row happens to be current; after
// a move the moved item's row is the current row of its table.
#pragma once

#include "tree/TreeNode.h"

#include <QString>

#include <vector>

namespace shelfwise {

class CollectionData;
class UiServices;

struct MoveMenuEntry {
    QString caption; // menu text: an "&" of a name is doubled
    int imageIndex = 0;
    int tag = 0;            // the target's ItemID
    bool separator = false; // a separator line (no caption, no tag)
    bool operator==(const MoveMenuEntry&) const = default;
};

enum class MoveResult {
    Moved,     // rows written; move the node
    Cancelled, // the user said No
    Refused,   // not allowed (message shown for menu moves into the folder's own subtree)
    Failed,    // a row was missing, or the engine could not read or write it (message shown)
};

class TreeMoveRules {
public:
    TreeMoveRules(CollectionData& data, UiServices& ui) : m_data(data), m_ui(ui) {}

    static const QString& wishlistQuestion();
    static const QString& ownSubtreeText();

    // Only folders, box sets and DVDs can be dragged.
    static bool canDrag(const TreeNode& node);
    // Whether `target` accepts `dragged`: not the node itself nor inside it; a folder, box set or
    // root; and no box set for a dragged folder or box set.
    static bool acceptsDrop(const TreeNode& dragged, const TreeNode& target);

    // "My Collection", "My Wishlist", a separator, then every folder in tree order (pre-order from
    // My Collection) captioned with its path of folder names joined by " > ".
    static std::vector<MoveMenuEntry> folderMenu(const TreeNode& top);
    // Every box set, ordered by key (SortName, else the caption without its article).
    static std::vector<MoveMenuEntry> boxSetMenu(const TreeNode& top);
    // The node an entry's tag names: a folder or root for the folder menu, a box set for the other.
    static TreeNode* folderMenuTarget(TreeNode& top, int tag);
    static TreeNode* boxSetMenuTarget(TreeNode& top, int tag);

    // "&Move to folder..." for a folder, box set or DVD. Into My Wishlist it asks and drops the loans
    // as a drop does; purchases stay.
    MoveResult moveToFolder(const TreeNode& node, const TreeNode& target);
    // "Move to box &set..." for a DVD.
    MoveResult moveToBoxSet(const TreeNode& node, const TreeNode& target);
    // A drop of `dragged` on `target` (asks first when it goes from My Collection to My Wishlist).
    MoveResult drop(const TreeNode& dragged, const TreeNode& target);

private:
    MoveResult moveRows(const TreeNode& node, const TreeNode& target, bool clearLoans);
    void moveDvdRow(int dvdId, int folderId);
    void moveFolderRows(const TreeNode& node, int parentId, int level, bool clearLoans);
    void deleteLoans(const char* field, int id);

    CollectionData& m_data;
    UiServices& m_ui;
};

} // namespace shelfwise
