// DvdViewCurrent: the current DVD of a DVD view (the column view, the cover grid), shared by both.
// The view puts its current row back itself after its rows change (show()), which it does not
// announce; a row the user makes current is announced once per DVD (userMoved()).
#pragma once

#include <QItemSelectionModel>

class QAbstractItemView;

namespace shelfwise {

class DvdViewCurrent {
public:
    // The DVD last made current, by the user or by choose(); -1 when none.
    int last() const { return m_last; }
    void choose(int dvdId) { m_last = dvdId; }
    void forget() { m_last = -1; }

    // Makes `at` the view's current index and the only one selected (with `rows`, its whole row)
    // and scrolls to it; an invalid `at` leaves nothing current or selected. Quietly: userMoved()
    // answers false meanwhile.
    void show(QAbstractItemView& view, const QModelIndex& at, QItemSelectionModel::SelectionFlags rows = {});

    // The view's current row moved to `dvdId`: true when the user moved it to another DVD, which
    // is then the last one.
    bool userMoved(int dvdId);

private:
    bool m_quiet = false;
    int m_last = -1;
};

} // namespace shelfwise
