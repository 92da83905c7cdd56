/*
 * Sets up the list view to draw entries with PickListDelegate, allow single selection and no
 * editing, and size each row on its own, and keeps the model so pickList can return it.
 */
#include "widgets/PickListCheckList.h"

#include "collection/picklists/PickListModel.h"
#include "widgets/PickListDelegate.h"

namespace shelfwise {

PickListCheckList::PickListCheckList(QWidget* parent) : QListView(parent)
{
    setItemDelegate(new PickListDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(false);
}

void PickListCheckList::setPickList(PickListModel* model)
{
    m_model = model;
    setModel(model);
}

} // namespace shelfwise
