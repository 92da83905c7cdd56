// CollectionTreeModel: the item model over the collection tree's nodes (one column).
//
// Display text is the node's Caption, the decoration its ImageIndex picture, the two roots are bold.
// The model owns the nodes; a QModelIndex's internal pointer is its TreeNode. Every structural change
// goes through the model so views and persistent indexes stay valid.
#pragma once

#include "tree/TreeNode.h"
#include "tree/TreeNodeCompare.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <array>
#include <functional>
#include <memory>

namespace shelfwise {

class CollectionTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // Data roles beyond the standard ones.
    enum Role { KindRole = Qt::UserRole + 1, ItemIdRole, LockedRole, SortNameRole };
    static constexpr const char* kMimeType = "application/x-shelfwise-tree-node";

    explicit CollectionTreeModel(QObject* parent = nullptr);
    ~CollectionTreeModel() override;

    // Replaces every node (null: no tree at all, as while no collection is open).
    void setTop(std::unique_ptr<TreeNode> top);
    TreeNode* top() const { return m_top.get(); }
    TreeNode* myCollection() const;
    TreeNode* myWishlist() const;

    TreeNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const TreeNode* node) const;
    TreeNode* find(TreeNodeKind kind, int itemId) const { return m_top ? m_top->find(kind, itemId) : nullptr; }

    // Sorting of siblings; changing the rule re-sorts every level.
    void setCompare(TreeNodeCompare compare);
    const TreeNodeCompare& compare() const { return m_compare; }
    void sortAll();
    void sortChildren(TreeNode* parent);

    // Structural changes for the parts that add, change, move and delete items. New and moved nodes
    // take their sorted place among their siblings.
    TreeNode* addNode(TreeNode* parent, TreeNodeData nodeData);
    void updateNode(TreeNode* node, TreeNodeData nodeData);
    void removeNode(TreeNode* node);
    void moveNode(TreeNode* node, TreeNode* newParent);

    // Runs `change` on the whole tree as one reset of the model (views forget their expanded nodes).
    void resetWith(const std::function<void(TreeNode& top)>& change);

    // The picture of an image index (the empty icon for unused indexes).
    static QIcon icon(int imageIndex);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    void relayout(const std::function<void()>& change);

    std::unique_ptr<TreeNode> m_top;
    TreeNodeCompare m_compare;
};

} // namespace shelfwise
