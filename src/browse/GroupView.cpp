#include "browse/GroupView.h"

namespace shelfwise {

GroupView::GroupView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("tvGroups"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setModel(&m_model);
}

bool GroupView::selectDvd(int dvdId)
{
    const QModelIndex i = m_model.indexOfDvd(dvdId);
    if (!i.isValid())
        return false;
    expand(i.parent());
    setCurrentIndex(i);
    scrollTo(i);
    return true;
}

void GroupView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    const QVariant id = current.data(GroupTreeModel::DvdIdRole);
    if (id.isValid())
        emit dvdSelected(id.toInt());
}

} // namespace shelfwise
