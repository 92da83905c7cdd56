/*
 * Writes a new GLYPH_ID to the TABLE_DVD row of a DVD node, or to the TABLE_FOLDER row of a folder
 * or box-set node. It then returns a copy of the node whose normal and selected pictures come from
 * TreeImages for that id. Any other kind, a missing row or an engine error yields no node, and the
 * tree is left to the caller.
 */
#include "tree/TreeColourRules.h"

#include "collection/CollectionData.h"
#include "collection/EngineErrorText.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "program/UiServices.h"
#include "storage/Error.h"
#include "storage/Table.h"
#include "tree/TreeImages.h"
#include "tree/TreeSelection.h"

namespace shelfwise {

std::optional<TreeNodeData> TreeColourRules::change(CollectionData& data, UiServices& ui, const TreeNodeData& node,
                                               int glyphId)
{
    const bool dvd = node.kind == TreeNodeKind::Dvd;
    // Box sets share TABLE_FOLDER with folders, so only the DVD case picks the other table.
    if (!dvd && node.kind != TreeNodeKind::Folder && node.kind != TreeNodeKind::Box)
        return std::nullopt;
    tome::Table& table = dvd ? data.ttDVD : data.ttFolder;
    try {
        // The row is found by the node's key rather than trusted to be the current one.
        if (!table.locate(dvd ? DvdRow::kDvdId : FolderRow::kFolderId, tome::Value::integer(node.itemId))) {
            TreeSelection::locateRows(data, ui, &node); // reports the corrupt entry
            return std::nullopt;
        }
        table.edit();
        table.setValue(dvd ? DvdRow::kGlyphId : FolderRow::kGlyphId, tome::Value::integer(glyphId));
        table.post();
    } catch (const std::exception& e) {
        // A failure after edit() leaves the row being edited, and cancel() puts the table back in
        // Browse. A failure in locate() needs no cancel.
        if (table.state() != tome::Table::State::Browse)
            table.cancel();
        ui.message(MessageKind::Error, engineErrorText(e));
        return std::nullopt;
    }
    TreeNodeData changed = node;
    changed.imageIndex = dvd ? TreeImages::dvdImage(glyphId)
                             : node.kind == TreeNodeKind::Box ? TreeImages::boxImage(glyphId)
                                                              : TreeImages::folderImage(glyphId, node.locked);
    changed.selectedIndex = changed.imageIndex;
    return changed;
}

} // namespace shelfwise
