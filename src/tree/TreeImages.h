// TreeImages: the tree's image list (index -> picture), the colour tables that turn a row's GLYPH_ID
// into an image, the disc pictures by layer type, and the entries of the three colour menus.
//
// Image indexes are stored in every node record and used by the move menus, so they are fixed:
//   0 DVD green, 1 disc single layer, 2 folder yellow, 3 locked folder yellow, 4 My Collection,
//   5 box set blue, 7 My Wishlist, 10 DVD blue, 11 DVD red, 12 DVD yellow, 13 box set green,
//   14 box set red, 15 box set yellow, 16 folder red, 17 locked folder red, 18 folder blue,
//   19 locked folder blue, 20 folder green, 21 locked folder green, 22 disc dual layer,
//   23 disc double-sided with one dual and one single layer. 6, 8 and 9 are unused.
#pragma once

#include "tree/TreeImageIndex.h"
#include "tree/TreeNodeData.h"

#include <QString>

#include <array>

namespace shelfwise {

enum class TreeColour { Blue, Green, Red, Yellow };

struct ColourMenuEntry {
    QString caption;   // "Blue", "Green", "Red", "Yellow"
    TreeColour colour;
    int glyphId;       // the GLYPH_ID the entry writes
    int imageIndex;    // the picture the entry shows
};

class TreeImages : public TreeImageIndex {
public:
    // Images for a GLYPH_ID (-1 to 3; any other value gives the kind's default colour).
    static int dvdImage(int glyphId);
    static int boxImage(int glyphId);
    // A locked folder uses the folder's image + 1.
    static int folderImage(int glyphId, bool locked);
    // By DISC_LAYERS: "DVD-9 (SS/DL)" and "DVD-18 (DS/DL)" give 22, "DVD-14 (DS/DLSL)" 23, any
    // other text 1.
    static int discImage(const QString& layers);

    // The resource path of an image (":/icons/tree/....svg"); empty for unused indexes.
    static QString resourcePath(int imageIndex);

    // The four entries of a kind's "Change colou&r..." submenu (DVD, BOX or FOLDER), in menu order
    // Blue, Green, Red, Yellow; empty for the other kinds.
    static std::array<ColourMenuEntry, 4> colourMenu(TreeNodeKind kind);
    static bool hasColourMenu(TreeNodeKind kind)
    {
        return kind == TreeNodeKind::Dvd || kind == TreeNodeKind::Box || kind == TreeNodeKind::Folder;
    }
};

} // namespace shelfwise
