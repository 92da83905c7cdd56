/*
 * Turns a row's GLYPH_ID into a fixed image-list index for each kind through three five-slot
 * tables, and turns disc layer text into one of the disc images. It also maps an index to its SVG
 * resource path. It builds each kind's four colour-menu entries by running every entry's glyph id
 * through the same tables, so the menu pictures match the tree's.
 */
#include "tree/TreeImages.h"

namespace shelfwise {
namespace {

// Row = GLYPH_ID + 1 (-1..3).
constexpr int kDvdByGlyph[5] = {0, 0, 10, 11, 12};
constexpr int kBoxByGlyph[5] = {5, 5, 13, 14, 15};
constexpr int kFolderByGlyph[5] = {2, 2, 16, 18, 20};

// Out-of-range ids fall back to -1, the first slot. For example, DVD glyph 2 reads kDvdByGlyph[3]
// = 11, while glyph 7 becomes -1 and reads 0.
int byGlyph(const int (&table)[5], int glyphId)
{
    if (glyphId < -1 || glyphId > 3)
        glyphId = -1;
    return table[glyphId + 1];
}

} // namespace

int TreeImages::dvdImage(int glyphId) { return byGlyph(kDvdByGlyph, glyphId); }
int TreeImages::boxImage(int glyphId) { return byGlyph(kBoxByGlyph, glyphId); }
// The locked picture is always the next index: folder glyph 2 gives 18, and 19 when locked. The +1
// is added after the fallback, so an unknown glyph on a locked folder gives 3.
int TreeImages::folderImage(int glyphId, bool locked) { return byGlyph(kFolderByGlyph, glyphId) + (locked ? 1 : 0); }

int TreeImages::discImage(const QString& layers)
{
    // Only these exact strings match; anything else, including empty text, counts as single layer.
    if (layers == QLatin1String("DVD-9 (SS/DL)") || layers == QLatin1String("DVD-18 (DS/DL)"))
        return kDiscDualLayer;
    if (layers == QLatin1String("DVD-14 (DS/DLSL)"))
        return kDiscDoubleSidedMixed;
    return kDiscSingleLayer;
}

QString TreeImages::resourcePath(int imageIndex)
{
    const char* name = nullptr;
    switch (imageIndex) {
    case 0: name = "dvd-green"; break;
    case 1: name = "disc-single-layer"; break;
    case 2: name = "folder-yellow"; break;
    case 3: name = "folder-locked-yellow"; break;
    case 4: name = "my-collection"; break;
    case 5: name = "boxset-blue"; break;
    case 7: name = "my-wishlist"; break;
    case 10: name = "dvd-blue"; break;
    case 11: name = "dvd-red"; break;
    case 12: name = "dvd-yellow"; break;
    case 13: name = "boxset-green"; break;
    case 14: name = "boxset-red"; break;
    case 15: name = "boxset-yellow"; break;
    case 16: name = "folder-red"; break;
    case 17: name = "folder-locked-red"; break;
    case 18: name = "folder-blue"; break;
    case 19: name = "folder-locked-blue"; break;
    case 20: name = "folder-green"; break;
    case 21: name = "folder-locked-green"; break;
    case 22: name = "disc-dual-layer"; break;
    case 23: name = "disc-double-sided"; break;
    // Indexes 6, 8 and 9 and anything out of range give an empty path.
    default: return {};
    }
    QString path = QStringLiteral(":/icons/tree/");
    path.append(QLatin1String(name));
    path.append(QLatin1String(".svg"));
    return path;
}

std::array<ColourMenuEntry, 4> TreeImages::colourMenu(TreeNodeKind kind)
{
    // Glyph ids of Blue, Green, Red, Yellow per kind.
    int glyphs[4] = {0, 0, 0, 0};
    switch (kind) {
    case TreeNodeKind::Dvd: glyphs[0] = 1; glyphs[1] = -1; glyphs[2] = 2; glyphs[3] = 3; break;
    case TreeNodeKind::Box: glyphs[0] = -1; glyphs[1] = 1; glyphs[2] = 2; glyphs[3] = 3; break;
    case TreeNodeKind::Folder: glyphs[0] = 2; glyphs[1] = 3; glyphs[2] = 1; glyphs[3] = -1; break;
    default: return {};
    }
    const QString captions[4] = {QStringLiteral("Blue"), QStringLiteral("Green"), QStringLiteral("Red"),
                                 QStringLiteral("Yellow")};
    const TreeColour colours[4] = {TreeColour::Blue, TreeColour::Green, TreeColour::Red, TreeColour::Yellow};
    std::array<ColourMenuEntry, 4> out;
    for (int i = 0; i < 4; ++i) {
        // Folder entries are built with locked false, so they always show the unlocked picture.
        // For example, folder Blue writes glyph 2 and shows 18.
        int image = kind == TreeNodeKind::Dvd ? dvdImage(glyphs[i])
                  : kind == TreeNodeKind::Box ? boxImage(glyphs[i])
                                              : folderImage(glyphs[i], false);
        out[static_cast<std::size_t>(i)] = {captions[i], colours[i], glyphs[i], image};
    }
    return out;
}

} // namespace shelfwise
