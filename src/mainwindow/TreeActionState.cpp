/*
 * Maps the kind of the selected tree node to the main actions it enables or disables and to the
 * visible entries of the tree's pop-up menu. forKind folds the five node kinds into four action
 * sets. changes turns a set into an ordered list of action and enabled pairs, and apply runs both
 * steps, then sets each action that MainActions returns. contextMenu works from the kind, the
 * wishlist flag and the size of the box set submenu.
 */
#include "mainwindow/TreeActionState.h"

#include <QAction>

namespace shelfwise {

TreeActionSet TreeActionState::forKind(TreeNodeKind kind)
{
    // Both roots share one set, and a disc gets the same actions as a DVD.
    switch (kind) {
    case TreeNodeKind::MyCollection:
    case TreeNodeKind::MyWishlist: return TreeActionSet::Roots;
    case TreeNodeKind::Folder: return TreeActionSet::Folder;
    case TreeNodeKind::Box: return TreeActionSet::BoxSet;
    case TreeNodeKind::Dvd:
    case TreeNodeKind::Disc: return TreeActionSet::Dvd;
    }
    // Reached only by a value outside the listed enumerators, which falls back to the roots' set.
    return TreeActionSet::Roots;
}

std::vector<TreeActionChange> TreeActionState::changes(TreeActionSet set)
{
    struct Row {
        bool newFolder, newBox, newDvd, edit, convert, del, copy, upload;
    };
    // Value-initialised, so a set matched by no case leaves all eight actions off.
    Row r{};
    switch (set) {
    case TreeActionSet::Roots: r = {true, true, true, false, false, false, false, false}; break;
    case TreeActionSet::Folder: r = {true, true, true, true, true, true, false, false}; break;
    case TreeActionSet::BoxSet: r = {false, false, true, true, false, true, false, false}; break;
    case TreeActionSet::Dvd: r = {false, false, false, true, false, true, true, true}; break;
    }
    std::vector<TreeActionChange> out = {
        {ActionId::FolderNew, r.newFolder}, {ActionId::BoxsetNew, r.newBox},
        {ActionId::MovieNew, r.newDvd},     {ActionId::Edit, r.edit},
        {ActionId::ConvertToBoxset, r.convert}, {ActionId::Delete, r.del},
        {ActionId::CreateCopy, r.copy},     {ActionId::UploadData, r.upload},
    };
    // Only roots and folders switch the loan actions off, so Roots and Folder yield 10 changes and
    // BoxSet and Dvd yield 8.
    if (set == TreeActionSet::Roots || set == TreeActionSet::Folder) {
        out.push_back({ActionId::LoanCheckIn, false});
        out.push_back({ActionId::LoanCheckOut, false});
    }
    return out;
}

void TreeActionState::apply(MainActions& actions, TreeNodeKind kind)
{
    // An id for which MainActions returns null is skipped.
    for (const TreeActionChange& c : changes(forKind(kind)))
        if (QAction* a = actions.get(c.id))
            a->setEnabled(c.enabled);
}

TreeContextMenu TreeActionState::contextMenu(TreeNodeKind kind, bool underWishlist, int boxSetMenuEntries)
{
    TreeContextMenu m;
    const bool root = kind == TreeNodeKind::MyCollection || kind == TreeNodeKind::MyWishlist;
    const bool folder = kind == TreeNodeKind::Folder;
    const bool box = kind == TreeNodeKind::Box;
    const bool dvd = kind == TreeNodeKind::Dvd;
    const bool disc = kind == TreeNodeKind::Disc;
    m.newFolder = m.newBoxSet = root || folder;
    m.newDvd = root || folder || box;
    m.edit = m.deleteItem = !root;
    m.convertFolder = folder;
    m.convertDvd = m.createCopy = dvd;
    // A box set, DVD or disc under My Wishlist shows neither loan entry.
    m.checkOut = m.checkIn = (box || dvd || disc) && !underWishlist;
    // colourMenu stays empty for roots and discs.
    if (folder || box || dvd)
        m.colourMenu = kind;
    m.moveToFolder = folder || box || dvd;
    // A DVD with 0 submenu entries hides "Move to box set", since there is nothing to move into.
    m.moveToBoxSet = dvd && boxSetMenuEntries > 0;
    return m;
}

} // namespace shelfwise
