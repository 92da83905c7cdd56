/*
 * Maps the six node kinds to and from the short names the program uses, and builds the records for
 * the two root nodes. kindFromName() works by trying kindName() on each kind, so the two always
 * agree.
 */
#include "tree/TreeNodeData.h"

#include "tree/TreeImageIndex.h"

namespace shelfwise {

QString TreeNodeData::kindName(TreeNodeKind kind)
{
    switch (kind) {
    case TreeNodeKind::MyCollection: return QStringLiteral("MYCOL");
    case TreeNodeKind::MyWishlist: return QStringLiteral("MYWISH");
    case TreeNodeKind::Folder: return QStringLiteral("FOLDER");
    case TreeNodeKind::Box: return QStringLiteral("BOX");
    case TreeNodeKind::Dvd: return QStringLiteral("DVD");
    case TreeNodeKind::Disc: return QStringLiteral("DISC");
    }
    // This is reached only for a value outside the six listed kinds, and gives an empty name.
    return {};
}

// The match is exact and case-sensitive: "dvd" or an empty name gives nullopt.
std::optional<TreeNodeKind> TreeNodeData::kindFromName(QStringView name)
{
    for (TreeNodeKind k : {TreeNodeKind::MyCollection, TreeNodeKind::MyWishlist, TreeNodeKind::Folder,
                           TreeNodeKind::Box, TreeNodeKind::Dvd, TreeNodeKind::Disc})
        if (name == kindName(k))
            return k;
    return std::nullopt;
}

TreeNodeData TreeNodeData::myCollection()
{
    TreeNodeData d;
    d.caption = QStringLiteral("My Collection");
    d.kind = TreeNodeKind::MyCollection;
    // Both the image index and the selected index are set, so the icon does not change when the
    // node is selected.
    d.imageIndex = d.selectedIndex = TreeImageIndex::kMyCollection;
    d.itemId = 0;
    return d;
}

TreeNodeData TreeNodeData::myWishlist()
{
    TreeNodeData d;
    d.caption = QStringLiteral("My Wishlist");
    d.kind = TreeNodeKind::MyWishlist;
    d.imageIndex = d.selectedIndex = TreeImageIndex::kMyWishlist;
    // The wishlist root uses -1 and the collection root uses 0, so the two roots never share an
    // ItemID.
    d.itemId = -1;
    return d;
}

} // namespace shelfwise
