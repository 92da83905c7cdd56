// HtmlRecords: the record of one DVD (dvd.htp, then a "<br />" line and a filled disc.htp per disc)
// and of one box set (boxset.htp) as the HTML site shows them.
//
// It reads through cursors of its own on the collection's tables, so the program's shared cursors
// keep their rows and filters (the search result's filter on TABLE_DVD does not hide a DVD here).
// The first time a record is asked for, one walk of each table notes where every row is: the row of
// each DVD id and the discs of each DVD. The walks of the disc table and of the cast and crew table
// also make each disc's values and its cast and crew lists as HTML (a few hundred bytes a disc and
// a few dozen a cast row, the template's text left out), so those many small rows are read once, in
// file order, where reading costs least. A record then reads its DVD row by number and writes it
// and its discs' HTML straight into the caller's page. The row numbers and texts hold while the
// site is written: nothing changes the collection meanwhile (the wizard blocks the window below
// it). The cursors stay on the thread that made them.
//
// Records are built as UTF-8 straight from the fields' stored bytes, read by position, into the
// caller's buffer (HtmlText's stored forms): a site of many thousand records makes no QString per
// field.
#pragma once

#include "exchange/HtmlTags.h"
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
    // The value of dvd.htp's tag `tag` (one of the first kDvdValues) for the current row of m_dvds.
    void appendDvdValue(QByteArray& out, int tag);
    // The discs of the DVD `dvdId`, each after a "<br />" line.
    void appendDiscs(QByteArray& out, int dvdId) const;
    // The value of disc.htp's tag `tag` (one of the first kDiscValues) for the current row of m_discs.
    void appendDiscValue(QByteArray& out, int tag);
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
    // The first tags of a template filled for every row of a walk, as HTML, one after another.
    class RowValues {
    public:
        // Empties it for about `rows` rows of the first `count` tags of `tmpl`, about `bytesPerRow`
        // bytes each; a tag the template does not use stays empty.
        void start(const HtmlTemplate& tmpl, int count, std::size_t rows, qsizetype bytesPerRow);
        // Adds the next row: `append(out, tag)` appends the value of each tag the template uses.
        template <class Append>
        void addRow(Append&& append)
        {
            for (int tag = 0; tag < m_count; ++tag) {
                if (m_used[std::size_t(tag)])
                    append(m_text, tag);
                m_end.push_back(m_text.size());
            }
        }
        // Tag `tag` of the row added `row`th (from 0).
        QByteArrayView value(std::size_t row, int tag) const;

    private:
        int m_count = 0;
        std::vector<char> m_used;
        QByteArray m_text;
        std::vector<qsizetype> m_end; // value t of row n ends at m_end[n * m_count + t]
    };

    // The values of dvd.htp's tags but the pictures, for every row of m_dvds (row r at r - 1).
    static constexpr int kDvdValues = HtmlTags::DvdImage1;
    RowValues m_dvdValues;
    // The discs of each DVD in table order: DVD id -> [begin, end) of m_discRows.
    std::unordered_map<int, std::pair<int, int>> m_discsOf;
    struct DiscRef {
        int values = 0;  // the disc's place in table order: its values in m_discText
        int people = -1; // the people number of its disc id, -1 when no cast or crew row names it
    };
    std::vector<DiscRef> m_discRows;
    // The values of disc.htp's tags up to the cast, for every disc in table order.
    static constexpr int kDiscValues = HtmlTags::DiscCast;
    RowValues m_discValues;
    // The cast and crew lists of each people number p as HTML, the lines of each in table order
    // joined by "<br />": the cast list is m_peopleText[m_peopleStart[2p] .. m_peopleStart[2p + 1]),
    // the crew list runs on to m_peopleStart[2p + 2].
    std::vector<qsizetype> m_peopleStart;
    QByteArray m_peopleText;
    std::array<int, 14> m_discFields{}; // positions in TABLE_DISC of the fields disc.htp shows
    std::vector<int> m_dvdFields; // positions in TABLE_DVD of the fields dvd.htp shows
    std::string m_scratch;
    std::string m_secondScratch;
    std::array<std::string, 14> m_discScratch;
};

} // namespace shelfwise
