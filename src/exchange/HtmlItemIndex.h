// HtmlItemIndex: the items of the HTML site -- one entry per box set and per DVD outside box sets
// of the chosen area, sorted by their sort key -- with the DVDs each box set holds and the counts.
//
// Where an item lies is found by walking its chain of containers up to a root: 0 (My Collection)
// or -1 (My Wishlist). With locked folders hidden, an item with a locked folder anywhere in that
// chain is left out, as the tree leaves it out. An item whose chain names a missing folder, runs in
// a circle, or passes through a box set (box sets hold only DVDs) is left out too. The DVDs of a box
// set appear only on their box set's page; when the box set is left out, so are they.
#pragma once

#include "exchange/HtmlExportOptions.h"

#include <QHash>
#include <QString>

#include <vector>

namespace shelfwise {

class CollectionData;

struct HtmlItem {
    int id = 0;          // DVD_ID, or FOLDER_ID of a box set
    bool box = false;
    bool wishlist = false;
    QString name{};      // TITLE or NAME
    QString sortKey{};   // upper case, leading "A " / "THE " dropped
};

class HtmlItemIndex {
public:
    // What the index needs of a TABLE_FOLDER row and of a TABLE_DVD row.
    struct FolderEntry {
        int id = 0;
        int parentId = 0;
        bool box = false;
        bool locked = false;
        QString name{};
        QString sortName{};
    };
    struct DvdEntry {
        int id = 0;
        int folderId = 0;
        QString title{};
        QString sortName{};
    };

    static HtmlItemIndex build(const std::vector<FolderEntry>& folders, const std::vector<DvdEntry>& dvds,
                               HtmlExportOptions::Include include, bool showLockedFolders);
    // Reads every folder and DVD row through cursors of its own.
    static HtmlItemIndex read(CollectionData& data, HtmlExportOptions::Include include, bool showLockedFolders);

    // SORT_NAME, or the display name when it is empty, in upper case; a key longer than three
    // characters loses a leading "A " or "THE ".
    static QString sortKey(const QString& sortName, const QString& name);

    const std::vector<HtmlItem>& items() const { return m_items; }
    // The DVD_IDs a box set holds, sorted by SORT_NAME (or TITLE when it is empty).
    std::vector<int> boxContents(int boxId) const { return m_contents.value(boxId); }
    int dvdCount() const { return m_dvdCount; }   // DVDs taken, those inside box sets included
    int boxCount() const { return m_boxCount; }

private:
    std::vector<HtmlItem> m_items;
    QHash<int, std::vector<int>> m_contents;
    int m_dvdCount = 0;
    int m_boxCount = 0;
};

} // namespace shelfwise
