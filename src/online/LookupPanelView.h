// LookupPanelView: one panel of the lookup's review page -- the downloaded value (or values), the
// choice between taking them ("Add ..." / "Keep ...") and "Select my own entry" (or entries), the
// panel's own copy of the DVD dialog's list and "For this item only". The view edits the panel of
// the LookupReview directly; the review decides what the choices mean.
//
// Choosing "Select my own" enables the list (and its "+") and disables "For this item only"; the
// other choice does the reverse. "Create New..." in the list and "+" ask for a new entry through
// the quick entry handed in.
#pragma once

#include "online/LookupReview.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace shelfwise {

class LookupPanelView : public QGroupBox {
    Q_OBJECT
public:
    // Runs the quick entry for a list; true when an entry was added.
    using QuickEntry = std::function<bool(PickListModel& list, QWidget* parent)>;

    LookupPanelView(LookupReview::Panel& panel, QuickEntry quickEntry, QWidget* parent = nullptr);

    QRadioButton* takeChoice() const { return m_take; }
    QRadioButton* ownChoice() const { return m_own; }
    QCheckBox* localBox() const { return m_local; }
    QWidget* listWidget() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QLabel* valuesLabel() const { return m_values; }

private:
    void follow();

    LookupReview::Panel& m_panel;
    QuickEntry m_quickEntry;
    QLabel* m_values = nullptr;
    QRadioButton* m_take = nullptr;
    QRadioButton* m_own = nullptr;
    QCheckBox* m_local = nullptr;
    QWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace shelfwise
