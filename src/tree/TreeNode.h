// TreeNode: one node of the collection tree: its record, its parent and its children in display
// order. The invisible top node holds the two roots. Nodes own their children; a node's row is kept
// in step with its position by every operation here.
#pragma once

#include "tree/TreeNodeData.h"

#include <functional>
#include <memory>
#include <vector>

namespace shelfwise {

// The DVD, box-set and folder nodes below a node, as the summary sentences count them.
struct TreeNodeCounts {
    int dvds = 0;
    int boxSets = 0;
    int folders = 0;
    bool operator==(const TreeNodeCounts&) const = default;
};

class TreeNode {
public:
    TreeNode() = default;
    explicit TreeNode(TreeNodeData nodeData) : data(std::move(nodeData)) {}
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    TreeNodeData data;

    TreeNode* parent() const { return m_parent; }
    int row() const { return m_row; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    TreeNode* child(int row) const { return m_children[static_cast<std::size_t>(row)].get(); }
    const std::vector<std::unique_ptr<TreeNode>>& children() const { return m_children; }

    TreeNode* appendChild(TreeNodeData childData);
    TreeNode* appendChild(std::unique_ptr<TreeNode> node);
    void reserveChildren(std::size_t n) { m_children.reserve(n); }
    // Detaches the child at `row` and gives it to the caller.
    std::unique_ptr<TreeNode> takeChild(int row);
    void clearChildren() { m_children.clear(); }
    // Drops the children for which `remove` is true (with their subtrees).
    void removeChildrenIf(const std::function<bool(const TreeNode&)>& remove);

    // Node level: the roots are 0 (the invisible top is -1).
    int level() const;
    // The root above this node (itself for a root); null for the top.
    const TreeNode* root() const;
    // Whether `other` is this node or lies in its subtree.
    bool contains(const TreeNode* other) const;
    bool underWishlist() const;

    // Reorders the children of this node and of every node below with `less`, keeping the order
    // of equal nodes.
    void sortRecursive(const std::function<bool(const TreeNodeData&, const TreeNodeData&)>& less);
    // Reorders only this node's children.
    void sortChildren(const std::function<bool(const TreeNodeData&, const TreeNodeData&)>& less);

    // Pre-order walk of the subtree (this node first); stops when `visit` returns false.
    bool walk(const std::function<bool(const TreeNode&)>& visit) const;
    // The first node of the subtree in pre-order with that kind and id, or null.
    TreeNode* find(TreeNodeKind kind, int itemId);
    // The DVD, box-set and folder nodes anywhere below this node (discs and the node itself not
    // counted): what the tree shows, so folders it leaves out are not counted.
    TreeNodeCounts countBelow() const;

private:
    void renumber(std::size_t from = 0);

    TreeNode* m_parent = nullptr;
    int m_row = 0;
    std::vector<std::unique_ptr<TreeNode>> m_children;
};

} // namespace shelfwise
