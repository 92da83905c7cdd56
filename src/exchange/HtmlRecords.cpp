/*
 * Builds the HTML of DVD and box set records from cursors opened on the same database and tables
 * as the shared ones. The first DVD record triggers indexRows(), which walks the DVD, cast and
 * crew, and disc tables once each. It stores every DVD's and disc's tag values as ready HTML bytes
 * in RowValues, and every disc's cast and crew lists in one buffer with start offsets.
 * appendDvdRecord() then fills dvd.htp from those bytes, and appendDiscs() fills disc.htp once per
 * disc. Box records instead locate their folder row on each call and build their values as
 * QStrings.
 */
#include "exchange/HtmlRecords.h"

#include "exchange/HtmlBytes.h"
#include "exchange/HtmlTags.h"
#include "exchange/HtmlText.h"

#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/TextCodec.h"
#include "images/ItemImages.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace shelfwise {

namespace {

// A second cursor on the shared cursor's database and table: moving it leaves the shared cursor's
// row and filter as they were.
void openLike(tome::Table& cursor, tome::Table& shared)
{
    cursor.setDatabaseName(shared.databaseName());
    cursor.setTableName(shared.tableName());
    cursor.open();
}

QByteArray utf8(const QString& text) { return text.toUtf8(); }

const QString kComma = QStringLiteral(", ");

} // namespace

HtmlRecords::HtmlRecords(CollectionData& data, const HtmlTemplate& dvd, const HtmlTemplate& disc,
                         const HtmlTemplate& box)
    : m_dvd(dvd), m_disc(disc), m_box(box), m_dvds(&data), m_discs(&data), m_cast(&data), m_folders(&data)
{
    openLike(m_dvds, data.ttDVD);
    openLike(m_discs, data.ttDisc);
    openLike(m_cast, data.ttCastCrew);
    openLike(m_folders, data.ttFolder);
}

bool HtmlRecords::locateDvd(int dvdId)
{
    // The index must exist first, because the row number handed to setRecNo() comes from its walk.
    if (!m_indexed)
        indexRows();
    const auto found = m_dvdRow.find(dvdId);
    if (found == m_dvdRow.end())
        return false;
    // Row numbers count from 1 in table order, as indexRows() numbers them.
    m_dvds.setRecNo(found->second);
    return true;
}

bool HtmlRecords::locateBox(int folderId)
{
    // Folders are not indexed: each box set is found by a locate on FOLDER_ID.
    return m_folders.locate(FolderRow::kFolderId, tome::Value::integer(folderId));
}

QByteArray HtmlRecords::imageTag(const QString& prefix, int slot, int id)
{
    // The slot counts from 0 but the name counts from 1: prefix "dvd", slot 1 and id 42 give
    // dvd_img2_42.jpeg, the same name writeItems() gives the thumbnail it writes.
    return QStringLiteral("<img src=\"%1_img%2_%3.jpeg\" alt=\"%4\" loading=\"lazy\" />")
        .arg(prefix)
        .arg(slot + 1)
        .arg(id)
        .arg(ItemImages::slotName(slot))
        .toUtf8();
}

namespace {

// The fields of TABLE_DVD dvd.htp shows, in this order.
enum DvdField {
    // The order must match kDvdFields entry by entry, since an enum value indexes m_dvdFields; the
    // static_assert checks only the count.
    FTitle, FEdition, FEditionLocal, FBarcode, FCase, FReleaseDate, FRating, FRatingLocal, FStudio, FStudioLocal,
    FRegion, FDistributor, FDistributorLocal, FGenre, FGenreLocal, FGeneralNotes, FUrl, FDvdFieldCount
};
constexpr const char* kDvdFields[] = {
    DvdRow::kTitle,  DvdRow::kEdition,     DvdRow::kEditionLocal, DvdRow::kBarcode,     DvdRow::kCase,
    DvdRow::kReleaseDate, DvdRow::kRating, DvdRow::kRatingLocal,  DvdRow::kStudio,      DvdRow::kStudioLocal,
    DvdRow::kRegion, DvdRow::kDistributor, DvdRow::kDistributorLocal, DvdRow::kGenre,   DvdRow::kGenreLocal,
    DvdRow::kGeneralNotes, DvdRow::kUrl};
static_assert(std::size(kDvdFields) == FDvdFieldCount);

// The stored bytes of a field of the current record, as TableRow::text() reads them: a text or blob
// field without a copy (valid until the cursor moves), anything else as text in `scratch`.
std::string_view stored(tome::Table& t, int index, std::string& scratch)
{
    // A text-like field is viewed in place; any other field is converted into `scratch`, so a
    // second call with the same scratch overwrites the first result.
    const tome::CursorField f = t.field(index);
    if (tome::isTextLikeType(f.type()))
        return f.bytesView(); // empty for an empty or null field, as bytes() reads it
    scratch = f.bytes();
    return scratch;
}

const QByteArrayView kBreakBytes("<br />");
const QByteArrayView kCommaBytes(", ");

} // namespace

QByteArray HtmlRecords::dvdRecord(int dvdId, const std::array<bool, 4>& images)
{
    QByteArray out;
    appendDvdRecord(out, dvdId, images);
    return out;
}

void HtmlRecords::appendDvdValue(QByteArray& out, int tag)
{
    using namespace HtmlTags;
    // Each value read where its tag stands; a second field read at once gets a scratch of its own.
    auto field = [this](DvdField f) { return stored(m_dvds, m_dvdFields[std::size_t(f)], m_scratch); };
    // Each field of a pair gets its own scratch: if both were non-text fields with one scratch,
    // the first view would point at the second field's bytes.
    auto pair = [this](DvdField a, DvdField b) {
        return std::pair(stored(m_dvds, m_dvdFields[std::size_t(a)], m_scratch),
                         stored(m_dvds, m_dvdFields[std::size_t(b)], m_secondScratch));
    };
    // A tag not handled here appends nothing, so its stored value is empty.
    switch (tag) {
    case DvdTitle: HtmlText::appendStoredEscaped(out, field(FTitle)); break;
    case DvdEdition: {
        const auto [v, l] = pair(FEdition, FEditionLocal);
        // Edition and rating join the value and its local form with no separator bytes.
        HtmlText::appendStoredCombined(out, v, l, {});
        break;
    }
    case DvdBarcode: HtmlText::appendStoredEscaped(out, field(FBarcode)); break;
    case DvdCase: HtmlText::appendStoredEscaped(out, field(FCase)); break;
    case DvdReleaseDate: HtmlText::appendStoredEscaped(out, field(FReleaseDate)); break;
    case DvdRating: {
        const auto [v, l] = pair(FRating, FRatingLocal);
        HtmlText::appendStoredCombined(out, v, l, {});
        break;
    }
    case DvdStudio: {
        const auto [v, l] = pair(FStudio, FStudioLocal);
        HtmlText::appendStoredCombined(out, v, l, kBreakBytes);
        break;
    }
    // Region has no local field; the comma separator is handed on with an empty local value.
    case DvdRegion: HtmlText::appendStoredCombined(out, field(FRegion), {}, kCommaBytes); break;
    case DvdDistributor: {
        const auto [v, l] = pair(FDistributor, FDistributorLocal);
        HtmlText::appendStoredCombined(out, v, l, kBreakBytes);
        break;
    }
    case DvdGenre: {
        const auto [v, l] = pair(FGenre, FGenreLocal);
        HtmlText::appendStoredCombined(out, v, l, kBreakBytes);
        break;
    }
    case DvdDescription: HtmlText::appendStoredLines(out, field(FGeneralNotes)); break;
    case DvdUrl: HtmlText::appendStoredLinks(out, field(FUrl)); break;
    default: break;
    }
}

void HtmlRecords::appendDvdRecord(QByteArray& out, int dvdId, const std::array<bool, 4>& images)
{
    using namespace HtmlTags;
    if (!m_indexed)
        indexRows();
    const auto found = m_dvdRow.find(dvdId);
    if (found == m_dvdRow.end())
        return;
    // m_dvdRow counts from 1 and RowValues counts from 0: table row 3 reads stored row 2.
    const std::size_t row = std::size_t(found->second - 1);
    m_dvd.appendFilledWith(out, [&](QByteArray& o, int tag) {
        // Tags below kDvdValues come from the bytes stored by the walk. An image tag is filled
        // only when that thumbnail was written; any other tag stays empty.
        if (tag < kDvdValues) {
            HtmlBytes::append(o, m_dvdValues.value(row, tag));
        } else if (tag >= DvdImage1 && tag <= DvdImage4 && images[std::size_t(tag - DvdImage1)]) {
            o += imageTag(QStringLiteral("dvd"), tag - DvdImage1, dvdId);
        }
    });
    // The discs follow the filled dvd.htp rather than being placed inside it.
    appendDiscs(out, dvdId);
}

void HtmlRecords::RowValues::start(const HtmlTemplate& tmpl, int count, std::size_t rows, qsizetype bytesPerRow)
{
    m_count = count;
    m_used.assign(std::size_t(count), 0);
    for (int tag = 0; tag < count; ++tag)
        m_used[std::size_t(tag)] = tmpl.uses(tag) ? 1 : 0;
    m_text.clear();
    // Both reserves are estimates only; the buffers grow past them.
    m_text.reserve(qsizetype(rows) * bytesPerRow);
    m_end.clear();
    m_end.reserve(rows * std::size_t(count));
}

QByteArrayView HtmlRecords::RowValues::value(std::size_t row, int tag) const
{
    // Values are laid out row after row: with m_count 3, row 1 tag 2 is k = 5, running from
    // m_end[4] to m_end[5]; k = 0 starts at byte 0.
    const std::size_t k = row * std::size_t(m_count) + std::size_t(tag);
    const qsizetype begin = k == 0 ? 0 : m_end[k - 1];
    // The view points into m_text, so it lasts only until start() or addRow() changes the buffer.
    return QByteArrayView(m_text).sliced(begin, m_end[k] - begin);
}

void HtmlRecords::indexRows()
{
    // One walk of each table; every row number is its place in table order.
    const tome::Table::ReadHold hold(m_dvds);
    const int fDvdId = TableRow::fieldIndex(m_dvds, DvdRow::kDvdId);
    m_dvdFields.clear();
    for (const char* name : kDvdFields)
        m_dvdFields.push_back(TableRow::fieldIndex(m_dvds, name));
    m_dvdRow.clear();
    m_dvdRow.reserve(std::size_t(m_dvds.recordCount()));
    m_dvdValues.start(m_dvd, kDvdValues, std::size_t(m_dvds.recordCount()), 512); // about a DVD's values
    const auto appendDvd = [this](QByteArray& out, int tag) { appendDvdValue(out, tag); };
    int row = 1;
    for (m_dvds.first(); !m_dvds.eof(); m_dvds.next(), ++row) {
        // emplace keeps an id's first row, so for a duplicated DVD_ID the later row is never used.
        m_dvdRow.emplace(int(m_dvds.field(fDvdId).asInt()), row); // the first row of an id, as locate() finds it
        // addRow() calls appendDvdValue(), which reads the fields of the row the cursor is on now;
        // it must run before next().
        m_dvdValues.addRow(appendDvd);
    }

    // The cast and crew lines of each disc id, numbered by the order the ids first come. Each line is
    // made as the walk passes its row: the rows are read once, in file order, and a page only
    // copies its discs' lists.
    std::unordered_map<int, int> peopleOf; // disc id -> people number
    struct Line {
        int key = 0;     // 2 * people number + crew
        int length = -1; // of its HTML in `lines`; -1 when the row names nobody (left out of the list)
    };
    std::vector<Line> people; // in table order
    QByteArray lines;         // their HTML, one after another
    // When disc.htp shows neither cast nor crew, peopleOf stays empty, so every disc gets people
    // number -1 and both lists are empty.
    if (m_disc.uses(HtmlTags::DiscCast) || m_disc.uses(HtmlTags::DiscCrew)) {
        const int fDisc = TableRow::fieldIndex(m_cast, CastCrewRow::kDiscId);
        const int fCrew = TableRow::fieldIndex(m_cast, CastCrewRow::kCrew);
        const int fName = TableRow::fieldIndex(m_cast, CastCrewRow::kName);
        const int fRole = TableRow::fieldIndex(m_cast, CastCrewRow::kRole);
        std::string nameScratch, roleScratch;
        people.reserve(std::size_t(m_cast.recordCount()));
        lines.reserve(qsizetype(m_cast.recordCount()) * 32); // about a line's length
        int lastDisc = 0;
        int lastPeople = -1;
        for (m_cast.first(); !m_cast.eof(); m_cast.next()) {
            const int disc = int(m_cast.field(fDisc).asInt());
            // A people number is given the first time a disc id is seen. A run of rows for one
            // disc reuses it without a lookup, and emplace keeps an earlier number: disc ids 7, 7,
            // 9, 7 get 0, 0, 1, 0.
            if (lastPeople < 0 || disc != lastDisc) {
                lastPeople = peopleOf.emplace(disc, int(peopleOf.size())).first->second;
                lastDisc = disc;
            }
            Line line;
            // Each disc has two lists, cast at 2p and crew at 2p + 1: people number 1 with the
            // crew flag set gives key 3.
            line.key = 2 * lastPeople + (m_cast.field(fCrew).asInt() != 0 ? 1 : 0);
            const std::string_view name = stored(m_cast, fName, nameScratch);
            const std::string_view role = stored(m_cast, fRole, roleScratch);
            // A row with no name and no role keeps length -1, and both passes below skip it.
            if (!name.empty() || !role.empty()) {
                const qsizetype before = lines.size();
                HtmlText::appendStoredCastLine(lines, name, role);
                line.length = int(lines.size() - before);
            }
            people.push_back(line);
        }
    }
    // The lines of each people number and kind joined by "<br />", each list in table order, the
    // lists one after another (a counting sort by bytes).
    const std::size_t kinds = 2 * peopleOf.size();
    std::vector<char> begun(kinds, 0); // whether a list has its first line yet
    m_peopleStart.assign(kinds + 1, 0);
    for (const Line& line : people) {
        if (line.length < 0)
            continue;
        const std::size_t k = std::size_t(line.key);
        // The first pass stores each list's length in slot k + 1, with a "<br />" before every
        // line but the first: lines of 10 and 12 bytes make 10 + 6 + 12 = 28.
        m_peopleStart[k + 1] += (begun[k] ? kBreakBytes.size() : 0) + line.length;
        begun[k] = 1;
    }
    for (std::size_t k = 1; k <= kinds; ++k)
        m_peopleStart[k] += m_peopleStart[k - 1];
    m_peopleText.resize(m_peopleStart.back());
    {
        std::fill(begun.begin(), begun.end(), 0);
        // next[k] is where list k's next line goes. `from` moves only past lines that have HTML,
        // matching the order they were appended to `lines`.
        std::vector<qsizetype> next(m_peopleStart.begin(), m_peopleStart.end() - 1);
        const char* from = lines.constData();
        char* to = m_peopleText.data();
        for (const Line& line : people) {
            if (line.length < 0)
                continue;
            const std::size_t k = std::size_t(line.key);
            qsizetype& at = next[k];
            if (begun[k]) {
                std::memcpy(to + at, kBreakBytes.data(), std::size_t(kBreakBytes.size()));
                at += kBreakBytes.size();
            }
            begun[k] = 1;
            std::memcpy(to + at, from, std::size_t(line.length));
            at += line.length;
            from += line.length;
        }
    }

    // The discs of each DVD in table order, and the values of each disc as HTML, made as the walk
    // passes its row (in file order, where reading costs least).
    const char* const textFields[] = {DiscRow::kName, DiscRow::kYear, DiscRow::kDiscLayers, DiscRow::kRuntime,
                                      DiscRow::kFormat, DiscRow::kStandardFeatures, DiscRow::kStandardFeaturesLocal,
                                      DiscRow::kAspectRatio, DiscRow::kAspectRatioLocal, DiscRow::kAudioTracks,
                                      DiscRow::kAudioTracksLocal, DiscRow::kSubtitles, DiscRow::kSubtitlesLocal,
                                      DiscRow::kFeatureNotes};
    // The count is checked, but the order of textFields must also match the indexes
    // appendDiscValue() uses: 0 for the name through 13 for the feature notes.
    static_assert(std::size(textFields) == std::tuple_size_v<decltype(m_discFields)>);
    for (std::size_t i = 0; i < m_discFields.size(); ++i)
        m_discFields[i] = TableRow::fieldIndex(m_discs, textFields[i]);
    const int fDiscId = TableRow::fieldIndex(m_discs, DiscRow::kDiscId);
    const int fDiscDvd = TableRow::fieldIndex(m_discs, DiscRow::kDvdId);
    std::vector<std::pair<int, DiscRef>> discs; // (DVD id, disc)
    discs.reserve(std::size_t(m_discs.recordCount()));
    m_discValues.start(m_disc, kDiscValues, std::size_t(m_discs.recordCount()), 256); // about a disc's values
    const auto appendDisc = [this](QByteArray& out, int tag) { appendDiscValue(out, tag); };
    // The ordinal is also the disc's row in m_discValues, because addRow() runs exactly once per
    // disc row.
    int ordinal = 0;
    for (m_discs.first(); !m_discs.eof(); m_discs.next(), ++ordinal) {
        const auto found = peopleOf.find(int(m_discs.field(fDiscId).asInt()));
        // A disc whose id no cast or crew row names gets people number -1, and appendPeople() then
        // writes nothing for it.
        discs.emplace_back(int(m_discs.field(fDiscDvd).asInt()), DiscRef{ordinal, found == peopleOf.end() ? -1 : found->second});
        m_discValues.addRow(appendDisc);
    }
    // Stable, so the discs of each DVD keep their table order.
    std::stable_sort(discs.begin(), discs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_discRows.clear();
    m_discRows.reserve(discs.size());
    m_discsOf.clear();
    for (std::size_t i = 0; i < discs.size(); ++i) {
        // Each DVD id maps to a half-open range of m_discRows: sorted ids 4, 4, 5 give 4 -> [0, 2)
        // and 5 -> [2, 3).
        if (i == 0 || discs[i].first != discs[i - 1].first)
            m_discsOf.emplace(discs[i].first, std::pair(int(i), int(i)));
        m_discsOf[discs[i].first].second = int(i) + 1;
        m_discRows.push_back(discs[i].second);
    }
    // Set only after all three walks have finished.
    m_indexed = true;
}

void HtmlRecords::appendDiscValue(QByteArray& out, int tag)
{
    using namespace HtmlTags;
    // Every disc field has its own scratch, so the two fields of a combined pair, read together,
    // never share one.
    auto field = [this](std::size_t i) { return stored(m_discs, m_discFields[i], m_discScratch[i]); };
    switch (tag) {
    case DiscTitle: HtmlText::appendStoredEscaped(out, field(0)); break;
    case DiscReleased: HtmlText::appendStoredEscaped(out, field(1)); break;
    case DiscLayers: HtmlText::appendStoredEscaped(out, field(2)); break;
    // The runtime goes through the trimmed form with " minutes" as its suffix.
    case DiscRuntime: HtmlText::appendStoredTrimmed(out, field(3), " minutes"); break;
    case DiscFormat: HtmlText::appendStoredEscaped(out, field(4)); break;
    case DiscFeatures: HtmlText::appendStoredCombined(out, field(5), field(6), kBreakBytes); break;
    case DiscAspect: HtmlText::appendStoredCombined(out, field(7), field(8), kBreakBytes); break;
    case DiscAudio: HtmlText::appendStoredCombined(out, field(9), field(10), kBreakBytes); break;
    case DiscSubtitles: HtmlText::appendStoredCombined(out, field(11), field(12), kCommaBytes); break;
    case DiscNotes: HtmlText::appendStoredLines(out, field(13)); break;
    default: break;
    }
}

void HtmlRecords::appendPeople(QByteArray& out, int people, bool crew) const
{
    if (people < 0)
        return;
    // People number 2 with crew gives kind 5, which is the slice from m_peopleStart[5] to
    // m_peopleStart[6].
    const std::size_t kind = 2 * std::size_t(people) + (crew ? 1 : 0);
    HtmlBytes::append(out, QByteArrayView(m_peopleText).sliced(m_peopleStart[kind], m_peopleStart[kind + 1] - m_peopleStart[kind]));
}

void HtmlRecords::appendDiscs(QByteArray& out, int dvdId) const
{
    using namespace HtmlTags;
    const auto range = m_discsOf.find(dvdId);
    if (range == m_discsOf.end())
        return;
    for (int d = range->second.first; d < range->second.second; ++d) {
        const DiscRef& disc = m_discRows[std::size_t(d)];
        // Each disc, the first included, is preceded by a "<br />" on a line of its own.
        HtmlBytes::append(out, "\n<br />\n");
        m_disc.appendFilledWith(out, [&](QByteArray& o, int tag) {
            if (tag < kDiscValues) {
                // disc.values is the disc's ordinal in table order, which is its row in
                // m_discValues.
                HtmlBytes::append(o, m_discValues.value(std::size_t(disc.values), tag));
            } else if (tag == DiscCast || tag == DiscCrew) {
                appendPeople(o, disc.people, tag == DiscCrew);
            }
        });
    }
}

QByteArray HtmlRecords::boxRecord(int folderId, const std::array<bool, 2>& images, const QByteArray& contains)
{
    QByteArray out;
    appendBoxRecord(out, folderId, images, contains);
    return out;
}

void HtmlRecords::appendBoxRecord(QByteArray& out, int folderId, const std::array<bool, 2>& images,
                                  const QByteArray& contains)
{
    using namespace HtmlTags;
    // The hold covers both the locate and the reading of the row's fields.
    const tome::Table::ReadHold hold(m_folders);
    if (!locateBox(folderId))
        return;
    const FolderRow b(m_folders);
    // One value per box tag; a tag not set below, such as an image that was not written, fills as
    // empty.
    std::vector<QByteArray> v(BoxTagCount);
    v[BoxName] = utf8(HtmlText::escape(b.name()));
    v[BoxEdition] = utf8(HtmlText::combined(b.edition(), b.editionLocal(), {}));
    v[BoxBarcode] = utf8(HtmlText::escape(b.barcode()));
    v[BoxCase] = utf8(HtmlText::escape(b.caseName()));
    v[BoxReleaseDate] = utf8(HtmlText::escape(b.releaseDate()));
    v[BoxRegion] = utf8(HtmlText::combined(b.region(), kComma));
    v[BoxDescription] = utf8(HtmlText::lines(b.notes()));
    v[BoxUrl] = utf8(HtmlText::links(b.url()));
    for (int slot = 0; slot < 2; ++slot)
        if (images[std::size_t(slot)])
            v[std::size_t(BoxImage1 + slot)] = imageTag(QStringLiteral("box"), slot, folderId);
    // The contained DVDs arrive already rendered by the caller and are inserted as they are.
    v[BoxContains] = contains;
    // fill() builds the box record as a separate array and then appends it, unlike the DVD path,
    // which writes straight into `out`.
    out += m_box.fill(v);
}

} // namespace shelfwise
