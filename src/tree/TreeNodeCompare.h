// TreeNodeCompare: the order of siblings in the collection tree.
//
// A node's key is its SortName when that is not empty; otherwise its Caption without a leading
// article: a caption longer than 3 characters that starts with "A " loses those two characters, one
// that starts with "THE " loses four (letters compared without case). Keys compare without case
// (ASCII letters only), ascending. With folder grouping on, a FOLDER sorts before any node of
// another kind; box sets sort among the DVDs. The roots compare by caption, so My Collection comes
// before My Wishlist.
#pragma once

#include "tree/TreeNodeData.h"

#include <QStringView>

namespace shelfwise {

class TreeNodeCompare {
public:
    explicit TreeNodeCompare(bool groupFolders = true) : m_groupFolders(groupFolders) {}

    // The key, as a view into the record's text.
    static QStringView sortKey(const TreeNodeData& node);
    // The caption's key: the text without a leading "A " or "THE " as above.
    static QStringView withoutArticle(QStringView caption);
    // <0, 0, >0 comparing two texts with ASCII letters folded to one case.
    static int compareKeys(QStringView a, QStringView b);

    int compare(const TreeNodeData& a, const TreeNodeData& b) const;
    bool operator()(const TreeNodeData& a, const TreeNodeData& b) const { return compare(a, b) < 0; }

    bool groupFolders() const { return m_groupFolders; }

private:
    bool m_groupFolders;
};

} // namespace shelfwise
