/*
 * Serves the node tree held in m_top to Qt views as a one-column item model. Each index carries
 * its TreeNode pointer, so node() and indexOf() convert both ways without lookups. Edits go
 * through addNode, updateNode, removeNode and moveNode, which wrap the TreeNode change in the
 * matching begin/end notifications and then re-sort the affected siblings through relayout.
 * relayout remaps persistent indexes by node rather than by row. Whole-tree changes use setTop or
 * resetWith, both as model resets.
 */
#include "tree/CollectionTreeModel.h"

#include "tree/TreeImages.h"
#include "tree/TreeMoveRules.h"

#include <QFont>
#include <QMimeData>

namespace shelfwise {

CollectionTreeModel::CollectionTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

CollectionTreeModel::~CollectionTreeModel() = default;

void CollectionTreeModel::setTop(std::unique_ptr<TreeNode> top)
{
    beginResetModel();
    m_top = std::move(top);
    endResetModel();
}

void CollectionTreeModel::resetWith(const std::function<void(TreeNode& top)>& change)
{
    // With no tree there is nothing to pass to change, so it is not called and no reset is
    // signalled.
    if (!m_top)
        return;
    beginResetModel();
    // The catch closes the reset before rethrowing, so a throwing change never leaves the model
    // inside beginResetModel; views reload whatever state the tree was left in.
    try {
        change(*m_top);
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

TreeNode* CollectionTreeModel::myCollection() const
{
    // The roots are found by kind and item id: My Collection is looked up with id 0 and My
    // Wishlist with id -1, the same values folder and DVD rows use as parent ids for them.
    return m_top ? m_top->find(TreeNodeKind::MyCollection, 0) : nullptr;
}

TreeNode* CollectionTreeModel::myWishlist() const
{
    return m_top ? m_top->find(TreeNodeKind::MyWishlist, -1) : nullptr;
}

TreeNode* CollectionTreeModel::node(const QModelIndex& index) const
{
    // The invalid index stands for the invisible top node, the parent of both roots; indexOf maps
    // the top back to the invalid index.
    if (!index.isValid())
        return m_top.get();
    return static_cast<TreeNode*>(index.internalPointer());
}

QModelIndex CollectionTreeModel::indexOf(const TreeNode* n) const
{
    if (!n || !n->parent())
        return {};
    return createIndex(n->row(), 0, const_cast<TreeNode*>(n));
}

void CollectionTreeModel::relayout(const std::function<void()>& change)
{
    emit layoutAboutToBeChanged();
    // Persistent indexes are captured as nodes before the change, because sorting moves nodes
    // between rows. Afterwards each is rebuilt from its node's new row, and invalid ones stay
    // invalid.
    const QModelIndexList before = persistentIndexList();
    QList<TreeNode*> nodes;
    nodes.reserve(before.size());
    for (const QModelIndex& i : before)
        nodes << node(i);
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        after << (before[i].isValid() ? createIndex(nodes[i]->row(), before[i].column(), nodes[i]) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void CollectionTreeModel::setCompare(TreeNodeCompare compare)
{
    // Only a change of groupFolders triggers a re-sort here; any other difference in the new rule
    // takes effect the next time a level is sorted.
    const bool changed = compare.groupFolders() != m_compare.groupFolders();
    m_compare = compare;
    if (changed)
        sortAll();
}

void CollectionTreeModel::sortAll()
{
    if (!m_top)
        return;
    relayout([&] { m_top->sortRecursive(m_compare); });
}

void CollectionTreeModel::sortChildren(TreeNode* parent)
{
    // Fewer than two children cannot be out of order, so no layout signals are sent.
    if (!parent || parent->childCount() < 2)
        return;
    relayout([&] { parent->sortChildren(m_compare); });
}

TreeNode* CollectionTreeModel::addNode(TreeNode* parent, TreeNodeData nodeData)
{
    // The new node goes at the end, the only row known before it exists, and sortChildren then
    // moves it into its sorted place. The returned pointer stays valid because sorting reorders
    // rows, not nodes.
    const int row = parent->childCount();
    beginInsertRows(indexOf(parent), row, row);
    TreeNode* added = parent->appendChild(std::move(nodeData));
    endInsertRows();
    sortChildren(parent);
    return added;
}

void CollectionTreeModel::updateNode(TreeNode* n, TreeNodeData nodeData)
{
    n->data = std::move(nodeData);
    const QModelIndex i = indexOf(n);
    emit dataChanged(i, i);
    // An edited caption or sort name can change the node's place, so its siblings are re-sorted.
    sortChildren(n->parent());
}

void CollectionTreeModel::removeNode(TreeNode* n)
{
    TreeNode* parent = n->parent();
    if (!parent)
        return;
    beginRemoveRows(indexOf(parent), n->row(), n->row());
    parent->takeChild(n->row());
    endRemoveRows();
}

void CollectionTreeModel::moveNode(TreeNode* n, TreeNode* newParent)
{
    TreeNode* oldParent = n->parent();
    // Nothing happens for the top, for a move to the current parent, or for a target that n
    // contains, since moving n under itself would cut it out of the tree.
    if (!oldParent || oldParent == newParent || n->contains(newParent))
        return;
    const int row = n->row();
    // The destination row is the end of the new parent's children, matching appendChild;
    // sortChildren then moves the node into place.
    beginMoveRows(indexOf(oldParent), row, row, indexOf(newParent), newParent->childCount());
    newParent->appendChild(oldParent->takeChild(row));
    endMoveRows();
    sortChildren(newParent);
}

QIcon CollectionTreeModel::icon(int imageIndex)
{
    // Icons are loaded once per index and kept for the life of the process. An index whose path is
    // empty stays null and is looked up again on each call.
    static std::array<QIcon, TreeImages::kImageCount> cache;
    if (imageIndex < 0 || imageIndex >= TreeImages::kImageCount)
        return {};
    QIcon& i = cache[static_cast<std::size_t>(imageIndex)];
    if (i.isNull()) {
        const QString path = TreeImages::resourcePath(imageIndex);
        if (!path.isEmpty())
            i = QIcon(path);
    }
    return i;
}

QModelIndex CollectionTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TreeNode* p = node(parent);
    if (!p || column != 0 || row < 0 || row >= p->childCount())
        return {};
    return createIndex(row, 0, p->child(row));
}

QModelIndex CollectionTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(node(child)->parent());
}

int CollectionTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as Qt expects for a one-column tree.
    if (parent.column() > 0)
        return 0;
    const TreeNode* p = node(parent);
    return p ? p->childCount() : 0;
}

int CollectionTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CollectionTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TreeNodeData& d = node(index)->data;
    switch (role) {
    case Qt::DisplayRole:
        return d.caption;
    case Qt::DecorationRole:
        return icon(d.imageIndex);
    case Qt::FontRole:
        if (d.isRoot()) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case KindRole:
        return d.kindText();
    case ItemIdRole:
        return d.itemId;
    case LockedRole:
        return d.locked;
    case SortNameRole:
        return d.sortName;
    default:
        return {};
    }
}

Qt::ItemFlags CollectionTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const TreeNode* n = node(index);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Drops are offered only on containers, while whether a node may be dragged is decided by
    // TreeMoveRules.
    if (TreeMoveRules::canDrag(*n))
        f |= Qt::ItemIsDragEnabled;
    if (n->data.isContainer())
        f |= Qt::ItemIsDropEnabled;
    return f;
}

QStringList CollectionTreeModel::mimeTypes() const { return {QString::fromLatin1(kMimeType)}; }

QMimeData* CollectionTreeModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    // Only meaningful inside this process: the view checks that the drag is its own.
    const TreeNode* n = node(indexes.first());
    // Only the first index is encoded, as the node's address written in decimal; any other
    // selected indexes are not carried.
    mime->setData(QString::fromLatin1(kMimeType),
                  QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(n))));
    return mime;
}

} // namespace shelfwise
