// HtmlRecords: the record of one DVD (dvd.htp, then a "<br />" line and a filled disc.htp per disc)
// and of one box set (boxset.htp) as the HTML site shows them.
//
// It reads through cursors of its own on the collection's tables, so the program's shared cursors
// keep their rows and filters (the search result's filter on TABLE_DVD does not hide a DVD here).
// Every DVD and box set is found by its id. The discs with their cast and crew are read in one walk
// of each table the first time a record is asked for, each disc filled once and kept as HTML under
// its DVD: a site asks for nearly every disc, and two walks cost far less than a filtered lookup
// per DVD and per disc. The cursors stay on the thread that made them.
//
// Records are built as UTF-8 straight from the fields' stored bytes, read by position, into the
// caller's buffer (HtmlText's stored forms): a site of many thousand records makes no QString per
// field.
#pragma once

#include "exchange/HtmlTemplate.h"

#include "storage/Table.h"

#include <QByteArray>
#include <QHash>

#include <array>
#include <string>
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
    void preloadDiscs();

    const HtmlTemplate& m_dvd;
    const HtmlTemplate& m_disc;
    const HtmlTemplate& m_box;
    tome::Table m_dvds;
    tome::Table m_discs;
    tome::Table m_cast;
    tome::Table m_folders;
    // The filled disc records of each DVD, each after a "<br />" line.
    QHash<int, QByteArray> m_discRecords;
    bool m_discsLoaded = false;
    std::vector<int> m_dvdFields; // positions in TABLE_DVD of the fields dvd.htp shows
    std::string m_scratch;
};

} // namespace shelfwise
