// ColumnPickerDialog: "Choose Columns": every column in a list, the shown ones checked and first in
// their order, the hidden ones after them; Move Up / Move Down reorder, OK hands back the choice.
// OK is disabled while no column is checked.
#pragma once

#include "browse/views/ColumnSet.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace shelfwise {

class ColumnPickerDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColumnPickerDialog(const ColumnSet& columns, QWidget* parent = nullptr);

    // The checked columns, top to bottom, over the set handed in (its widths and sort kept).
    ColumnSet result() const;

    QListWidget* list() const { return m_list; }

private:
    void moveCurrent(int step);
    void updateButtons();

    ColumnSet m_columns;
    QListWidget* m_list;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_ok;
};

} // namespace shelfwise
