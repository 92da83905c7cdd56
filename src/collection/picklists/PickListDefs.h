// PickListDefs: the named pick lists, what each one serves, and the quick-entry list numbers.
//
// A list's name is both its `list_name` in the pick-list store and the caption the user sees. Each
// list feeds one field of the collection (the row readers in collection/rows name those fields);
// here a list records only how it is edited: one value or several, whether the field has an
// item-local companion, whether its combo offers "Create New...", and the tables whose rows hold
// the field.
//
// The quick-entry dialog ("Add Field") is opened with a list number: 0-25 from the DVD dialog, 40-44
// from the box-set dialog, 60-61 from the purchase dialog and 80-105 from the online lookup.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace shelfwise {

// The tables whose rows hold a list's field (bit flags).
enum PickListTable : unsigned {
    kPickDvdTable = 1U << 0,
    kPickFolderTable = 1U << 1,
    kPickDiscTable = 1U << 2,
    kPickPurchaseTable = 1U << 3,
};

struct PickListDef {
    QString name;
    bool multiValue = false;     // a check-list of several values, else a combo of one
    bool hasLocal = true;        // the field has an item-local companion
    bool offersCreateNew = true; // its combo ends with "Create New..."
    unsigned tables = 0;         // PickListTable bits
};

struct QuickEntryDef {
    QString listName;
    QString header;             // "Create new Edition entry"
    bool resetsComboOnCancel;   // a combo goes back to "<none>" when the dialog is not accepted
};

class PickListDefs {
public:
    // The sixteen lists in their documented order (Genre, Studio, Region, Edition, ...).
    static const std::vector<PickListDef>& all();
    // The list of that exact name, or null.
    static const PickListDef* find(const QString& name);

    // The quick entry of a list number, or nothing for a number no dialog uses.
    static std::optional<QuickEntryDef> quickEntry(int listNumber);
    // Every list number in use, ascending.
    static std::vector<int> quickEntryNumbers();
};

} // namespace shelfwise
