#include "exchange/HtmlRecords.h"

#include "exchange/HtmlTags.h"
#include "exchange/HtmlText.h"

#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "images/ItemImages.h"
#include "storage/FilterBuilder.h"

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

QByteArray HtmlRecords::discRecords(int dvdId)
{
    using namespace HtmlTags;
    m_discs.setFilter(tome::FilterBuilder().intEquals(DiscRow::kDvdId, dvdId).text());
    m_discs.setFiltered(true);
    // The disc rows first: the cast lists move another cursor, not this one, but a filled disc
    // needs every field of its row at once.
    struct Disc {
        int id;
        std::vector<QByteArray> values;
    };
    std::vector<Disc> discs;
    const DiscRow r(m_discs);
    for (m_discs.first(); !m_discs.eof(); m_discs.next()) {
        std::vector<QByteArray> v(DiscTagCount);
        v[DiscTitle] = utf8(HtmlText::escape(r.name()));
        v[DiscReleased] = utf8(HtmlText::escape(r.year()));
        v[DiscLayers] = utf8(HtmlText::escape(r.discLayers()));
        const QString runtime = r.runtime().trimmed();
        if (!runtime.isEmpty())
            v[DiscRuntime] = utf8(HtmlText::escape(runtime) + QStringLiteral(" minutes"));
        v[DiscFormat] = utf8(HtmlText::escape(r.format()));
        v[DiscFeatures] = utf8(HtmlText::combined(r.standardFeatures(), r.standardFeaturesLocal(), kBreak));
        v[DiscAspect] = utf8(HtmlText::combined(r.aspectRatio(), r.aspectRatioLocal(), kBreak));
        v[DiscAudio] = utf8(HtmlText::combined(r.audioTracks(), r.audioTracksLocal(), kBreak));
        v[DiscSubtitles] = utf8(HtmlText::combined(r.subtitles(), r.subtitlesLocal(), kComma));
        v[DiscNotes] = utf8(HtmlText::lines(r.featureNotes()));
        discs.push_back({r.discId(), std::move(v)});
    }
    QByteArray out;
    for (Disc& disc : discs) {
        if (m_disc.uses(DiscCast))
            disc.values[DiscCast] = castList(disc.id, false);
        if (m_disc.uses(DiscCrew))
            disc.values[DiscCrew] = castList(disc.id, true);
        out += "\n<br />\n";
        out += m_disc.fill(disc.values);
    }
    return out;
}

QByteArray HtmlRecords::castList(int discId, bool crew)
{
    m_cast.setFilter(tome::FilterBuilder().intEquals(CastCrewRow::kDiscId, discId).text());
    m_cast.setFiltered(true);
    const CastCrewRow c(m_cast);
    QString out;
    for (m_cast.first(); !m_cast.eof(); m_cast.next()) {
        if ((c.crew() != 0) != crew)
            continue;
        const QString line = HtmlText::castLine(c.name(), c.role());
        if (line.isEmpty())
            continue;
        if (!out.isEmpty())
            out += kBreak;
        out += line;
    }
    return out.toUtf8();
}

QByteArray HtmlRecords::boxRecord(int folderId, const std::array<bool, 2>& images, const QByteArray& contains)
{
    using namespace HtmlTags;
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
