/*
 * Moves a view's current row without it counting as the user's move, and reports a user's move to
 * another DVD just once.
 */
#include "browse/views/DvdViewCurrent.h"

#include <QAbstractItemView>
#include <QScopedValueRollback>

namespace shelfwise {

void DvdViewCurrent::show(QAbstractItemView& view, const QModelIndex& at, QItemSelectionModel::SelectionFlags rows)
{
    // Restored on every return, so signals emitted by the selection changes below reach
    // userMoved() as quiet.
    const QScopedValueRollback quiet(m_quiet, true);
    if (!at.isValid()) {
        view.selectionModel()->clear();
        return;
    }
    view.selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | rows);
    view.scrollTo(at);
}

bool DvdViewCurrent::userMoved(int dvdId)
{
    // A repeat of the last DVD is no move.
    if (m_quiet || dvdId == m_last)
        return false;
    m_last = dvdId;
    return true;
}

} // namespace shelfwise
