// DvdNodeUpdate: puts a DVD that the DVD dialog wrote into the collection tree in place -- a new
// node under its container, or the edited DVD's node updated -- with one child node per disc when
// the DVD has more than one disc (none for a single disc), read from TABLE_DVD and TABLE_DISC.
// Nothing else of the tree is rebuilt. The cursors are left on an arbitrary row, with their filters
// as they were.
#pragma once

#include "tree/TreeNodeData.h"

#include <optional>
#include <vector>

namespace shelfwise {

class CollectionData;
class CollectionTreeModel;
class TreeNode;

class DvdNodeUpdate {
public:
    // The node data of the DVD row `dvdId` (nothing when there is no such row).
    static std::optional<TreeNodeData> dvdData(CollectionData& data, int dvdId);
    // The disc nodes of the DVD, in table order; empty when it has one disc.
    static std::vector<TreeNodeData> discData(CollectionData& data, int dvdId);

    // Adds the node of a new DVD under `parent`; null when the row is not found.
    static TreeNode* add(CollectionTreeModel& model, CollectionData& data, TreeNode* parent, int dvdId);
    // Refreshes the node of an edited DVD and replaces its disc nodes.
    static void update(CollectionTreeModel& model, CollectionData& data, TreeNode* node, int dvdId);
};

} // namespace shelfwise
