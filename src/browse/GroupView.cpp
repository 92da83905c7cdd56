/*
 * Shows the GroupTreeModel as a tree and keeps the user's place across model resets.
 * rememberPlace() records the names of the open groups and the current group and DVD just before a
 * reset. restorePlace() expands and re-selects them by name afterwards. m_restoring is set only
 * during restorePlace(), so the current-row change it causes emits no dvdSelected.
 */
#include "browse/GroupView.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace shelfwise {

GroupView::GroupView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("tvGroups"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setModel(&m_model);
    // Connected after the view's own handling of the reset, so the rows are there when the place
    // is put back.
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this, &GroupView::rememberPlace);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &GroupView::restorePlace);
}

bool GroupView::selectDvd(int dvdId)
{
    const QModelIndex i = m_model.indexOfDvd(dvdId);
    if (!i.isValid())
        return false;
    // The parent is the DVD's group; expanding it makes the row visible before it becomes current.
    expand(i.parent());
    setCurrentIndex(i);
    scrollTo(i);
    return true;
}

int GroupView::currentDvd() const
{
    const QVariant id = currentIndex().data(GroupTreeModel::DvdIdRole);
    // Group rows give no DvdIdRole value, so a current group, like an invalid index, yields -1.
    return id.isValid() ? id.toInt() : -1;
}

void GroupView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    const QVariant id = current.data(GroupTreeModel::DvdIdRole);
    // A group row emits nothing, and neither does the row re-selected by restorePlace().
    if (id.isValid() && !m_restoring)
        emit dvdSelected(id.toInt());
}

void GroupView::rememberPlace()
{
    m_place = {};
    const std::vector<DvdGroup>& listed = m_model.listed();
    // Groups are remembered by name, because their rows can shift once the listed groups change.
    for (std::size_t g = 0; g < listed.size(); ++g)
        if (isExpanded(m_model.index(static_cast<int>(g), 0)))
            m_place.open.insert(listed[g].name);
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // A DVD row's parent is its group; a group row stands for itself.
    const QModelIndex group = current.parent().isValid() ? current.parent() : current;
    m_place.group = listed[static_cast<std::size_t>(group.row())].name;
    m_place.dvdId = currentDvd();
}

void GroupView::restorePlace()
{
    // Set for this call only and put back on return, so currentChanged() stays quiet while the
    // place is restored.
    const QScopedValueRollback restoring(m_restoring, true);
    const std::vector<DvdGroup>& listed = m_model.listed();
    QModelIndex current;
    for (std::size_t g = 0; g < listed.size(); ++g) {
        const QModelIndex group = m_model.index(static_cast<int>(g), 0);
        if (m_place.open.contains(listed[g].name))
            expand(group);
        // Only the first group whose name matches picks the current row; the later groups are only
        // expanded.
        if (listed[g].name != m_place.group || current.isValid())
            continue;
        if (m_place.dvdId < 0) {
            current = group;
            continue;
        }
        const std::vector<int>& ids = listed[g].dvdIds;
        const auto at = std::find(ids.begin(), ids.end(), m_place.dvdId);
        if (at != ids.end())
            current = m_model.index(static_cast<int>(at - ids.begin()), 0, group);
    }
    // The DVD is no longer in its remembered group but may be listed in another one, so its first
    // listed row is taken.
    if (!current.isValid() && m_place.dvdId >= 0)
        current = m_model.indexOfDvd(m_place.dvdId);
    if (current.isValid()) {
        expand(current.parent());
        setCurrentIndex(current);
        scrollTo(current);
    }
    m_place = {};
}

} // namespace shelfwise
