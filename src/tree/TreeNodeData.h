// TreeNodeData: the record each node of the collection tree carries, and the six node kinds.
//
// Every action that works on "the selected item" reads it from the focused node's record: the kind
// says which table holds the item and ItemID its key (FOLDER_ID, DVD_ID or DISC_ID; 0 for My
// Collection and -1 for My Wishlist, the container values TABLE_DVD and TABLE_FOLDER use).
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace shelfwise {

enum class TreeNodeKind { MyCollection, MyWishlist, Folder, Box, Dvd, Disc };

struct TreeNodeData {
    QString caption;     // NAME of a folder, box set or disc; TITLE of a DVD; the root's name
    QString sortName;    // SORT_NAME of the row; empty when the row has none
    TreeNodeKind kind = TreeNodeKind::Dvd;
    int imageIndex = 0;  // index into the tree image list (TreeImages)
    int selectedIndex = 0; // always equal to imageIndex
    int itemId = 0;
    bool locked = false; // folders only: the row's LOCKED

    // The kind as the program names it: "MYCOL", "MYWISH", "FOLDER", "BOX", "DVD", "DISC".
    QString kindText() const { return kindName(kind); }
    static QString kindName(TreeNodeKind kind);
    static std::optional<TreeNodeKind> kindFromName(QStringView name);

    bool isRoot() const { return kind == TreeNodeKind::MyCollection || kind == TreeNodeKind::MyWishlist; }
    // A node that can hold other items (a root, a folder or a box set).
    bool isContainer() const { return isRoot() || kind == TreeNodeKind::Folder || kind == TreeNodeKind::Box; }

    // The records of the two roots.
    static TreeNodeData myCollection();
    static TreeNodeData myWishlist();

    bool operator==(const TreeNodeData&) const = default;
};

} // namespace shelfwise
