#include "exchange/HtmlRecords.h"

#include "exchange/HtmlTags.h"
#include "exchange/HtmlText.h"

#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/TextCodec.h"
#include "images/ItemImages.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace shelfwise {

namespace {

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

bool HtmlRecords::locateDvd(int dvdId) { return m_dvds.locate(DvdRow::kDvdId, tome::Value::integer(dvdId)); }

bool HtmlRecords::locateBox(int folderId)
{
    return m_folders.locate(FolderRow::kFolderId, tome::Value::integer(folderId));
}

QByteArray HtmlRecords::imageTag(const QString& prefix, int slot, int id)
{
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
    const tome::CursorField f = t.field(index);
    if (tome::isTextLikeType(f.type())) {
        if (const std::string_view bytes = f.bytesView(); !bytes.empty())
            return bytes;
    }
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

void HtmlRecords::appendDvdRecord(QByteArray& out, int dvdId, const std::array<bool, 4>& images)
{
    using namespace HtmlTags;
    if (!m_discsLoaded)
        preloadDiscs();
    const tome::Table::ReadHold hold(m_dvds);
    if (!locateDvd(dvdId))
        return;
    if (m_dvdFields.empty())
        for (const char* name : kDvdFields)
            m_dvdFields.push_back(TableRow::fieldIndex(m_dvds, name));
    // Each value read where its tag stands; a second field read at once gets a scratch of its own.
    std::string second;
    auto field = [this](DvdField f) { return stored(m_dvds, m_dvdFields[std::size_t(f)], m_scratch); };
    auto pair = [this, &second](DvdField a, DvdField b) {
        return std::pair(stored(m_dvds, m_dvdFields[std::size_t(a)], m_scratch),
                         stored(m_dvds, m_dvdFields[std::size_t(b)], second));
    };
    m_dvd.appendFilledWith(out, [&](QByteArray& o, int tag) {
        switch (tag) {
        case DvdTitle: HtmlText::appendStoredEscaped(o, field(FTitle)); break;
        case DvdEdition: {
            const auto [v, l] = pair(FEdition, FEditionLocal);
            HtmlText::appendStoredCombined(o, v, l, {});
            break;
        }
        case DvdBarcode: HtmlText::appendStoredEscaped(o, field(FBarcode)); break;
        case DvdCase: HtmlText::appendStoredEscaped(o, field(FCase)); break;
        case DvdReleaseDate: HtmlText::appendStoredEscaped(o, field(FReleaseDate)); break;
        case DvdRating: {
            const auto [v, l] = pair(FRating, FRatingLocal);
            HtmlText::appendStoredCombined(o, v, l, {});
            break;
        }
        case DvdStudio: {
            const auto [v, l] = pair(FStudio, FStudioLocal);
            HtmlText::appendStoredCombined(o, v, l, kBreakBytes);
            break;
        }
        case DvdRegion: HtmlText::appendStoredCombined(o, field(FRegion), {}, kCommaBytes); break;
        case DvdDistributor: {
            const auto [v, l] = pair(FDistributor, FDistributorLocal);
            HtmlText::appendStoredCombined(o, v, l, kBreakBytes);
            break;
        }
        case DvdGenre: {
            const auto [v, l] = pair(FGenre, FGenreLocal);
            HtmlText::appendStoredCombined(o, v, l, kBreakBytes);
            break;
        }
        case DvdDescription: HtmlText::appendStoredLines(o, field(FGeneralNotes)); break;
        case DvdUrl: HtmlText::appendStoredLinks(o, field(FUrl)); break;
        case DvdImage1:
        case DvdImage2:
        case DvdImage3:
        case DvdImage4:
            if (images[std::size_t(tag - DvdImage1)])
                o += imageTag(QStringLiteral("dvd"), tag - DvdImage1, dvdId);
            break;
        default: break;
        }
    });
    const auto discs = m_discRecords.constFind(dvdId);
    if (discs != m_discRecords.constEnd())
        out += *discs;
}

void HtmlRecords::preloadDiscs()
{
    using namespace HtmlTags;
    // Two walks of many rows, straight from the file's map.
    const tome::Table::ReadHold hold(m_discs);
    // The cast and crew lists of every disc, in table order: one walk of the table.
    std::unordered_map<int, std::pair<QByteArray, QByteArray>> people;
    if (m_disc.uses(DiscCast) || m_disc.uses(DiscCrew)) {
        // Six hundred thousand rows in a large collection: the fields are read by position.
        const int fDisc = TableRow::fieldIndex(m_cast, CastCrewRow::kDiscId);
        const int fName = TableRow::fieldIndex(m_cast, CastCrewRow::kName);
        const int fRole = TableRow::fieldIndex(m_cast, CastCrewRow::kRole);
        const int fCrew = TableRow::fieldIndex(m_cast, CastCrewRow::kCrew);
        std::string nameScratch, roleScratch;
        int lastDisc = 0;
        std::pair<QByteArray, QByteArray>* lists = nullptr; // the lists of lastDisc
        for (m_cast.first(); !m_cast.eof(); m_cast.next()) {
            const std::string_view name = stored(m_cast, fName, nameScratch);
            const std::string_view role = stored(m_cast, fRole, roleScratch);
            if (name.empty() && role.empty())
                continue;
            const int disc = int(m_cast.field(fDisc).asInt());
            if (!lists || disc != lastDisc) {
                lists = &people[disc];
                lastDisc = disc;
            }
            QByteArray& list = m_cast.field(fCrew).asInt() != 0 ? lists->second : lists->first;
            if (!list.isEmpty())
                list += kBreakBytes;
            HtmlText::appendStoredCastLine(list, name, role);
        }
    }
    // Every disc filled once, in table order, under its DVD; fields by position.
    const int fDiscId = TableRow::fieldIndex(m_discs, DiscRow::kDiscId);
    const int fDvdId = TableRow::fieldIndex(m_discs, DiscRow::kDvdId);
    const char* const textFields[] = {DiscRow::kName, DiscRow::kYear, DiscRow::kDiscLayers, DiscRow::kRuntime,
                                      DiscRow::kFormat, DiscRow::kStandardFeatures, DiscRow::kStandardFeaturesLocal,
                                      DiscRow::kAspectRatio, DiscRow::kAspectRatioLocal, DiscRow::kAudioTracks,
                                      DiscRow::kAudioTracksLocal, DiscRow::kSubtitles, DiscRow::kSubtitlesLocal,
                                      DiscRow::kFeatureNotes};
    constexpr std::size_t kFields = std::size(textFields);
    std::array<int, kFields> at{};
    for (std::size_t i = 0; i < kFields; ++i)
        at[i] = TableRow::fieldIndex(m_discs, textFields[i]);
    std::array<std::string, kFields> scratch;
    std::array<std::string_view, kFields> f;
    for (m_discs.first(); !m_discs.eof(); m_discs.next()) {
        for (std::size_t i = 0; i < kFields; ++i)
            f[i] = stored(m_discs, at[i], scratch[i]);
        const int discId = int(m_discs.field(fDiscId).asInt());
        const auto found = people.find(discId);
        QByteArray& discs = m_discRecords[int(m_discs.field(fDvdId).asInt())];
        discs += "\n<br />\n";
        m_disc.appendFilledWith(discs, [&](QByteArray& o, int tag) {
            switch (tag) {
            case DiscTitle: HtmlText::appendStoredEscaped(o, f[0]); break;
            case DiscReleased: HtmlText::appendStoredEscaped(o, f[1]); break;
            case DiscLayers: HtmlText::appendStoredEscaped(o, f[2]); break;
            case DiscRuntime: HtmlText::appendStoredTrimmed(o, f[3], " minutes"); break;
            case DiscFormat: HtmlText::appendStoredEscaped(o, f[4]); break;
            case DiscFeatures: HtmlText::appendStoredCombined(o, f[5], f[6], kBreakBytes); break;
            case DiscAspect: HtmlText::appendStoredCombined(o, f[7], f[8], kBreakBytes); break;
            case DiscAudio: HtmlText::appendStoredCombined(o, f[9], f[10], kBreakBytes); break;
            case DiscSubtitles: HtmlText::appendStoredCombined(o, f[11], f[12], kCommaBytes); break;
            case DiscNotes: HtmlText::appendStoredLines(o, f[13]); break;
            case DiscCast:
                if (found != people.end())
                    o += found->second.first;
                break;
            case DiscCrew:
                if (found != people.end())
                    o += found->second.second;
                break;
            default: break;
            }
        });
    }
    m_discsLoaded = true;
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
    const tome::Table::ReadHold hold(m_folders);
    if (!locateBox(folderId))
        return;
    const FolderRow b(m_folders);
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
    v[BoxContains] = contains;
    out += m_box.fill(v);
}

} // namespace shelfwise
