/*
 * Turns each downloaded title entry into a change in the dialog buffer. Region keys tick Region
 * pick-list entries, the review-site id becomes one link, and other keys go through a static table
 * of setters, with unknown keys ignored. Review panels then replace pick lists and the disc count
 * is set last. Disc-level setters always write the current disc, and apply() leaves a read-only
 * buffer untouched.
 */
#include "editing/dvd/OnlineTitleApply.h"

#include "collection/TextCodec.h"
#include "collection/picklists/MultiValueText.h"
#include "editing/dvd/DvdBuffer.h"
#include "online/LookupReview.h"
#include "online/ReviewSite.h"
#include "online/TitleAnswer.h"

#include <map>

namespace shelfwise {

namespace {

using Setter = void (*)(DvdBuffer&, const QString& value);

QString limited(const QString& value, DvdBuffer::Limited field)
{
    return TextCodec::truncated(value, DvdBuffer::limitOf(field));
}

QString longText(const QString& value)
{
    return value.left(OnlineTitleApply::kMaxText);
}

// Only "1", ignoring surrounding spaces, counts as set: " 1 " is true, while "true" or "2" is
// false.
bool isOne(const QString& value) { return value.trimmed() == QLatin1String("1"); }

DiscBuffer& currentDisc(DvdBuffer& b) { return b.disc(b.currentDisc()); }

void tickRegion(DvdBuffer& b, const QString& region)
{
    PickListModel& list = b.list(QStringLiteral("Region"));
    // A region missing from the list is added as a ticked local entry; an existing one is only
    // ticked, so a repeated region key adds no duplicate.
    const int row = list.findExact(region);
    if (row < 0)
        list.addEntry(region, PickMark::Local);   // added ticked
    else
        list.setChecked(row, true);
}

constexpr int kMaxLinks = 100;
constexpr int kMaxPersonText = 1000;

// A link that is no http, https, ftp or mailto address is left out (its refusal text is not shown:
// nobody typed it).
void addLink(DvdBuffer& b, const QString& downloaded)
{
    // Past 100 links further downloads are dropped; add() itself skips blank or already-listed
    // links and returns a refusal text, which is discarded here.
    if (b.links.links().size() < kMaxLinks)
        (void)b.links.add(downloaded);
}

void addPerson(CastCrewList& list, const QString& value)
{
    if (list.size() >= OnlineTitleApply::kMaxPeople)
        return;
    // The first piece is the name and the second, when present, the role; each is cut to 1000
    // characters, and further pieces are ignored.
    const QStringList parts = MultiValueText::split(value);
    if (parts.isEmpty() || value == QLatin1String("|"))
        return;
    const QString name = parts.at(0).left(kMaxPersonText);
    const bool hasRole = parts.size() > 1;
    const QString role = hasRole ? parts.at(1).left(kMaxPersonText) : QString();
    if (name.isEmpty() && role.isEmpty())
        return;
    // A duplicate has the same name and, when a role was given, the same role; a name without a
    // role therefore matches that name under any listed role.
    for (const CastCrewEntry& e : list.entries()) {
        if (e.name == name && (!hasRole || e.role == role))
            return;
    }
    list.append({role, name});
}

const std::map<QString, Setter>& setters()
{
    // Built once on first use and keyed by the answer's entry names. The flag setters OR their
    // value in, so a downloaded "0" never clears a box already ticked.
    static const std::map<QString, Setter> map = {
        {QStringLiteral("title"), [](DvdBuffer& b, const QString& v) { b.title = limited(v, DvdBuffer::Limited::Title); }},
        {QStringLiteral("barcode"), [](DvdBuffer& b, const QString& v) { b.barcode = limited(v, DvdBuffer::Limited::Barcode); }},
        {QStringLiteral("dvd_released"),
         [](DvdBuffer& b, const QString& v) { b.releaseDate = limited(v, DvdBuffer::Limited::ReleaseDate); }},
        {QStringLiteral("description"), [](DvdBuffer& b, const QString& v) { b.generalNotes = longText(v); }},
        {QStringLiteral("awards"), [](DvdBuffer& b, const QString& v) { b.awards = longText(v); }},
        {QStringLiteral("eastereggs"), [](DvdBuffer& b, const QString& v) { b.easterEggs = longText(v); }},
        {QStringLiteral("discname"), [](DvdBuffer& b, const QString&) { currentDisc(b).name = QStringLiteral("Disc 1"); }},
        {QStringLiteral("layers"),
         [](DvdBuffer& b, const QString& v) {
             // An unknown layer code keeps the disc's earlier layer entry instead of clearing it.
             if (const QString entry = OnlineTitleApply::layersEntry(v); !entry.isEmpty())
                 currentDisc(b).layers = entry;
         }},
        {QStringLiteral("flipper"), [](DvdBuffer& b, const QString& v) { currentDisc(b).flipper |= isOne(v); }},
        {QStringLiteral("anamorphic"), [](DvdBuffer& b, const QString& v) { currentDisc(b).anamorphic |= isOne(v); }},
        {QStringLiteral("fullframe"), [](DvdBuffer& b, const QString& v) { currentDisc(b).fullFrame |= isOne(v); }},
        {QStringLiteral("autopanscan"), [](DvdBuffer& b, const QString& v) { currentDisc(b).autoPanScan |= isOne(v); }},
        {QStringLiteral("panscan"), [](DvdBuffer& b, const QString& v) { currentDisc(b).panScan |= isOne(v); }},
        {QStringLiteral("format"),
         [](DvdBuffer& b, const QString& v) {
             // A format missing from the buffer's known list clears the disc's format rather than
             // keeping the old one.
             currentDisc(b).format = DvdBuffer::discFormats().contains(v) ? v : QString();
         }},
        {QStringLiteral("runtime"),
         [](DvdBuffer& b, const QString& v) { currentDisc(b).runtime = limited(v, DvdBuffer::Limited::DiscRuntime); }},
        {QStringLiteral("movie_released"),
         [](DvdBuffer& b, const QString& v) { currentDisc(b).year = limited(v, DvdBuffer::Limited::DiscYear); }},
        {QStringLiteral("url_1"),
         [](DvdBuffer& b, const QString& v) {
             for (const QString& link : MultiValueText::split(v))
                 addLink(b, link);
         }},
        {QStringLiteral("cast"), [](DvdBuffer& b, const QString& v) { addPerson(currentDisc(b).cast, v); }},
        {QStringLiteral("crew"), [](DvdBuffer& b, const QString& v) { addPerson(currentDisc(b).crew, v); }},
    };
    return map;
}

void applyEntry(DvdBuffer& b, const TitleAnswer& answer, const TitleEntry& e)
{
    if (e.key.startsWith(QLatin1String("region_"))) {
        // mid(7) drops "region_"; only one digit from 1 to 6 with the value "1" ticks a region, so
        // "region_7" or "region_12" does nothing.
        const QString n = e.key.mid(7);
        if (n.size() == 1 && n.at(0) >= u'1' && n.at(0) <= u'6' && isOne(e.value))
            tickRegion(b, n);
        return;
    }
    if (e.key == QLatin1String("revsite_review_id")) {
        // The link is built from the id and the answer's own title value, not the title in the
        // buffer.
        addLink(b, ReviewSite::link(e.value, answer.value(QStringLiteral("title"))));
        return;
    }
    const auto it = setters().find(e.key);
    if (it != setters().end())
        it->second(b, e.value);
}

void takeList(DvdBuffer& b, const LookupReview::Panel& panel)
{
    // The named pick list takes the panel's merged entries and current value; if that name is also
    // a disc list, the merged ticks go to the current disc at that list's index.
    const LookupReview::Merged merged = LookupReview::merged(panel);
    PickListModel& list = b.list(panel.def.listName);
    list.assign(merged.entries, merged.current);
    for (int k = 0; k < DiscBuffer::kLists; ++k) {
        if (DiscBuffer::listName(k) == panel.def.listName)
            currentDisc(b).ticked[static_cast<std::size_t>(k)] = merged.ticked;
    }
}

} // namespace

QString OnlineTitleApply::layersEntry(const QString& code)
{
    static const std::map<QString, QString> entries = {
        {QStringLiteral("DVD-5"), QStringLiteral("DVD-5 (SS/SL)")},    {QStringLiteral("DVD-9"), QStringLiteral("DVD-9 (SS/DL)")},
        {QStringLiteral("DVD-10"), QStringLiteral("DVD-10 (DS/SL)")},  {QStringLiteral("DVD-18"), QStringLiteral("DVD-18 (DS/DL)")},
        {QStringLiteral("DVD-14"), QStringLiteral("DVD-14 (DS/DLSL)")},
    };
    const auto it = entries.find(code.trimmed());
    return it == entries.end() ? QString() : it->second;
}

void OnlineTitleApply::apply(DvdBuffer& buffer, const TitleAnswer& answer, const LookupReview& review,
                             std::optional<int> discs)
{
    if (buffer.readOnly())
        return;
    for (const TitleEntry& e : answer.entries)
        applyEntry(buffer, answer, e);
    for (const LookupReview::Panel& panel : review.panels())
        takeList(buffer, panel);
    // Set after all entry and list changes; without a count the discs stay as they are.
    if (discs)
        buffer.setDiscCount(*discs);
}

} // namespace shelfwise
