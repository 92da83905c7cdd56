/*
 * Decides which moves are allowed, builds the two move menus from the visible tree, and carries
 * out a move by writing rows. The public entry points check the move and ask about a wishlist
 * move. moveRows then sends a DVD to moveDvdRow, or a folder or box set to moveFolderRows, and
 * loans are deleted when asked. Each thrown MissingRow, IntoOwnSubtree or engine exception becomes
 * a message and a MoveResult.
 */
#include "tree/TreeMoveRules.h"

#include "collection/CollectionData.h"
#include "program/UiServices.h"
#include "collection/CursorScope.h"
#include "collection/EngineErrorText.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "tree/TreeNodeCompare.h"
#include "tree/TreeSelection.h"
#include "storage/Error.h"
#include "storage/Table.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace shelfwise {
namespace {

// A row that was expected but is gone.
struct MissingRow {
    TreeNodeKind kind;
};
// The tables put the target inside the folder being moved.
struct IntoOwnSubtree {};

tome::Value id(int value) { return tome::Value::integer(value); }

} // namespace

const QString& TreeMoveRules::wishlistQuestion()
{
    static const QString t = QStringLiteral(
        "Moving this item from your Collection to the Wishlist will automatically delete any loan information. "
        "Are you sure you want to continue?");
    return t;
}

const QString& TreeMoveRules::ownSubtreeText()
{
    static const QString t = QStringLiteral("A folder can't be moved into itself or into one of its own folders.");
    return t;
}

bool TreeMoveRules::canDrag(const TreeNode& node)
{
    const TreeNodeKind k = node.data.kind;
    return k == TreeNodeKind::Folder || k == TreeNodeKind::Box || k == TreeNodeKind::Dvd;
}

bool TreeMoveRules::acceptsDrop(const TreeNode& dragged, const TreeNode& target)
{
    // The target must be a container, must not be the dragged node or lie below it, and must not
    // be the invisible top, which has no parent.
    if (!canDrag(dragged) || dragged.contains(&target) || !target.data.isContainer() || !target.parent())
        return false;
    // canDrag has already passed, so anything that is not a DVD is a folder or box set. Those may
    // not go into a box set, while a DVD may go into any accepted target.
    const bool draggedContainer = dragged.data.kind != TreeNodeKind::Dvd;
    return !(draggedContainer && target.data.kind == TreeNodeKind::Box);
}

namespace {

// A name from the collection as menu text: a single "&" would mark the next letter as the shortcut.
QString menuText(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

std::vector<MoveMenuEntry> TreeMoveRules::folderMenu(const TreeNode& top)
{
    std::vector<MoveMenuEntry> out;
    const TreeNodeData mc = TreeNodeData::myCollection();
    const TreeNodeData mw = TreeNodeData::myWishlist();
    // The roots come first; folderMenuTarget maps tag 0 to My Collection and tag -1 to My
    // Wishlist.
    out.push_back({mc.caption, mc.imageIndex, mc.itemId, false});
    out.push_back({mw.caption, mw.imageIndex, mw.itemId, false});
    // The separator carries tag 0, which also names My Collection, so callers must check separator
    // before using the tag.
    out.push_back({QString(), 0, 0, true});
    top.walk([&](const TreeNode& n) {
        if (n.data.kind != TreeNodeKind::Folder)
            return true;
        QStringList names;
        // The path climbs only through folder parents, so it stops below the root. For example,
        // folder B in folder A under My Collection gives "A > B", with each "&" in a name doubled.
        for (const TreeNode* p = &n; p && p->data.kind == TreeNodeKind::Folder; p = p->parent())
            names.prepend(menuText(p->data.caption));
        out.push_back({names.join(QStringLiteral(" > ")), n.data.imageIndex, n.data.itemId, false});
        return true;
    });
    return out;
}

std::vector<MoveMenuEntry> TreeMoveRules::boxSetMenu(const TreeNode& top)
{
    std::vector<const TreeNode*> boxes;
    top.walk([&](const TreeNode& n) {
        if (n.data.kind == TreeNodeKind::Box)
            boxes.push_back(&n);
        return true;
    });
    // stable_sort keeps boxes with equal keys in their pre-order tree order.
    std::stable_sort(boxes.begin(), boxes.end(), [](const TreeNode* a, const TreeNode* b) {
        return TreeNodeCompare::compareKeys(TreeNodeCompare::sortKey(a->data), TreeNodeCompare::sortKey(b->data)) < 0;
    });
    std::vector<MoveMenuEntry> out;
    out.reserve(boxes.size());
    for (const TreeNode* b : boxes)
        out.push_back({menuText(b->data.caption), b->data.imageIndex, b->data.itemId, false});
    return out;
}

TreeNode* TreeMoveRules::folderMenuTarget(TreeNode& top, int tag)
{
    // Tags 0 and -1 name the roots, and any other tag is a folder's ItemID.
    if (tag == 0)
        return top.find(TreeNodeKind::MyCollection, 0);
    if (tag == -1)
        return top.find(TreeNodeKind::MyWishlist, -1);
    return top.find(TreeNodeKind::Folder, tag);
}

TreeNode* TreeMoveRules::boxSetMenuTarget(TreeNode& top, int tag)
{
    return top.find(TreeNodeKind::Box, tag);
}

MoveResult TreeMoveRules::moveToFolder(const TreeNode& node, const TreeNode& target)
{
    if (!canDrag(node))
        return MoveResult::Refused;
    const TreeNodeKind t = target.data.kind;
    // A box set is refused here; DVDs reach box sets through moveToBoxSet.
    if (t != TreeNodeKind::Folder && !target.data.isRoot())
        return MoveResult::Refused;
    // A drop onto the node's own subtree is refused silently by acceptsDrop, but a menu move there
    // shows a message.
    if (node.contains(&target)) {
        m_ui.message(MessageKind::Error, ownSubtreeText());
        return MoveResult::Refused;
    }
    // Into My Wishlist from My Collection as a drop goes: asked, and the loans go (an item on the wish
    // list is not on loan).
    const bool toWishlist = !node.underWishlist() && target.underWishlist();
    if (toWishlist
        && m_ui.message(MessageKind::Confirmation, wishlistQuestion(), MessageButtons::YesNo) != MessageResult::Yes)
        return MoveResult::Cancelled;
    return moveRows(node, target, toWishlist);
}

MoveResult TreeMoveRules::moveToBoxSet(const TreeNode& node, const TreeNode& target)
{
    // Only a DVD may go into a box set here. No question is asked and loans are kept, since
    // clearLoans is false.
    if (node.data.kind != TreeNodeKind::Dvd || target.data.kind != TreeNodeKind::Box)
        return MoveResult::Refused;
    return moveRows(node, target, false);
}

MoveResult TreeMoveRules::drop(const TreeNode& dragged, const TreeNode& target)
{
    if (!acceptsDrop(dragged, target))
        return MoveResult::Refused;
    // A move within the wish list, or from it to My Collection, asks nothing and keeps the loans.
    const bool toWishlist = !dragged.underWishlist() && target.underWishlist();
    if (toWishlist
        && m_ui.message(MessageKind::Confirmation, wishlistQuestion(), MessageButtons::YesNo) != MessageResult::Yes)
        return MoveResult::Cancelled;
    return moveRows(dragged, target, toWishlist);
}


MoveResult TreeMoveRules::moveRows(const TreeNode& node, const TreeNode& target, bool clearLoans)
{
    try {
        if (node.data.kind == TreeNodeKind::Dvd) {
            moveDvdRow(node.data.itemId, target.data.itemId);
            if (clearLoans)
                deleteLoans(LoanRow::kDvdId, node.data.itemId);
            // The moved DVD stays the current row of TABLE_DVD.
            m_data.ttDVD.locate(DvdRow::kDvdId, id(node.data.itemId));
        } else {
            // The new LEVEL base is one more than the target's tree level, which is 0 for a root.
            // So a folder moved onto My Collection gets LEVEL 1 and its children get 2.
            moveFolderRows(node, target.data.itemId, target.level() + 1, clearLoans);
            m_data.ttFolder.locate(FolderRow::kFolderId, id(node.data.itemId));
        }
    } catch (const IntoOwnSubtree&) {
        m_ui.message(MessageKind::Error, ownSubtreeText());
        return MoveResult::Refused;
    } catch (const MissingRow& missing) {
        m_ui.message(MessageKind::Error, TreeSelection::corruptText(missing.kind));
        return MoveResult::Failed;
    } catch (const std::exception& e) {
        // A row the engine cannot read or write (a damaged record, memory run out on a damaged size).
        for (tome::Table* t : {&m_data.ttDVD, &m_data.ttFolder, &m_data.ttLoan})
            if (t->isOpen() && t->state() != tome::Table::State::Browse)
                t->cancel();
        m_ui.message(MessageKind::Error, engineErrorText(e));
        return MoveResult::Failed;
    }
    return MoveResult::Moved;
}

void TreeMoveRules::moveDvdRow(int dvdId, int folderId)
{
    tome::Table& dvds = m_data.ttDVD;
    CursorScope all(dvds);
    if (!dvds.locate(DvdRow::kDvdId, id(dvdId)))
        throw MissingRow{TreeNodeKind::Dvd};
    DvdRow row(dvds);
    // An unchanged row is not written. A null FOLDER_ID is always written, even when folderId()
    // reads the same value.
    if (row.folderId() == folderId && !dvds.fieldByName(DvdRow::kFolderId).isNull())
        return;
    dvds.edit();
    row.setFolderId(folderId);
    dvds.post();
}

void TreeMoveRules::moveFolderRows(const TreeNode& node, int parentId, int level, bool clearLoans)
{
    tome::Table& folders = m_data.ttFolder;
    const int movedId = node.data.itemId;

    // The folder rows inside the moved one, with their depth below it, read from the table.
    struct Inside {
        int id;
        int depth;
        bool box;
    };
    std::vector<Inside> inside;
    std::unordered_set<int> insideIds;
    {
        CursorScope all(folders);
        // Every row is read once into a map from PARENT_ID to its children, so the walk below
        // needs no further cursor moves.
        std::unordered_map<int, std::vector<std::pair<int, bool>>> children;
        const int fId = folders.fieldIndex(FolderRow::kFolderId);
        const int fParent = folders.fieldIndex(FolderRow::kParentId);
        const int fBox = folders.fieldIndex(FolderRow::kBox);
        bool found = false;
        // The node's kind is only a fallback; the moved row's BOX field decides whether its
        // children are walked.
        bool movedIsBox = node.data.kind == TreeNodeKind::Box;
        for (folders.first(); !folders.eof(); folders.next()) {
            const int rowId = static_cast<int>(folders.field(fId).asInt());
            const bool box = folders.field(fBox).asBool();
            if (rowId == movedId) {
                found = true;
                movedIsBox = box;
            }
            children[static_cast<int>(folders.field(fParent).asInt())].push_back({rowId, box});
        }
        if (!found)
            throw MissingRow{node.data.kind};
        inside.push_back({movedId, 0, movedIsBox});
        insideIds.insert(movedId);
        // A box set holds no folders; a folder's rows are walked breadth first, each once.
        for (std::size_t i = 0; i < inside.size(); ++i) {
            if (inside[i].box)
                continue;
            auto it = children.find(inside[i].id);
            if (it == children.end())
                continue;
            for (const auto& [childId, box] : it->second)
                if (insideIds.insert(childId).second)
                    inside.push_back({childId, inside[i].depth + 1, box});
        }

        // Only positive target ids are checked against the subtree. For example, moving folder 5
        // onto its child folder 7 throws here, before any write.
        if (parentId > 0 && insideIds.count(parentId))
            throw IntoOwnSubtree{};

        // The try rethrows after endBatch, so every beginBatch is matched even when a write fails.
        folders.beginBatch();
        try {
            FolderRow folder(folders);
            // PARENT_ID is written only on the moved row; the rows inside keep their parents and
            // only get a new LEVEL.
            if (!folders.locate(FolderRow::kFolderId, id(movedId)))
                throw MissingRow{node.data.kind};
            folders.edit();
            folder.setParentId(parentId);
            folders.post();
            for (const Inside& row : inside) {
                // A row gone since the scan is skipped rather than failing the move.
                if (!folders.locate(FolderRow::kFolderId, id(row.id)))
                    continue;
                // A row whose LEVEL is already right and not null is left unwritten. For example,
                // with level 1 and depth 2 the expected LEVEL is 3.
                if (!folders.fieldByName(FolderRow::kLevel).isNull() && folder.level() == level + row.depth)
                    continue;
                folders.edit();
                folder.setLevel(level + row.depth);
                folders.post();
            }
        } catch (...) {
            folders.endBatch();
            throw;
        }
        folders.endBatch();
    }

    if (!clearLoans)
        return;
    // Box sets hold their own loans by FOLDER_ID; plain folders are not looked up.
    for (const Inside& row : inside)
        if (row.box)
            deleteLoans(LoanRow::kFolderId, row.id);
    // The DVDs inside, also those a search result hides.
    std::vector<int> dvdIds;
    {
        tome::Table& dvds = m_data.ttDVD;
        CursorScope all(dvds);
        const int fId = dvds.fieldIndex(DvdRow::kDvdId);
        const int fFolder = dvds.fieldIndex(DvdRow::kFolderId);
        // A DVD counts as inside when its FOLDER_ID is any collected folder or box-set id, at any
        // depth.
        for (dvds.first(); !dvds.eof(); dvds.next())
            if (insideIds.count(static_cast<int>(dvds.field(fFolder).asInt())))
                dvdIds.push_back(static_cast<int>(dvds.field(fId).asInt()));
    }
    for (int dvd : dvdIds)
        deleteLoans(LoanRow::kDvdId, dvd);
}

void TreeMoveRules::deleteLoans(const char* field, int itemId)
{
    tome::Table& loans = m_data.ttLoan;
    CursorScope all(loans);
    // Each pass finds and deletes one matching loan, so the loop ends once none is left. With no
    // match nothing is deleted.
    while (loans.locate(field, id(itemId)))
        loans.deleteRecord();
}

} // namespace shelfwise
