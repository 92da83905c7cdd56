/*
 * Builds the review model from a parsed title answer. For each entry of panelDefs it collects the
 * cleaned downloaded values, copies the dialog's list of the same name, selects or ticks the
 * matching entries, and records in allFound whether all the values were there. The view then edits
 * each panel's choice fields. merged() applies those choices to a further copy of the panel's list
 * to produce what the dialog takes over, and markFor decides how a missing value is added.
 */
#include "LookupReview.h"

#include "online/TitleAnswer.h"

#include "collection/TextCodec.h"
#include "collection/picklists/MultiValueText.h"
#include "collection/picklists/PickListPrompts.h"
#include "collection/picklists/PickListStore.h"

namespace shelfwise {

namespace {

// Multi panels split the raw answer value into pieces; single panels take it whole. Each piece is
// cleaned, empty results and exact repeats are skipped, and collection stops at kMaxValues. For
// example, the pieces "Drama", " Drama " and "" give the one value "Drama".
QStringList downloadedValues(const TitleAnswer& answer, const LookupReview::PanelDef& def)
{
    const QString raw = answer.value(def.key);
    const QStringList pieces = def.kind == LookupReview::Kind::Multi ? MultiValueText::split(raw) : QStringList{raw};
    QStringList values;
    for (const QString& piece : pieces) {
        const QString value = LookupReview::cleanValue(piece);
        if (value.isEmpty() || values.contains(value))
            continue;
        values.append(value);
        if (values.size() >= LookupReview::kMaxValues)
            break;
    }
    return values;
}

std::unique_ptr<PickListModel> copyOf(const LookupReview::PanelDef& def, const PickListModel* source)
{
    // A combo list for single-value panels and a check list for multi-value ones; merged() uses
    // the same mapping.
    const PickListKind kind = def.kind == LookupReview::Kind::Single ? PickListKind::Combo : PickListKind::CheckList;
    auto list = std::make_unique<PickListModel>(def.listName, kind);
    if (source) {
        list->assign(source->entries(), source->currentRow());
    } else {
        // With no dialog list the panel still gets a list of its own, filled from nothing.
        list->fill({});
    }
    return list;
}

void selectDownloaded(LookupReview::Panel& p)
{
    PickListModel& list = *p.list;
    if (p.def.kind == LookupReview::Kind::Single) {
        // With no value, the row of the none text is made current.
        if (p.values.isEmpty()) {
            list.setCurrentRow(list.findExact(PickListPrompts::noneText()));
            return;
        }
        const int row = list.findExact(p.values.front());
        // allFound starts true in the Panel; a missing single value sets it false and leaves the
        // copied current row as it was.
        p.allFound = row >= 0;
        if (row >= 0)
            list.setCurrentRow(row);
        return;
    }
    // Ticks copied from the dialog are cleared so that only downloaded values end up ticked; with
    // no values the list ends unticked and allFound stays true.
    for (int r = 0; r < list.rowCount(); ++r)
        list.setChecked(r, false);
    for (const QString& value : p.values) {
        const int row = list.findExact(value);
        // One missing value is enough to make allFound false. For example, the values "Drama" and
        // "Noir" with only "Drama" in the list tick "Drama" and lead to "Add these entries".
        p.allFound = p.allFound && row >= 0;
        if (row >= 0)
            list.setChecked(row, true);
    }
}

PickMark markFor(const QString& value, bool localOnly)
{
    // Local when the user asked for it, or when entryProblem gives a reason the value cannot be a
    // global entry; NewGlobal otherwise.
    return localOnly || !PickListStore::entryProblem(value).isEmpty() ? PickMark::Local : PickMark::NewGlobal;
}

} // namespace

const std::vector<LookupReview::PanelDef>& LookupReview::panelDefs()
{
    // Built once, on the first call. The fields are caption, answer key, list name, remember name
    // and kind, and this order is also the order in which LookupSettings reads and writes the
    // panel keys.
    static const std::vector<PanelDef> defs = {
        {QStringLiteral("Edition"), QStringLiteral("edition"), QStringLiteral("Edition"), QStringLiteral("Edition"), Kind::Single},
        {QStringLiteral("Case"), QStringLiteral("case"), QStringLiteral("Case"), QStringLiteral("Case"), Kind::Single},
        {QStringLiteral("Rating"), QStringLiteral("rating"), QStringLiteral("Rating"), QStringLiteral("Rating"), Kind::Single},
        {QStringLiteral("Distributor"), QStringLiteral("distributor"), QStringLiteral("Distributor"),
         QStringLiteral("Distributor"), Kind::Single},
        {QStringLiteral("Studio"), QStringLiteral("studio"), QStringLiteral("Studio"), QStringLiteral("Studio"), Kind::Multi},
        {QStringLiteral("Country"), QStringLiteral("country"), QStringLiteral("Country"), QStringLiteral("Country"), Kind::Single},
        {QStringLiteral("Genre"), QStringLiteral("genre"), QStringLiteral("Genre"), QStringLiteral("Genre"), Kind::Multi},
        {QStringLiteral("Aspect"), QStringLiteral("aspect"), QStringLiteral("Aspect Ratio"), QStringLiteral("DiscAspect"),
         Kind::Multi},
        {QStringLiteral("Audio"), QStringLiteral("audio"), QStringLiteral("Audio"), QStringLiteral("DiscAudio"), Kind::Multi},
        {QStringLiteral("Subtitles"), QStringLiteral("subtitles"), QStringLiteral("Subtitles"),
         QStringLiteral("DiscSubtitles"), Kind::Multi},
        {QStringLiteral("Features"), QStringLiteral("features"), QStringLiteral("Standard Features"),
         QStringLiteral("DiscFeatures"), Kind::Multi},
    };
    return defs;
}

QString LookupReview::cleanValue(const QString& value)
{
    QString text = value;
    for (QChar& c : text) {
        // Characters an entry cannot hold become spaces, so "Dolby|DTS" becomes "Dolby DTS".
        if (c == u'|' || c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    // Trimmed before the cut so leading blanks do not use up the entry size, and trimmed again
    // because the cut can end on a blank.
    return TextCodec::truncated(text.trimmed(), PickListStore::kEntrySize).trimmed();
}

LookupReview::LookupReview(const TitleAnswer& answer, const ListSource& source)
{
    for (const PanelDef& def : panelDefs()) {
        // The fields follow declaration order: def, values, allFound true, selectOwn false,
        // localOnly true, list. An empty source function yields nullptr and so a list filled from
        // nothing.
        Panel p{def, downloadedValues(answer, def), true, false, true, copyOf(def, source ? source(def.listName) : nullptr)};
        selectDownloaded(p);
        m_panels.push_back(std::move(p));
    }
}

LookupReview::Panel* LookupReview::panel(const QString& listName)
{
    // A linear search by list name returns the first match, or nullptr for an unknown name.
    for (Panel& p : m_panels) {
        if (p.def.listName == listName)
            return &p;
    }
    return nullptr;
}

const LookupReview::Panel* LookupReview::panel(const QString& listName) const
{
    // Reuses the non-const search, which only reads the panels.
    return const_cast<LookupReview*>(this)->panel(listName);
}

QString LookupReview::Panel::firstChoiceText() const
{
    // With allFound the first choice keeps what the list already has; otherwise it adds the
    // missing value or values.
    if (def.kind == Kind::Single)
        return allFound ? QStringLiteral("Keep current entry") : QStringLiteral("Add this entry");
    return allFound ? QStringLiteral("Keep current entries") : QStringLiteral("Add these entries");
}

QString LookupReview::Panel::secondChoiceText() const
{
    return def.kind == Kind::Single ? QStringLiteral("Select my own entry") : QStringLiteral("Select my own entries");
}

QString LookupReview::Panel::shownValues() const
{
    return values.isEmpty() ? PickListPrompts::noneText() : values.join(u'\n');
}

LookupReview::Merged LookupReview::merged(const Panel& p)
{
    // Works on a fresh copy, so merged() leaves the panel's list untouched and gives the same
    // result when called again.
    PickListModel list(p.def.listName, p.def.kind == Kind::Single ? PickListKind::Combo : PickListKind::CheckList);
    list.assign(p.list->entries(), p.list->currentRow());
    if (p.def.kind == Kind::Single) {
        if (!p.selectOwn) {
            // An empty single panel takes the none text, which is added like any missing value
            // when the list lacks it.
            const QString value = p.values.isEmpty() ? PickListPrompts::noneText() : p.values.front();
            int row = list.findExact(value);
            if (row < 0)
                row = list.addEntry(value, markFor(value, p.localOnly));
            list.setCurrentRow(row);
        }
        // With "Select my own" the copy keeps the row the user chose in the panel.
        return {list.entries(), list.currentRow(), {}};
    }
    if (!p.selectOwn) {
        // For example, the values "Drama" and "Noir" with a list that ticks "Comedy" give "Drama"
        // ticked, "Noir" added, and "Comedy" unticked.
        for (int r = 0; r < list.rowCount(); ++r)
            list.setChecked(r, false);
        for (const QString& value : p.values) {
            const int row = list.findExact(value);
            if (row < 0)
                list.addEntry(value, markFor(value, p.localOnly));   // added ticked
            else
                list.setChecked(row, true);
        }
    }
    // current stays -1 for multi lists; ticked is gathered from the final entries, so it follows
    // list order, not download order.
    Merged out{list.entries(), -1, {}};
    for (const PickEntry& e : out.entries) {
        if (e.checked)
            out.ticked.append(e.text);
    }
    return out;
}

} // namespace shelfwise
