// BrowseChoice: what the tree pane shows, kept in `ui.ini` so the program starts as it was left --
// the grouping of View > Group By and the view of View > Show As, in the section [Browse]:
//   GroupBy   "Folders" (the folder tree) or the field's name as the menu shows it ("Cast member")
//   ShowAs    "Tree", "Columns" or "Covers"
// A missing or unknown value reads as the folder tree shown as a tree.
#pragma once

#include "browse/GroupBy.h"

#include <QString>

#include <optional>

namespace shelfwise {

class IniFile;

struct BrowseChoice {
    enum class View { Tree, Columns, Covers };

    std::optional<GroupField> grouping;   // none: the folder tree
    View view = View::Tree;

    static const QString& section();
    static BrowseChoice read(const IniFile& ini);
    // Writes the two keys; the file's other keys and sections stay.
    void write(IniFile& ini) const;

    friend bool operator==(const BrowseChoice&, const BrowseChoice&) = default;
};

} // namespace shelfwise
