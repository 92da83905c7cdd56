// HtmlRecords: the record of one DVD (dvd.htp, then a "<br />" line and a filled disc.htp per disc)
// and of one box set (boxset.htp) as the HTML site shows them.
//
// It reads through cursors of its own on the collection's tables, so the program's shared cursors
// keep their rows and filters (the search result's filter on TABLE_DVD does not hide a DVD here).
// The first time a record is asked for, one walk of each table notes where every row is: the row of
// each DVD id and the discs of each DVD, as row numbers in table order. The walk of the cast and
// crew table also makes each disc's cast and crew lists as HTML (a few dozen bytes a row), so their
// many small rows are read once, in file order. A record then reads its rows by number and writes
// them straight into the caller's page: a site asks for nearly every disc, a walk costs far less
// than a filtered lookup per DVD and per disc, and no disc is kept as HTML between pages. The row
// numbers and lists hold while the site is written: nothing changes the collection meanwhile (the
// wizard blocks the window below it). The cursors stay on the thread that made them.
//
// Records are built as UTF-8 straight from the fields' stored bytes, read by position, into the
// caller's buffer (HtmlText's stored forms): a site of many thousand records makes no QString per
// field.
#pragma once

#include "exchange/HtmlTemplate.h"

#include "storage/Table.h"

#include <QByteArray>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace shelfwise {

class CollectionData;

class HtmlRecords {
public:
    HtmlRecords(CollectionData& data, const HtmlTemplate& dvd, const HtmlTemplate& disc, const HtmlTemplate& box);

    // Makes the DVD (box set) the current row of dvds() (folders()); false when it is not found.
    bool locateDvd(int dvdId);
    bool locateBox(int folderId);
    tome::Table& dvds() { return m_dvds; }
    tome::Table& folders() { return m_folders; }

    // The filled record; `images[n]` says whether thumbnail n + 1 was written. Empty when the row
    // is not found.
    QByteArray dvdRecord(int dvdId, const std::array<bool, 4>& images);
    QByteArray boxRecord(int folderId, const std::array<bool, 2>& images, const QByteArray& contains);
    // The same appended to `out`; nothing when the row is not found.
    void appendDvdRecord(QByteArray& out, int dvdId, const std::array<bool, 4>& images);
    void appendBoxRecord(QByteArray& out, int folderId, const std::array<bool, 2>& images, const QByteArray& contains);

    static QByteArray imageTag(const QString& prefix, int slot, int id);

private:
    // Where the DVDs, discs and cast rows are; the walks of the first record.
    void indexRows();
    // The discs of the current DVD (`dvdId`), each after a "<br />" line.
    void appendDiscs(QByteArray& out, int dvdId);
    // The cast (crew) lines of the disc with people number `people`, joined by "<br />".
    void appendPeople(QByteArray& out, int people, bool crew) const;

    const HtmlTemplate& m_dvd;
    const HtmlTemplate& m_disc;
    const HtmlTemplate& m_box;
    tome::Table m_dvds;
    tome::Table m_discs;
    tome::Table m_cast;
    tome::Table m_folders;
    bool m_indexed = false;
    std::unordered_map<int, int> m_dvdRow; // DVD id: its row number in m_dvds
    // The discs of each DVD in table order: DVD id -> [begin, end) of m_discRows.
    std::unordered_map<int, std::pair<int, int>> m_discsOf;
    struct DiscRef {
        int row = 0;    // row number in m_discs
        int people = -1; // the people number of its disc id, -1 when no cast or crew row names it
    };
    std::vector<DiscRef> m_discRows;
    // The cast and crew lists of each people number p as HTML, the lines of each in table order
    // joined by "<br />": the cast list is m_peopleText[m_peopleStart[2p] .. m_peopleStart[2p + 1]),
    // the crew list runs on to m_peopleStart[2p + 2].
    std::vector<qsizetype> m_peopleStart;
    QByteArray m_peopleText;
    std::array<int, 14> m_discFields{}; // positions in TABLE_DISC of the fields disc.htp shows
    std::vector<int> m_dvdFields; // positions in TABLE_DVD of the fields dvd.htp shows
    std::string m_scratch;
    std::array<std::string, 14> m_discScratch;
};

} // namespace shelfwise
