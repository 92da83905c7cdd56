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

const QString kBreak = QStringLiteral("<br />");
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

QByteArray HtmlRecords::dvdRecord(int dvdId, const std::array<bool, 4>& images)
{
    using namespace HtmlTags;
    const tome::Table::ReadHold hold(m_dvds);
    if (!locateDvd(dvdId))
        return {};
    const DvdRow d(m_dvds);
    std::vector<QByteArray> v(DvdTagCount);
    v[DvdTitle] = utf8(HtmlText::escape(d.title()));
    v[DvdEdition] = utf8(HtmlText::combined(d.edition(), d.editionLocal(), {}));
    v[DvdBarcode] = utf8(HtmlText::escape(d.barcode()));
    v[DvdCase] = utf8(HtmlText::escape(d.caseName()));
    v[DvdReleaseDate] = utf8(HtmlText::escape(d.releaseDate()));
    v[DvdRating] = utf8(HtmlText::combined(d.rating(), d.ratingLocal(), {}));
    v[DvdStudio] = utf8(HtmlText::combined(d.studio(), d.studioLocal(), kBreak));
    v[DvdRegion] = utf8(HtmlText::combined(d.region(), kComma));
    v[DvdDistributor] = utf8(HtmlText::combined(d.distributor(), d.distributorLocal(), kBreak));
    v[DvdGenre] = utf8(HtmlText::combined(d.genre(), d.genreLocal(), kBreak));
    v[DvdDescription] = utf8(HtmlText::lines(d.generalNotes()));
    v[DvdUrl] = utf8(HtmlText::links(d.url()));
    for (int slot = 0; slot < 4; ++slot)
        if (images[std::size_t(slot)])
            v[std::size_t(DvdImage1 + slot)] = imageTag(QStringLiteral("dvd"), slot, dvdId);
    QByteArray out = m_dvd.fill(v);
    out += discRecords(dvdId);
    return out;
}

void HtmlRecords::preloadDiscs()
{
    using namespace HtmlTags;
    // Two walks of many rows, straight from the file's map.
    const tome::Table::ReadHold hold(m_discs);
    // The cast and crew lists of every disc, in table order: one walk of the table.
    QHash<int, std::pair<QString, QString>> people;
    if (m_disc.uses(DiscCast) || m_disc.uses(DiscCrew)) {
        // Six hundred thousand rows in a large collection: the fields are read by position.
        const int fDisc = TableRow::fieldIndex(m_cast, CastCrewRow::kDiscId);
        const int fName = TableRow::fieldIndex(m_cast, CastCrewRow::kName);
        const int fRole = TableRow::fieldIndex(m_cast, CastCrewRow::kRole);
        const int fCrew = TableRow::fieldIndex(m_cast, CastCrewRow::kCrew);
        for (m_cast.first(); !m_cast.eof(); m_cast.next()) {
            const QString name = TextCodec::decode(m_cast.field(fName).bytes());
            const QString role = TextCodec::decode(m_cast.field(fRole).bytes());
            if (name.isEmpty() && role.isEmpty())
                continue;
            auto& [cast, crew] = people[int(m_cast.field(fDisc).asInt())];
            QString& list = m_cast.field(fCrew).asInt() != 0 ? crew : cast;
            if (!list.isEmpty())
                list += kBreak;
            HtmlText::appendCastLine(list, name, role);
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
    std::vector<int> at;
    for (const char* name : textFields)
        at.push_back(TableRow::fieldIndex(m_discs, name));
    std::vector<QString> f(at.size());
    std::vector<QByteArray> v(DiscTagCount);
    for (m_discs.first(); !m_discs.eof(); m_discs.next()) {
        for (std::size_t i = 0; i < at.size(); ++i)
            f[i] = TextCodec::decode(m_discs.field(at[i]).bytes());
        std::fill(v.begin(), v.end(), QByteArray());
        v[DiscTitle] = utf8(HtmlText::escape(f[0]));
        v[DiscReleased] = utf8(HtmlText::escape(f[1]));
        v[DiscLayers] = utf8(HtmlText::escape(f[2]));
        const QString runtime = f[3].trimmed();
        if (!runtime.isEmpty())
            v[DiscRuntime] = utf8(HtmlText::escape(runtime) + QStringLiteral(" minutes"));
        v[DiscFormat] = utf8(HtmlText::escape(f[4]));
        v[DiscFeatures] = utf8(HtmlText::combined(f[5], f[6], kBreak));
        v[DiscAspect] = utf8(HtmlText::combined(f[7], f[8], kBreak));
        v[DiscAudio] = utf8(HtmlText::combined(f[9], f[10], kBreak));
        v[DiscSubtitles] = utf8(HtmlText::combined(f[11], f[12], kComma));
        v[DiscNotes] = utf8(HtmlText::lines(f[13]));
        const int discId = int(m_discs.field(fDiscId).asInt());
        const auto found = people.constFind(discId);
        if (found != people.constEnd()) {
            v[DiscCast] = utf8(found->first);
            v[DiscCrew] = utf8(found->second);
        }
        QByteArray& discs = m_discRecords[int(m_discs.field(fDvdId).asInt())];
        discs += "\n<br />\n";
        discs += m_disc.fill(v);
    }
    m_discsLoaded = true;
}

QByteArray HtmlRecords::discRecords(int dvdId)
{
    if (!m_discsLoaded)
        preloadDiscs();
    return m_discRecords.value(dvdId);
}

QByteArray HtmlRecords::boxRecord(int folderId, const std::array<bool, 2>& images, const QByteArray& contains)
{
    using namespace HtmlTags;
    const tome::Table::ReadHold hold(m_folders);
    if (!locateBox(folderId))
        return {};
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
    return m_box.fill(v);
}

} // namespace shelfwise
