// TreeActionState: what selecting a node of a kind does to the main window's actions and to the
// tree's pop-up menu, as data.
//
// Action states (the actions listed are set; every other action keeps its state):
//                 New Folder  New Box set  New DVD  Edit  Convert  Delete  Copy  Upload  Check In/Out
//   roots             on          on         on      off    off      off    off    off      off
//   folder            on          on         on      on     on       on     off    off      off
//   box set           off         off        on      on     off      on     off    off       -
//   DVD (and disc)    off         off        off     on     off      on     on     on        -
// ("-": the details display sets the loan actions.)
#pragma once

#include "mainwindow/MainActions.h"
#include "tree/TreeNodeData.h"

#include <optional>
#include <vector>

namespace shelfwise {

enum class TreeActionSet { Roots, Folder, BoxSet, Dvd };

struct TreeActionChange {
    ActionId id;
    bool enabled;
    bool operator==(const TreeActionChange&) const = default;
};

// Visibility of the entries of the tree's pop-up menu for one node.
struct TreeContextMenu {
    bool newFolder = false;       // "New Folder" and "New Box set"
    bool newBoxSet = false;
    bool newDvd = false;
    bool edit = false;            // "Edit" and "Delete"
    bool deleteItem = false;
    bool convertFolder = false;   // "Convert to box set" for a folder
    bool convertDvd = false;      // "Convert to box set" for a DVD
    bool createCopy = false;
    bool checkOut = false;
    bool checkIn = false;
    // Which kind's "Change colou&r..." submenu is shown (none for roots and discs).
    std::optional<TreeNodeKind> colourMenu;
    bool moveToFolder = false;    // "&Move to folder..."
    bool moveToBoxSet = false;    // "Move to box &set..."

    bool operator==(const TreeContextMenu&) const = default;
};

class TreeActionState {
public:
    static TreeActionSet forKind(TreeNodeKind kind);
    // The actions the state sets, in the order of the table above.
    static std::vector<TreeActionChange> changes(TreeActionSet set);
    // Enables and disables the actions of `actions` for the selected node's kind.
    static void apply(MainActions& actions, TreeNodeKind kind);

    // `underWishlist`: the node lies under My Wishlist (no loan entries there).
    // `boxSetMenuEntries`: number of entries of the "Move to box &set..." submenu.
    static TreeContextMenu contextMenu(TreeNodeKind kind, bool underWishlist, int boxSetMenuEntries);
};

} // namespace shelfwise
