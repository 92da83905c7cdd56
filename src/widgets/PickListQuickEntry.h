// PickListQuickEntry: runs the "Add Field" quick entry for a pick-list control of a dialog (DVD, box
// set, purchase) and puts the new entry into its model -- selected in a combo, ticked in a
// check-list -- marked local or new global as the user chose. A cancelled entry sets a combo back to
// "<none>".
#pragma once

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace shelfwise {

class PickListCombo;
class PickListModel;
class UiServices;

class PickListQuickEntry {
public:
    // The list number the quick entry is opened with for a pick list, or -1.
    static int listNumber(const QString& listName);
    // Connects a combo's "Create New..." to the quick entry.
    static void attach(PickListCombo* combo, UiServices& ui, QWidget* parent);
    // Opens the quick entry for `model` and adds its result; true when an entry was added.
    static bool run(PickListModel& model, UiServices& ui, QWidget* parent);
};

} // namespace shelfwise
