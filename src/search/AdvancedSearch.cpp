#include "search/AdvancedSearch.h"

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"
#include "search/SearchSections.h"
#include "search/SearchText.h"
#include "storage/Table.h"

#include <QHash>

#include <cstdint>
#include <memory>

namespace shelfwise {

namespace {

using Source = SearchSection::Source;

// A section that has ticks: its matcher, and where its value is found.
struct ActiveSection {
    EntryMatcher matcher;
    Source source;
    const char* field;
    int slot = -1;   // Dvd: field position in the DVD walk; Disc, Purchase: its bit in the passed sections
};

// The sections of one source that each DVD passes, one bit per section (bit i = the source's
// section i), found in one pass over the source's table. A disc section passes when any disc row of
// the DVD satisfies it, so a row is tested only for the sections no earlier row has passed; the
// purchase sections test the first row of each DVD only. The rows of DVDs that `fails` already
// rules out are not tested at all (their sections stay unpassed, which does not change that they
// fail).
using Passed = QHash<int, std::uint32_t>;

template <typename Fails>
Passed gather(CollectionData& data, const tome::Table& shared, const char* dvdIdField,
              const std::vector<const ActiveSection*>& sections, bool firstRowOnly, const Fails& fails)
{
    Passed passed;
    if (sections.empty())
        return passed;
    const std::unique_ptr<tome::Table> table = SearchMarks::openLike(data, shared);
    const int dvdId = TableRow::fieldIndex(*table, dvdIdField);
    std::vector<int> positions;
    positions.reserve(sections.size());
    for (const ActiveSection* s : sections)
        positions.push_back(TableRow::fieldIndex(*table, s->field));
    const std::uint32_t all = sections.size() >= 32 ? ~0u : (1u << sections.size()) - 1u;
    QString folded;
    for (table->first(); !table->eof(); table->next()) {
        const int id = static_cast<int>(table->field(dvdId).asInt());
        if (fails(id))
            continue;
        auto it = passed.find(id);
        if (it == passed.end())
            it = passed.insert(id, 0u);
        else if (firstRowOnly || *it == all)
            continue;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const std::uint32_t bit = 1u << i;
            if ((*it & bit) != 0)
                continue;
            SearchText::foldInto(TextCodec::decode(table->field(positions[i]).bytes()), folded);
            if (sections[i]->matcher.satisfiesFolded(folded))
                *it |= bit;
        }
    }
    return passed;
}

} // namespace

AdvancedSearch::AdvancedSearch(MatchRule rule) : m_rule(rule), m_ticked(SearchSections::all().size()) {}

bool AdvancedSearch::setTicked(const QString& caption, const QStringList& entries)
{
    const std::vector<SearchSection>& sections = SearchSections::all();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].caption == caption) {
            m_ticked[i] = entries;
            return true;
        }
    }
    return false;
}

QStringList AdvancedSearch::ticked(const QString& caption) const
{
    const std::vector<SearchSection>& sections = SearchSections::all();
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].caption == caption)
            return m_ticked[i];
    return {};
}

SearchOutcome AdvancedSearch::run(CollectionData& data, const SearchProgress& progress) const
{
    // The sections that test anything, in list order; those of the disc and purchase rows each get a
    // bit of their source's passed sections.
    std::vector<ActiveSection> active;
    const std::vector<SearchSection>& sections = SearchSections::all();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        ActiveSection s{EntryMatcher(m_rule, m_ticked[i]), sections[i].source, sections[i].field};
        if (!s.matcher.empty())
            active.push_back(std::move(s));
    }
    std::vector<const ActiveSection*> discSections;
    std::vector<const ActiveSection*> purchaseSections;
    for (ActiveSection& s : active) {
        if (s.source == Source::Disc) {
            s.slot = static_cast<int>(discSections.size());
            discSections.push_back(&s);
        } else if (s.source == Source::Purchase) {
            s.slot = static_cast<int>(purchaseSections.size());
            purchaseSections.push_back(&s);
        }
    }
    // The purchase rows are fewer: a DVD they rule out needs no disc row tested.
    const Passed purchases =
        gather(data, data.ttPurchase, PurchaseRow::kDvdId, purchaseSections, true, [](int) { return false; });
    const std::uint32_t allPurchaseSections = (1u << purchaseSections.size()) - 1u;
    const Passed discs = gather(data, data.ttDisc, DiscRow::kDvdId, discSections, false, [&](int id) {
        return !purchaseSections.empty() && purchases.value(id, 0u) != allPurchaseSections;
    });

    int dvdIdField = -1;
    QString folded;
    return SearchMarks::write(
        data,
        [&](tome::Table& dvds) {
            if (dvdIdField < 0) {
                dvdIdField = TableRow::fieldIndex(dvds, DvdRow::kDvdId);
                for (ActiveSection& s : active)
                    if (s.source == Source::Dvd)
                        s.slot = TableRow::fieldIndex(dvds, s.field);
            }
            const int id = static_cast<int>(dvds.field(dvdIdField).asInt());
            for (const ActiveSection& s : active) {
                bool passes = false;
                switch (s.source) {
                case Source::Dvd:
                    SearchText::foldInto(TextCodec::decode(dvds.field(s.slot).bytes()), folded);
                    passes = s.matcher.satisfiesFolded(folded);
                    break;
                case Source::Disc: passes = (discs.value(id, 0u) >> s.slot & 1u) != 0; break;
                case Source::Purchase: passes = (purchases.value(id, 0u) >> s.slot & 1u) != 0; break;
                }
                if (!passes)
                    return false;
            }
            return true;
        },
        progress);
}

} // namespace shelfwise
