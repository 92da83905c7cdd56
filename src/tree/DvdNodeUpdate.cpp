/*
 * Turns one DVD's TABLE_DVD and TABLE_DISC rows into TreeNodeData and applies them through the
 * model's structural methods, so views see ordinary inserts, removals and data changes instead of
 * a reset.
 */
#include "tree/DvdNodeUpdate.h"

#include "collection/CollectionData.h"
#include "collection/CursorScope.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "tree/CollectionTreeModel.h"
#include "tree/TreeImages.h"
#include "tree/TreeNode.h"

namespace shelfwise {

std::optional<TreeNodeData> DvdNodeUpdate::dvdData(CollectionData& data, int dvdId)
{
    const CursorScope scope(data.ttDVD);
    if (!data.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(dvdId)))
        return std::nullopt;
    const DvdRow row(data.ttDVD);
    TreeNodeData d;
    d.caption = row.title();
    d.sortName = row.sortName();
    d.kind = TreeNodeKind::Dvd;
    d.itemId = dvdId;
    d.imageIndex = d.selectedIndex = TreeImages::dvdImage(row.glyphId());
    return d;
}

std::vector<TreeNodeData> DvdNodeUpdate::discData(CollectionData& data, int dvdId)
{
    std::vector<TreeNodeData> out;
    tome::Table& discs = data.ttDisc;
    const CursorScope scope(discs);
    const DiscRow row(discs);
    // Every disc row is scanned and filtered by DVD_ID, so the cost grows with the whole disc
    // table rather than with this DVD's discs.
    for (discs.first(); !discs.eof(); discs.next()) {
        if (row.dvdId() != dvdId)
            continue;
        TreeNodeData d;
        d.caption = row.name();
        d.sortName = row.sortName();
        d.kind = TreeNodeKind::Disc;
        d.itemId = row.discId();
        d.imageIndex = d.selectedIndex = TreeImages::discImage(row.discLayers());
        out.push_back(std::move(d));
    }
    // A single matching row counts as a single-disc DVD and yields no child nodes; here the rows
    // themselves are counted, not DISC_NUMBER.
    if (out.size() <= 1)
        out.clear();
    return out;
}

TreeNode* DvdNodeUpdate::add(CollectionTreeModel& model, CollectionData& data, TreeNode* parent, int dvdId)
{
    const std::optional<TreeNodeData> d = dvdData(data, dvdId);
    // The parent is checked only after the read, so a missing row and a null parent both return
    // null without touching the model.
    if (!d || !parent)
        return nullptr;
    TreeNode* node = model.addNode(parent, *d);
    for (TreeNodeData& disc : discData(data, dvdId))
        model.addNode(node, std::move(disc));
    return node;
}

void DvdNodeUpdate::update(CollectionTreeModel& model, CollectionData& data, TreeNode* node, int dvdId)
{
    const std::optional<TreeNodeData> d = dvdData(data, dvdId);
    if (!d || !node)
        return;
    // Children are removed from the last row, so each removal leaves the rows of the remaining
    // ones unchanged.
    while (node->childCount() > 0)
        model.removeNode(node->child(node->childCount() - 1));
    // updateNode re-sorts the DVD among its siblings before the discs are added, and each addNode
    // then sorts the discs.
    model.updateNode(node, *d);
    for (TreeNodeData& disc : discData(data, dvdId))
        model.addNode(node, std::move(disc));
}

} // namespace shelfwise
