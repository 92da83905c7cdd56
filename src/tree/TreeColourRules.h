// TreeColourRules: the "Change colour" rule of a DVD, box set or folder: the row is found by the node's
// key, its GLYPH_ID written, and the node's pictures follow the new colour.
#pragma once

#include "tree/TreeNodeData.h"

#include <optional>

namespace shelfwise {

class CollectionData;
class UiServices;

class TreeColourRules {
public:
    // Writes `glyphId` to the node's row and returns the node's record with its new pictures.
    // Nothing for other kinds, and when the row is missing or the engine fails (both reported).
    static std::optional<TreeNodeData> change(CollectionData& data, UiServices& ui, const TreeNodeData& node,
                                              int glyphId);
};

} // namespace shelfwise
