// PickListCombo: a combo box showing a PickListModel for one value. The list and the closed combo
// draw each entry by its mark (PickListDelegate); typing selects the next entry beginning with the
// typed letters, ignoring case. Choosing "Create New..." deselects the combo and asks the owner,
// through createNewRequested(), to run the quick entry.
#pragma once

#include <QComboBox>

namespace shelfwise {

class PickListModel;

class PickListCombo : public QComboBox {
    Q_OBJECT

public:
    explicit PickListCombo(QWidget* parent = nullptr);

    void setPickList(PickListModel* model);
    PickListModel* pickList() const { return m_model; }

signals:
    void createNewRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void chosen(int row);

    PickListModel* m_model = nullptr;
};

} // namespace shelfwise
