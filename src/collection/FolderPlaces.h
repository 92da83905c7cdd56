// FolderPlaces: where an item of the tree sits -- the root its chain of containers reaches (0 for
// My Collection, -1 for My Wishlist) and what that chain passes through on the way.
//
// A DVD's container is its FOLDER_ID, a folder's or box set's its PARENT_ID. The folders are added
// once (the first row of an id counts, as everywhere else the program reads TABLE_FOLDER); then
// place() walks up from a container. Each folder's answer is kept, so asking for every DVD of a
// large collection walks each folder once.
//
// A chain is incomplete when it names a folder that does not exist (any id below -1 counts as
// such) or runs in a circle; it then reaches no root (root 0). Callers choose what that means:
// the managers and reports count such an item as one of My Collection, the HTML site leaves it out.
// `locked` and `throughBox` cover every folder walked from the container itself upwards, the whole
// circle included.
#pragma once

#include <QHash>

#include <vector>

namespace shelfwise {

class FolderPlaces {
public:
    struct Place {
        int root = 0;            // 0 or -1 (0 as well for an incomplete chain)
        bool complete = true;    // the chain reaches a root
        bool locked = false;     // a locked folder on the way
        bool throughBox = false; // a box set on the way
        bool inWishlist() const { return root == -1; }
    };

    // Adds a folder or box set; an id added before keeps its first row.
    void add(int id, int parent, bool locked, bool box);
    bool contains(int id) const { return m_folders.contains(id); }
    qsizetype size() const { return m_folders.size(); }

    // The place of an item whose container is `container`.
    Place place(int container) const;

private:
    struct Folder {
        int parent = 0;
        bool locked = false;
        bool box = false;
    };

    QHash<int, Folder> m_folders;
    mutable QHash<int, Place> m_known;   // a folder's own place (the folder itself included)
    mutable std::vector<int> m_path;
};

} // namespace shelfwise
