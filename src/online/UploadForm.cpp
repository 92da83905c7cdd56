/*
 * Builds the form fields of an upload from the collection's tables and reads the service's answers
 * to the posts. read() walks three shared cursors: the DVD, its discs, and each disc's cast and
 * crew. Each walk runs under a FilteredWalk guard that narrows the table and restores it when the
 * guard leaves scope; the guards nest, so the cast table is put back before the disc cursor moves
 * on. titleFields and discFields turn rows into name/value lists through combinedValue,
 * addNumbered and addPeople. titleAnswer and discAnswer split the reply body, up to its first NUL,
 * into "|"-separated pieces.
 */
#include "UploadForm.h"

#include "collection/CollectionData.h"
#include "collection/picklists/MultiValueText.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"

namespace shelfwise {

namespace {

// The form's flag encoding: "1" for true, "0" for false.
QString flagText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Trims first, so " |a|b| " gives "a|b". Only one bar is removed at each end, so "||a" gives "|a".
QString withoutOuterBars(QString text)
{
    text = text.trimmed();
    if (text.startsWith(u'|'))
        text.remove(0, 1);
    if (text.endsWith(u'|'))
        text.chop(1);
    return text;
}

// Shows one table filtered to `filter` for the life of the guard, then puts back its filter text,
// filtered state and current row (found again by `key`).
class FilteredWalk {
public:
    FilteredWalk(tome::Table& table, const char* key, const std::string& filter)
        : m_table(table), m_key(key), m_text(table.filter()), m_filtered(table.filtered())
    {
        // The key is read only when the cursor stands on a row. An empty table, where eof and bof
        // both hold, leaves m_current empty, so the destructor does not try to locate a row.
        if (!table.eof() || !table.bof())
            m_current = TableRowKey::read(table, key);
        // Filtering is switched off before the text changes and back on after it, so the new
        // filter is applied fresh. first() then puts the cursor on the first matching row, and
        // callers test that with eof().
        m_table.setFiltered(false);
        m_table.setFilter(filter);
        m_table.setFiltered(true);
        m_table.first();
    }
    // Undoes the constructor in reverse: the old filter text, then the old filtered state, then
    // the saved row found again by its key.
    ~FilteredWalk()
    {
        try {
            m_table.setFiltered(false);
            m_table.setFilter(m_text);
            m_table.setFiltered(m_filtered);
            if (m_current)
                m_table.locate(m_key, tome::Value::integer(*m_current));
        } catch (...) {
            // The filter was valid on entry; a failure leaves the table unfiltered.
        }
    }
    FilteredWalk(const FilteredWalk&) = delete;
    FilteredWalk& operator=(const FilteredWalk&) = delete;

private:
    struct TableRowKey {
        // Gives nothing when value() or asInteger() throws, so the guard still works on a row
        // whose key cannot be read.
        static std::optional<int> read(tome::Table& table, const char* key)
        {
            try {
                return static_cast<int>(table.value(key).asInteger());
            } catch (...) {
                return std::nullopt;
            }
        }
    };
    tome::Table& m_table;
    const char* m_key;
    std::string m_text;
    bool m_filtered;
    std::optional<int> m_current;
};

// For example, a field name f and the value 57 give the filter text f + "=57".
std::string equalsFilter(const char* field, int value) { return std::string(field) + "=" + std::to_string(value); }

// The fields are sent in this order, with the fixed fields last, as UploadData's titleFields
// expects.
FormFieldList titleFields(const DvdRow& dvd)
{
    FormFieldList f;
    const auto add = [&f](const char* name, const QString& value) { f.append({QString::fromLatin1(name), value}); };
    add("TITLE", dvd.title());
    add("EDITION", UploadForm::combinedValue(dvd.edition(), dvd.editionLocal()));
    add("BARCODE", dvd.barcode());
    add("DVD_CASE", UploadForm::combinedValue(dvd.caseName(), dvd.caseLocal()));
    add("DVD_RELEASE_DATE", dvd.releaseDate());
    add("RATING", UploadForm::combinedValue(dvd.rating(), dvd.ratingLocal()));
    // One field per stored region piece, named in upper case with the value "1". Pieces "a" and
    // "b" give REGION_A=1 and REGION_B=1.
    for (const QString& region : MultiValueText::split(dvd.region()))
        f.append({QStringLiteral("REGION_") + region.toUpper(), QStringLiteral("1")});
    add("COUNTRY", UploadForm::combinedValue(dvd.country(), dvd.countryLocal()));
    add("STUDIO", UploadForm::combinedValue(dvd.studio(), dvd.studioLocal()));
    add("DISTRIBUTOR", UploadForm::combinedValue(dvd.distributor(), dvd.distributorLocal()));
    add("GENRE", UploadForm::combinedValue(dvd.genre(), dvd.genreLocal()));
    add("DESCRIPTION", dvd.generalNotes());
    add("URL_1", dvd.url());
    add("AWARDS", dvd.awards());
    add("EASTER_EGGS", dvd.easterEggs());
    add("DISC_NO", QString::number(dvd.discNumber()));
    add("REVSITE_ID", QStringLiteral("0"));
    add("REVSITE_REVIEW_ID", QStringLiteral("0"));
    add("MY_DB", QStringLiteral("1"));
    add("VISIBLE", QStringLiteral("0"));
    return f;
}

// The fields of one disc without SHLF_DVD_ID; discPost puts that in front once the title post's
// answer has given the id.
FormFieldList discFields(const DiscRow& disc, const QList<UploadPerson>& people)
{
    FormFieldList f;
    const auto add = [&f](const char* name, const QString& value) { f.append({QString::fromLatin1(name), value}); };
    add("NAME", disc.name());
    add("LAYERS", disc.discLayers());
    add("VIDEO_FLIPPER", flagText(disc.flipper()));
    add("VIDEO_FORMAT", disc.format());
    add("RUNTIME", disc.runtime());
    add("MOVIE_RELEASE_DATE", disc.year());
    UploadForm::addNumbered(f, QStringLiteral("AUDIO_"),
                            UploadForm::combinedValue(disc.audioTracks(), disc.audioTracksLocal()),
                            UploadForm::kMaxAudio);
    add("VIDEO_ASPECT", UploadForm::combinedValue(disc.aspectRatio(), disc.aspectRatioLocal()));
    UploadForm::addNumbered(f, QStringLiteral("SUBTITLE_"),
                            UploadForm::combinedValue(disc.subtitles(), disc.subtitlesLocal()),
                            UploadForm::kMaxSubtitles);
    add("VIDEO_169", flagText(disc.aspectAnamorphic()));
    add("VIDEO_FULLFRAME", flagText(disc.aspectFullFrame()));
    add("VIDEO_PANSCAN", flagText(disc.aspectPanScan()));
    add("VIDEO_AUTOPANSCAN", flagText(disc.aspectAutoPanScan()));
    UploadForm::addNumbered(f, QStringLiteral("FEATURE_"),
                            UploadForm::combinedValue(disc.standardFeatures(), disc.standardFeaturesLocal()),
                            UploadForm::kMaxFeatures);
    // The people come last, with all crew fields before all cast fields.
    UploadForm::addPeople(f, people);
    return f;
}

} // namespace

// For example, value "|DTS|" and local "Mono|" give "DTS" and "Mono", joined as "DTS|Mono". With
// an empty local the result is just "DTS". Line breaks are removed after joining, so breaks inside
// either part go too.
QString UploadForm::combinedValue(const QString& value, const QString& local)
{
    const QString first = withoutOuterBars(value);
    const QString second = withoutOuterBars(local);
    QString joined = !first.isEmpty() && !second.isEmpty() ? first + u'|' + second : first + second;
    joined.remove(u'\n');
    joined.remove(u'\r');
    return joined;
}

// Numbering starts at 1, and pieces past the limit are dropped. Twelve audio pieces with limit 9
// give AUDIO_1 to AUDIO_9.
void UploadForm::addNumbered(FormFieldList& fields, const QString& prefix, const QString& joined, int limit)
{
    const QStringList pieces = MultiValueText::split(joined);
    for (qsizetype k = 0; k < pieces.size() && k < limit; ++k)
        fields.append({prefix + QString::number(k + 1), pieces.at(k)});
}

// Crew fields go straight into `fields`, while cast fields are gathered apart and appended
// afterwards, so CREW_k precede CAST_k whatever the list order. A counter grows only when a field
// is added, so nameless people take no number. A person past their kind's limit is dropped, not
// moved to the other kind.
void UploadForm::addPeople(FormFieldList& fields, const QList<UploadPerson>& people)
{
    int crew = 0;
    int cast = 0;
    FormFieldList castFields;
    for (const UploadPerson& person : people) {
        if (person.name.isEmpty())
            continue;
        const QString value = person.role.isEmpty() ? person.name : person.name + u'|' + person.role;
        if (person.crew && crew < kMaxCrew)
            fields.append({QStringLiteral("CREW_") + QString::number(++crew), value});
        else if (!person.crew && cast < kMaxCast)
            castFields.append({QStringLiteral("CAST_") + QString::number(++cast), value});
    }
    fields.append(castFields);
}

std::optional<UploadData> UploadForm::read(CollectionData& data, int dvdId)
{
    // Nothing when the filtered DVD table has no row. The guards of this scope restore their
    // tables in reverse order of creation on every return.
    FilteredWalk dvds(data.ttDVD, DvdRow::kDvdId, equalsFilter(DvdRow::kDvdId, dvdId));
    if (data.ttDVD.eof())
        return std::nullopt;
    const DvdRow dvd(data.ttDVD);
    UploadData upload;
    upload.dvdId = dvdId;
    upload.title = dvd.title();
    upload.titleFields = titleFields(dvd);

    // The filter selects this DVD's discs, while the guard remembers and restores the current row
    // by the disc's own id.
    FilteredWalk discs(data.ttDisc, DiscRow::kDiscId, equalsFilter(DiscRow::kDvdId, dvdId));
    for (; !data.ttDisc.eof(); data.ttDisc.next()) {
        const DiscRow disc(data.ttDisc);
        QList<UploadPerson> people;
        {
            FilteredWalk members(data.ttCastCrew, CastCrewRow::kCastCrewId,
                                 equalsFilter(CastCrewRow::kDiscId, disc.discId()));
            for (; !data.ttCastCrew.eof(); data.ttCastCrew.next()) {
                const CastCrewRow member(data.ttCastCrew);
                people.append({member.name(), member.role(), member.crew() != 0});
            }
        }
        upload.discFields.append(discFields(disc, people));
    }
    return upload;
}

FormFieldList UploadForm::discPost(int titleId, const FormFieldList& fields)
{
    FormFieldList post{{QStringLiteral("SHLF_DVD_ID"), QString::number(titleId)}};
    post.append(fields);
    return post;
}

namespace {

// The answer up to its first NUL byte, split like a stored multi-value text.
QStringList answerPieces(const QByteArray& body)
{
    // Text after the first NUL is ignored; the rest is decoded as UTF-8.
    const qsizetype nul = body.indexOf('\0');
    return MultiValueText::split(QString::fromUtf8(nul < 0 ? body : body.left(nul)));
}

} // namespace

// Accepts exactly two pieces: "OK", then one to nine ASCII digits. Nine digits keep toInt below
// the int limit, since 999999999 < 2147483647. "OK|-5", "ok|5" and "OK|1|2" are refused.
std::optional<int> UploadForm::titleAnswer(const QByteArray& body)
{
    const QStringList pieces = answerPieces(body);
    if (pieces.size() != 2 || pieces.at(0) != QLatin1String("OK"))
        return std::nullopt;
    const QString& id = pieces.at(1);
    if (id.isEmpty() || id.size() > 9 || !std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return id.toInt();
}

// Accepts exactly one piece equal to "OK"; any other text is a refusal.
bool UploadForm::discAnswer(const QByteArray& body)
{
    const QStringList pieces = answerPieces(body);
    return pieces.size() == 1 && pieces.at(0) == QLatin1String("OK");
}

} // namespace shelfwise
