/*
 * Builds the collection tree in three passes over cursor-based tables. Folder rows are collected,
 * ordered by LEVEL and hung under containers already built. readDvdNodes then reads DVD rows and
 * the discs of multi-disc DVDs into a DvdNodes staging value, which placeDvdNodes attaches. No DVD
 * node is created until every DVD and disc row has been read, so a read error leaves the tree
 * untouched; reloadDvdNodes relies on this when it swaps the DVD nodes of a shown tree. The
 * containers map from FOLDER_ID to node links the folder pass to the DVD pass, and one
 * sortRecursive at the end orders every level.
 */
#include "tree/TreeBuilder.h"

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/CursorScope.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "tree/TreeImages.h"
#include "tree/TreeNodeCompare.h"
#include "storage/Table.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace shelfwise {
namespace {

// Raw values of one folder row; name and sortName keep the stored bytes and are decoded only for
// rows that get a node.
struct FolderEntry {
    int id = 0;
    int parent = 0;
    int glyph = 0;
    int level = 0;
    bool locked = false;
    bool box = false;
    std::string name;
    std::string sortName;
};

QString text(tome::Table& t, int field)
{
    return TextCodec::decode(t.field(field).bytes());
}

} // namespace

// Staging area for DVD nodes. Each Row keeps its chosen container, so placing it needs no second
// lookup. discsOf has a key only for DVDs flagged multi-disc, so disc rows of other DVDs are
// dropped while reading.
struct TreeBuilder::DvdNodes {
    struct Row {
        TreeNode* parent;
        TreeNodeData data;
        bool multiDisc;
    };
    std::vector<Row> dvds;
    std::unordered_map<int, std::vector<TreeNodeData>> discsOf;   // DVD_ID -> its discs, of multi-disc DVDs
};

TreeBuilder::TreeBuilder(tome::Table& folders, tome::Table& dvds, tome::Table& discs)
    : m_folders(folders), m_dvds(dvds), m_discs(discs)
{
}

TreeBuilder::TreeBuilder(CollectionData& data) : TreeBuilder(data.ttFolder, data.ttDVD, data.ttDisc) {}

std::unique_ptr<TreeNode> TreeBuilder::rootsOnly()
{
    auto top = std::make_unique<TreeNode>();
    top->appendChild(TreeNodeData::myCollection());
    top->appendChild(TreeNodeData::myWishlist());
    return top;
}

std::unique_ptr<TreeNode> TreeBuilder::build()
{
    auto top = rootsOnly();
    TreeNode* myCollection = top->child(0);
    TreeNode* myWishlist = top->child(1);

    CursorScope folderScope(m_folders);

    // Example: 40 folder rows and 300 DVD rows give a maximum of 340, reported with position 0
    // before the first row is read.
    const int maximum = m_folders.recordCount() + m_dvds.recordCount();
    int position = 0;
    auto step = [&] {
        ++position;
        if (m_progress)
            m_progress(position, maximum);
    };
    if (m_progress)
        m_progress(0, maximum);

    // Folders and box sets: one pass, then placed level by level in key order.
    std::vector<FolderEntry> folders;
    folders.reserve(static_cast<std::size_t>(m_folders.recordCount()));
    {
        const int fId = TableRow::fieldIndex(m_folders, FolderRow::kFolderId);
        const int fParent = TableRow::fieldIndex(m_folders, FolderRow::kParentId);
        const int fGlyph = TableRow::fieldIndex(m_folders, FolderRow::kGlyphId);
        const int fName = TableRow::fieldIndex(m_folders, FolderRow::kName);
        const int fSort = TableRow::fieldIndex(m_folders, FolderRow::kSortName);
        const int fLocked = TableRow::fieldIndex(m_folders, FolderRow::kLocked);
        const int fLevel = TableRow::fieldIndex(m_folders, FolderRow::kLevel);
        const int fBox = TableRow::fieldIndex(m_folders, FolderRow::kBox);
        for (m_folders.first(); !m_folders.eof(); m_folders.next()) {
            // A row never given a LEVEL holds 0 (the engine has no nulls); a negative one is
            // matched by no level pass.
            const std::int64_t level = m_folders.field(fLevel).asInt();
            if (level < 0)
                continue;
            FolderEntry row;
            row.id = static_cast<int>(m_folders.field(fId).asInt());
            row.parent = static_cast<int>(m_folders.field(fParent).asInt());
            row.glyph = static_cast<int>(m_folders.field(fGlyph).asInt());
            // LEVEL is read as a 64-bit value; anything above the int range is clamped, so the
            // sort still puts it last.
            row.level = static_cast<int>(std::min<std::int64_t>(level, INT32_MAX));
            row.locked = m_folders.field(fLocked).asBool();
            row.box = m_folders.field(fBox).asBool();
            row.name = m_folders.field(fName).bytes();
            row.sortName = m_folders.field(fSort).bytes();
            folders.push_back(std::move(row));
        }
    }
    // stable_sort keeps key order within one level, so siblings are appended in key order, and for
    // a duplicate FOLDER_ID the first row placed keeps its entry in containers.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const FolderEntry& a, const FolderEntry& b) { return a.level < b.level; });

    // FOLDER_ID -> its node (folders and box sets).
    std::unordered_map<int, TreeNode*> containers;
    containers.reserve(folders.size() * 2 + 1);
    for (const FolderEntry& row : folders) {
        TreeNode* parent = nullptr;
        // 0 and -1 name the two roots. Any other parent must already be a Folder node in
        // containers, so a box set never takes children, and a container not yet placed is not
        // found. Example: a level-1 folder whose parent has level 3 gets no node.
        if (row.parent == 0) {
            parent = myCollection;
        } else if (row.parent == -1) {
            parent = myWishlist;
        } else if (auto it = containers.find(row.parent); it != containers.end()
                   && it->second->data.kind == TreeNodeKind::Folder) {
            parent = it->second;
        }
        // A box set is shown even when its row is locked, and always as unlocked. A hidden locked
        // folder never enters containers, so nothing below it is placed.
        if (parent && (m_showLocked || row.box || !row.locked)) {
            TreeNodeData d;
            d.caption = TextCodec::decode(row.name);
            d.sortName = TextCodec::decode(row.sortName);
            d.itemId = row.id;
            if (row.box) {
                d.kind = TreeNodeKind::Box;
                d.locked = false;
                d.imageIndex = TreeImages::boxImage(row.glyph);
            } else {
                d.kind = TreeNodeKind::Folder;
                d.locked = row.locked;
                d.imageIndex = TreeImages::folderImage(row.glyph, row.locked);
            }
            d.selectedIndex = d.imageIndex;
            containers.emplace(row.id, parent->appendChild(std::move(d)));
        }
        step();
    }
    // Rows skipped for their LEVEL still count for the progress maximum.
    position = m_folders.recordCount();

    DvdNodes dvds = readDvdNodes(*top, containers, position, maximum);
    placeDvdNodes(dvds);

    const TreeNodeCompare less(m_groupFolders);
    top->sortRecursive(less);
    return top;
}

TreeBuilder::DvdNodes TreeBuilder::readDvdNodes(TreeNode& top, const std::unordered_map<int, TreeNode*>& containers,
                                                int& position, int maximum)
{
    // The roots are taken by position, in the order rootsOnly created them.
    TreeNode* myCollection = top.child(0);
    TreeNode* myWishlist = top.child(1);
    DvdNodes out;
    {
        // DVDs in key order.
        const int fId = TableRow::fieldIndex(m_dvds, DvdRow::kDvdId);
        const int fFolder = TableRow::fieldIndex(m_dvds, DvdRow::kFolderId);
        const int fGlyph = TableRow::fieldIndex(m_dvds, DvdRow::kGlyphId);
        const int fDiscs = TableRow::fieldIndex(m_dvds, DvdRow::kDiscNumber);
        const int fTitle = TableRow::fieldIndex(m_dvds, DvdRow::kTitle);
        const int fSort = TableRow::fieldIndex(m_dvds, DvdRow::kSortName);
        for (m_dvds.first(); !m_dvds.eof(); m_dvds.next()) {
            const int folder = static_cast<int>(m_dvds.field(fFolder).asInt());
            TreeNode* parent = nullptr;
            if (folder == 0)
                parent = myCollection;
            else if (folder == -1)
                parent = myWishlist;
            else if (auto it = containers.find(folder); it != containers.end())
                parent = it->second;
            if (parent) {
                TreeNodeData d;
                d.caption = text(m_dvds, fTitle);
                d.sortName = text(m_dvds, fSort);
                d.kind = TreeNodeKind::Dvd;
                d.itemId = static_cast<int>(m_dvds.field(fId).asInt());
                d.imageIndex = d.selectedIndex = TreeImages::dvdImage(static_cast<int>(m_dvds.field(fGlyph).asInt()));
                // The disc count comes from DISC_NUMBER, not from the disc rows; try_emplace
                // registers an id once even if several DVD rows share it.
                const bool multiDisc = m_dvds.field(fDiscs).asInt() > 1;
                if (multiDisc)
                    out.discsOf.try_emplace(d.itemId);
                out.dvds.push_back({parent, std::move(d), multiDisc});
            }
            ++position;
            if (m_progress)
                m_progress(position, maximum);
        }
    }

    // Discs, grouped by DVD_ID in one pass in key order.
    if (!out.discsOf.empty()) {
        CursorScope discScope(m_discs);
        const int fId = TableRow::fieldIndex(m_discs, DiscRow::kDiscId);
        const int fDvd = TableRow::fieldIndex(m_discs, DiscRow::kDvdId);
        const int fName = TableRow::fieldIndex(m_discs, DiscRow::kName);
        const int fSort = TableRow::fieldIndex(m_discs, DiscRow::kSortName);
        const int fLayers = TableRow::fieldIndex(m_discs, DiscRow::kDiscLayers);
        for (m_discs.first(); !m_discs.eof(); m_discs.next()) {
            // Disc rows of single-disc DVDs, of DVDs filtered out of TABLE_DVD or of DVDs that get
            // no node find no key and are skipped.
            auto it = out.discsOf.find(static_cast<int>(m_discs.field(fDvd).asInt()));
            if (it == out.discsOf.end())
                continue;
            TreeNodeData d;
            d.caption = text(m_discs, fName);
            d.sortName = text(m_discs, fSort);
            d.kind = TreeNodeKind::Disc;
            d.itemId = static_cast<int>(m_discs.field(fId).asInt());
            d.imageIndex = d.selectedIndex = TreeImages::discImage(text(m_discs, fLayers));
            it->second.push_back(std::move(d));
        }
    }
    return out;
}

void TreeBuilder::placeDvdNodes(DvdNodes& nodes)
{
    // A DVD id names one row, so the first DVD node of an id takes its discs.
    std::unordered_map<int, std::vector<TreeNodeData>>& discsOf = nodes.discsOf;
    for (DvdNodes::Row& row : nodes.dvds) {
        TreeNode* node = row.parent->appendChild(std::move(row.data));
        if (!row.multiDisc)
            continue;
        // The id is read from the placed node because row.data was moved into appendChild.
        auto it = discsOf.find(node->data.itemId);
        if (it == discsOf.end())
            continue;
        for (TreeNodeData& disc : it->second)
            node->appendChild(std::move(disc));
        discsOf.erase(it);
    }
}

void TreeBuilder::reloadDvdNodes(TreeNode& top)
{
    // Every row is read before the tree changes, so a row the engine cannot read leaves the shown
    // tree as it was. Containers hold DVDs but never lie inside one.
    std::unordered_map<int, TreeNode*> containers;
    // The containers are collected by walking the existing tree, since folder rows are not read
    // again; the roots themselves are walked but not entered.
    std::vector<TreeNode*> pending{&top};
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        for (const auto& c : n->children()) {
            if (c->data.kind == TreeNodeKind::Folder || c->data.kind == TreeNodeKind::Box)
                containers.emplace(c->data.itemId, c.get());
            pending.push_back(c.get());
        }
    }
    int position = 0;
    // Only DVD rows are counted here, so progress runs from 0 to the TABLE_DVD record count.
    const int maximum = m_dvds.recordCount();
    if (m_progress)
        m_progress(0, maximum);
    DvdNodes nodes = readDvdNodes(top, containers, position, maximum);

    pending.push_back(&top);
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        // Removing a DVD node takes its disc children with it; the walk then continues into the
        // remaining folders and box sets.
        n->removeChildrenIf([](const TreeNode& c) { return c.data.kind == TreeNodeKind::Dvd; });
        for (const auto& c : n->children())
            pending.push_back(c.get());
    }
    placeDvdNodes(nodes);
    // The whole tree is re-sorted, not only the levels that received DVDs.
    top.sortRecursive(TreeNodeCompare(m_groupFolders));
}

} // namespace shelfwise
