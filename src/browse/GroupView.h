// GroupView: the DVDs grouped by a field (GroupTreeModel), object name "tvGroups". Selecting a DVD
// asks for its details (dvdSelected); selecting a group selects nothing else.
#pragma once

#include "browse/GroupTreeModel.h"

#include <QTreeView>

namespace shelfwise {

class GroupView : public QTreeView {
    Q_OBJECT

public:
    explicit GroupView(QWidget* parent = nullptr);

    GroupTreeModel& groupModel() { return m_model; }
    // Selects the DVD's first row, opening its group (false when it is not listed).
    bool selectDvd(int dvdId);

signals:
    void dvdSelected(int dvdId);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    GroupTreeModel m_model;
};

} // namespace shelfwise
