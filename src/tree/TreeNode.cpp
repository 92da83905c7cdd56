/*
 * Keeps each node's m_parent and m_row in step with its place in the parent's m_children. Every
 * insert, removal and sort ends by setting or renumbering rows, and a detached node gets a null
 * parent and row 0. The queries either climb parents (level, root, contains) or walk the subtree
 * in pre-order (walk, countBelow, find).
 */
#include "tree/TreeNode.h"

#include <algorithm>

namespace shelfwise {

TreeNode* TreeNode::appendChild(TreeNodeData childData)
{
    return appendChild(std::make_unique<TreeNode>(std::move(childData)));
}

TreeNode* TreeNode::appendChild(std::unique_ptr<TreeNode> node)
{
    node->m_parent = this;
    // The row is taken before the push, so it equals the new child's index.
    node->m_row = childCount();
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

std::unique_ptr<TreeNode> TreeNode::takeChild(int row)
{
    auto it = m_children.begin() + row;
    std::unique_ptr<TreeNode> node = std::move(*it);
    m_children.erase(it);
    // Only the children after the removed one shift, so renumbering starts at its old row.
    renumber(static_cast<std::size_t>(row));
    node->m_parent = nullptr;
    node->m_row = 0;
    return node;
}

void TreeNode::removeChildrenIf(const std::function<bool(const TreeNode&)>& remove)
{
    // Rows are rebuilt only when something was erased.
    if (std::erase_if(m_children, [&](const std::unique_ptr<TreeNode>& c) { return remove(*c); }) > 0)
        renumber();
}

void TreeNode::renumber(std::size_t from)
{
    for (std::size_t i = from; i < m_children.size(); ++i)
        m_children[i]->m_row = static_cast<int>(i);
}

int TreeNode::level() const
{
    // Starts at -1 and adds one per ancestor. The top gives -1, a root 0, and a DVD in a folder
    // under a root 2.
    int level = -1;
    for (const TreeNode* n = m_parent; n; n = n->m_parent)
        ++level;
    return level;
}

const TreeNode* TreeNode::root() const
{
    const TreeNode* n = this;
    if (!n->m_parent)
        return nullptr;
    // Climbs until the parent is the top. For example, a DVD in a folder under My Collection
    // returns My Collection.
    while (n->m_parent && n->m_parent->m_parent)
        n = n->m_parent;
    return n;
}

bool TreeNode::contains(const TreeNode* other) const
{
    // Climbs from other, so the cost is other's depth, and a null other gives false.
    for (const TreeNode* n = other; n; n = n->m_parent)
        if (n == this)
            return true;
    return false;
}

bool TreeNode::underWishlist() const
{
    const TreeNode* r = root();
    return r && r->data.kind == TreeNodeKind::MyWishlist;
}

void TreeNode::sortChildren(const std::function<bool(const TreeNodeData&, const TreeNodeData&)>& less)
{
    std::stable_sort(m_children.begin(), m_children.end(),
                     [&](const std::unique_ptr<TreeNode>& a, const std::unique_ptr<TreeNode>& b) {
                         return less(a->data, b->data);
                     });
    renumber();
}

void TreeNode::sortRecursive(const std::function<bool(const TreeNodeData&, const TreeNodeData&)>& less)
{
    if (m_children.empty())
        return;
    sortChildren(less);
    for (auto& c : m_children)
        c->sortRecursive(less);
}

bool TreeNode::walk(const std::function<bool(const TreeNode&)>& visit) const
{
    if (!visit(*this))
        return false;
    for (const auto& c : m_children)
        if (!c->walk(visit))
            return false;
    return true;
}

TreeNodeCounts TreeNode::countBelow() const
{
    TreeNodeCounts counts;
    walk([&](const TreeNode& n) {
        if (&n == this)
            return true;
        switch (n.data.kind) {
        case TreeNodeKind::Dvd: ++counts.dvds; break;
        case TreeNodeKind::Box: ++counts.boxSets; break;
        case TreeNodeKind::Folder: ++counts.folders; break;
        case TreeNodeKind::MyCollection:
        case TreeNodeKind::MyWishlist:
        case TreeNodeKind::Disc: break;
        }
        return true;
    });
    return counts;
}

TreeNode* TreeNode::find(TreeNodeKind kind, int itemId)
{
    // The top has no parent and never matches, so find(kind, 0) started at the top cannot return
    // the top itself.
    if (m_parent && data.kind == kind && data.itemId == itemId)
        return this;
    for (auto& c : m_children)
        if (TreeNode* found = c->find(kind, itemId))
            return found;
    return nullptr;
}

} // namespace shelfwise
