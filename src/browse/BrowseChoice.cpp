/*
 * Reads and writes the browse pane's grouping and view as two keys in the "Browse" section of an
 * IniFile. read starts from a default choice, the folder tree shown as a tree, and changes a
 * member only when its key, once trimmed, holds a name it knows, ignoring case. write stores the
 * field's name from GroupBy, or "Folders", and the view's name, so read takes back whatever write
 * stored.
 */
#include "browse/BrowseChoice.h"

#include "program/IniFile.h"

#include <array>
#include <utility>

namespace shelfwise {

namespace {

const QString kGroupByKey = QStringLiteral("GroupBy");
const QString kShowAsKey = QStringLiteral("ShowAs");
const QString kFolders = QStringLiteral("Folders");

// Each name here is what write stores for that view; read matches it ignoring case.
const std::array<std::pair<BrowseChoice::View, const char*>, 3> kViews = {{
    {BrowseChoice::View::Tree, "Tree"},
    {BrowseChoice::View::Columns, "Columns"},
    {BrowseChoice::View::Covers, "Covers"},
}};

} // namespace

const QString& BrowseChoice::section()
{
    static const QString name = QStringLiteral("Browse");
    return name;
}

BrowseChoice BrowseChoice::read(const IniFile& ini)
{
    BrowseChoice choice;
    GroupField field = GroupField::Genre;
    const QString grouping = ini.readString(section(), kGroupByKey).trimmed();
    // "Folders" is tested first so it is never taken for a field name. A blank or unknown value
    // fails fieldFromName and leaves grouping empty, which is the folder tree.
    if (grouping.compare(kFolders, Qt::CaseInsensitive) != 0 && GroupBy::fieldFromName(grouping, field))
        choice.grouping = field;
    const QString view = ini.readString(section(), kShowAsKey).trimmed();
    // A value that names no view leaves the default Tree.
    for (const auto& [v, name] : kViews)
        if (view.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            choice.view = v;
    return choice;
}

void BrowseChoice::write(IniFile& ini) const
{
    ini.writeString(section(), kGroupByKey, grouping ? GroupBy::fieldName(*grouping) : kFolders);
    for (const auto& [v, name] : kViews)
        if (v == view)
            ini.writeString(section(), kShowAsKey, QLatin1String(name));
}

} // namespace shelfwise
