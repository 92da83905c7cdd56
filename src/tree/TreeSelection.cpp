/*
 * Moves the tables' current rows to the rows behind a selected tree node, and shows an error when
 * they cannot be found or read. locateRows() chooses the table and key column from the node's
 * kind. It records one of the static message texts as the failure and shows that text once, after
 * the lookup. Roots succeed at once with no table touched. On a disc, the disc table is left
 * unfiltered afterwards.
 */
#include "tree/TreeSelection.h"

#include "collection/CollectionData.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "program/UiServices.h"
#include "storage/Error.h"

namespace shelfwise {

const QString& TreeSelection::folderCorruptText()
{
    // Each message is a function-local static, so the returned references stay valid and
    // locateRows() can keep a pointer to them.
    static const QString t = QStringLiteral("Can't read folder information, this entry may be corrupt.");
    return t;
}
const QString& TreeSelection::boxCorruptText()
{
    static const QString t = QStringLiteral("Can't read boxset information, this entry may be corrupt.");
    return t;
}
const QString& TreeSelection::discCorruptText()
{
    static const QString t = QStringLiteral("Can't read disc information, this entry may be corrupt.");
    return t;
}
const QString& TreeSelection::noRecordText()
{
    static const QString t = QStringLiteral(
        "An error has occurred while trying to read the item information. Please restart the program and try again.");
    return t;
}

const QString& TreeSelection::corruptText(TreeNodeKind kind)
{
    switch (kind) {
    case TreeNodeKind::MyCollection:
    case TreeNodeKind::MyWishlist: return noRecordText();
    case TreeNodeKind::Folder: return folderCorruptText();
    case TreeNodeKind::Box: return boxCorruptText();
    case TreeNodeKind::Dvd:
    case TreeNodeKind::Disc: break;
    }
    // DVD and DISC nodes both fall through to here and share the disc message.
    return discCorruptText();
}

bool TreeSelection::locateRows(CollectionData& data, UiServices& ui, const TreeNodeData* node)
{
    // A null node gets the missing-record text rather than a kind's text, since there is no kind
    // to choose from.
    if (!node) {
        ui.message(MessageKind::Error, noRecordText());
        return false;
    }
    const QString* failure = nullptr;
    try {
        switch (node->kind) {
        case TreeNodeKind::MyCollection:
        case TreeNodeKind::MyWishlist:
            return true;
        case TreeNodeKind::Folder:
            if (!data.ttFolder.locate(FolderRow::kFolderId, tome::Value::integer(node->itemId)))
                failure = &folderCorruptText();
            break;
        // Box sets live in the folder table, so BOX looks up TABLE_FOLDER just as FOLDER does and
        // differs only in its message.
        case TreeNodeKind::Box:
            if (!data.ttFolder.locate(FolderRow::kFolderId, tome::Value::integer(node->itemId)))
                failure = &boxCorruptText();
            break;
        case TreeNodeKind::Dvd:
            if (!data.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(node->itemId)))
                failure = &discCorruptText();
            break;
        case TreeNodeKind::Disc:
            // A filter on the disc table could hide the disc's row from locate(), so the filter is
            // turned off before the lookup.
            if (data.ttDisc.filtered())
                data.ttDisc.setFiltered(false);
            // The || stops at a failed disc lookup, so dvdId() is read only after locate() has
            // made the disc row current.
            if (!data.ttDisc.locate(DiscRow::kDiscId, tome::Value::integer(node->itemId))
                || !data.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(DiscRow(data.ttDisc).dvdId())))
                failure = &discCorruptText();
            break;
        }
    } catch (const std::exception&) {
        // An unreadable row (the engine's error, or memory run out on a damaged size) is reported
        // like a missing one.
        failure = &corruptText(node->kind);
    }
    // There is a single reporting point, so a failed lookup and a thrown error each show exactly
    // one message.
    if (failure) {
        ui.message(MessageKind::Error, *failure);
        return false;
    }
    return true;
}

} // namespace shelfwise
