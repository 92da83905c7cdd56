// GroupView: the DVDs grouped by a field (GroupTreeModel), object name "tvGroups". Selecting a DVD
// asks for its details (dvdSelected); selecting a group selects nothing else.
//
// When the groups are made again or the filter changes, the view keeps its place: the groups that
// were open stay open, and the DVD that was current stays current -- in the same group while it is
// still there, else in the first group that lists it -- without asking for its details again; a
// current group stays current.
#pragma once

#include "browse/GroupTreeModel.h"

#include <QSet>
#include <QTreeView>

namespace shelfwise {

class GroupView : public QTreeView {
    Q_OBJECT

public:
    explicit GroupView(QWidget* parent = nullptr);

    GroupTreeModel& groupModel() { return m_model; }
    // Selects the DVD's first row, opening its group (false when it is not listed).
    bool selectDvd(int dvdId);
    // The DVD of the current row; -1 when a group or nothing is current.
    int currentDvd() const;

signals:
    void dvdSelected(int dvdId);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    struct Place {
        QString group;       // the group of the current row
        int dvdId = -1;      // the current DVD; -1 when the current row is a group
        QSet<QString> open;  // the groups shown open
    };
    void rememberPlace();
    void restorePlace();

    GroupTreeModel m_model;
    Place m_place;
    bool m_restoring = false;
};

} // namespace shelfwise
