// EditableLists: the pick lists the field editor maintains, with the headers of its entry dialog and
// the collection columns that hold each list's values.
//
// Only the global column of a list is named here; its item-local companion (X_LOCAL) belongs to one
// item and is never rewritten by the editor. "Region", "Format" and "Layers" are not edited here.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace shelfwise {

// One column holding a list's values: the table (a PickListTable bit) and the field.
struct ListColumn {
    unsigned table = 0;
    const char* field = nullptr;
};

struct EditableList {
    QString name;
    QString addHeader;
    QString editHeader;
    std::vector<ListColumn> columns;
};

class EditableLists {
public:
    // The thirteen lists, sorted by name ("Aspect Ratio" first).
    static const std::vector<EditableList>& all();
    // The list of that exact name, or null.
    static const EditableList* find(const QString& name);
    static QStringList names();
};

} // namespace shelfwise
