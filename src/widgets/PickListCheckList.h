// PickListCheckList: a list of tick boxes showing a PickListModel for several values. Entries are
// drawn by their mark (PickListDelegate); clicking or Space ticks an entry; typing moves to the next
// entry beginning with the typed letters, ignoring case.
#pragma once

#include <QListView>

namespace shelfwise {

class PickListModel;

class PickListCheckList : public QListView {
    Q_OBJECT

public:
    explicit PickListCheckList(QWidget* parent = nullptr);

    void setPickList(PickListModel* model);
    PickListModel* pickList() const { return m_model; }

private:
    PickListModel* m_model = nullptr;
};

} // namespace shelfwise
