/*
 * Builds the sorted list of items the HTML site shows: box sets and loose DVDs whose folder leads
 * to a taken root, plus each taken box set's DVDs in a sorted list of their own. read copies the
 * folder and DVD rows into plain entries, and build does all the filtering and sorting, so build
 * works without the database.
 */
#include "exchange/HtmlItemIndex.h"

#include "collection/CollectionData.h"
#include "collection/FolderPlaces.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace shelfwise {

namespace {

// The root an item in `container` lies under, or nothing when it is left out.
std::optional<int> rootOf(const FolderPlaces& places, int container, bool showLocked)
{
    const FolderPlaces::Place p = places.place(container);
    // An item is left out when its folder chain is incomplete, passes through a box set, or is
    // locked while locked folders are hidden.
    if (!p.complete || p.throughBox || (p.locked && !showLocked))
        return std::nullopt;
    return p.root;
}

bool taken(int root, HtmlExportOptions::Include include)
{
    using Include = HtmlExportOptions::Include;
    // Both takes every root. Otherwise an item under root -1 is taken only for Wishlist, and one
    // under any other root only for Collection.
    return include == Include::Both || (root == -1) == (include == Include::Wishlist);
}

} // namespace

QString HtmlItemIndex::sortKey(const QString& sortName, const QString& name)
{
    QString key = (sortName.isEmpty() ? name : sortName).toUpper();
    // Uppercases the sort name, or the name when the sort name is empty. It then drops a leading
    // THE or A only from keys longer than 3 characters: The Matrix gives MATRIX, and A Bug's Life
    // gives BUG'S LIFE.
    if (key.size() > 3) {
        if (key.startsWith(QLatin1String("THE ")))
            key.remove(0, 4);
        else if (key.startsWith(QLatin1String("A ")))
            key.remove(0, 2);
    }
    return key;
}

HtmlItemIndex HtmlItemIndex::build(const std::vector<FolderEntry>& folders, const std::vector<DvdEntry>& dvds,
                                   HtmlExportOptions::Include include, bool showLockedFolders)
{
    HtmlItemIndex index;
    FolderPlaces places;
    // Every folder is registered before any lookup, so rootOf can follow parents that come later
    // in the list.
    for (const FolderEntry& f : folders)
        places.add(f.id, f.parentId, f.locked, f.box);
    QSet<int> boxes;  // the box sets taken
    QSet<int> boxIds; // every box set
    for (const FolderEntry& f : folders) {
        if (!f.box)
            continue;
        boxIds.insert(f.id);
        const std::optional<int> r = rootOf(places, f.parentId, showLockedFolders);
        if (!r || !taken(*r, include))
            continue;
        boxes.insert(f.id);
        // A taken box set is an item of its own; its DVDs go to m_contents instead of the item
        // list.
        index.m_items.push_back({f.id, true, *r == -1, f.name, sortKey(f.sortName, f.name)});
        ++index.m_boxCount;
    }

    struct Content {
        QString key;
        int id;
    };
    QHash<int, std::vector<Content>> contents;
    for (const DvdEntry& d : dvds) {
        if (boxes.contains(d.folderId)) {
            // Box contents are keyed by their sort name or title as is, without sortKey's article
            // stripping, and they still count towards m_dvdCount.
            contents[d.folderId].push_back({d.sortName.isEmpty() ? d.title : d.sortName, d.id});
            ++index.m_dvdCount;
            continue;
        }
        // A DVD in a box set that is not taken appears nowhere.
        if (boxIds.contains(d.folderId))
            continue;
        const std::optional<int> r = rootOf(places, d.folderId, showLockedFolders);
        if (!r || !taken(*r, include))
            continue;
        index.m_items.push_back({d.id, false, *r == -1, d.title, sortKey(d.sortName, d.title)});
        ++index.m_dvdCount;
    }

    for (auto it = contents.begin(); it != contents.end(); ++it) {
        std::vector<Content>& list = it.value();
        // A stable, case-insensitive sort, so contents with equal keys keep their table order.
        std::stable_sort(list.begin(), list.end(), [](const Content& a, const Content& b) {
            return QString::compare(a.key, b.key, Qt::CaseInsensitive) < 0;
        });
        std::vector<int> ids;
        ids.reserve(list.size());
        for (const Content& c : list)
            ids.push_back(c.id);
        index.m_contents.insert(it.key(), std::move(ids));
    }
    // The keys are already uppercase, so plain comparison orders them; on ties, box sets stay
    // before DVDs and rows keep their table order.
    std::stable_sort(index.m_items.begin(), index.m_items.end(),
                     [](const HtmlItem& a, const HtmlItem& b) { return a.sortKey < b.sortKey; });
    return index;
}

HtmlItemIndex HtmlItemIndex::read(CollectionData& data, HtmlExportOptions::Include include, bool showLockedFolders)
{
    const tome::Table::ReadHold hold(data.ttFolder);
    std::vector<FolderEntry> folders;
    {
        tome::Table t(&data);
        t.setDatabaseName(data.ttFolder.databaseName());
        t.setTableName(data.ttFolder.tableName());
        t.open();
        const FolderRow row(t);
        for (t.first(); !t.eof(); t.next())
            folders.push_back({row.folderId(), row.parentId(), row.box(), row.locked(), row.name(), row.sortName()});
    }
    std::vector<DvdEntry> dvds;
    {
        tome::Table t(&data);
        t.setDatabaseName(data.ttDVD.databaseName());
        t.setTableName(data.ttDVD.tableName());
        t.open();
        const DvdRow row(t);
        for (t.first(); !t.eof(); t.next())
            dvds.push_back({row.dvdId(), row.folderId(), row.title(), row.sortName()});
    }
    // Both tables are read in full before build filters them.
    return build(folders, dvds, include, showLockedFolders);
}

} // namespace shelfwise
