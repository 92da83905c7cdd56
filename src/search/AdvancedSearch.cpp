#include "search/AdvancedSearch.h"

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"
#include "search/SearchSections.h"
#include "storage/Table.h"

#include <QHash>

#include <memory>

namespace shelfwise {

namespace {

using Source = SearchSection::Source;

// A section that has ticks: its matcher, and where its value is found.
struct ActiveSection {
    EntryMatcher matcher;
    Source source;
    const char* field;
    int slot = -1;   // Dvd: field position in the DVD walk; Disc, Purchase: position in the gathered values
};

// The values of the ticked sections of one source, gathered by DVD_ID in one pass over its table.
// Disc rows append one list per row; the purchase keeps the first row of each DVD.
using Gathered = QHash<int, std::vector<std::vector<QString>>>;

Gathered gather(CollectionData& data, const tome::Table& shared, const char* dvdIdField,
                const std::vector<const char*>& fields, bool firstRowOnly)
{
    Gathered values;
    if (fields.empty())
        return values;
    const std::unique_ptr<tome::Table> table = SearchMarks::openLike(data, shared);
    const int dvdId = TableRow::fieldIndex(*table, dvdIdField);
    std::vector<int> positions;
    positions.reserve(fields.size());
    for (const char* f : fields)
        positions.push_back(TableRow::fieldIndex(*table, f));
    for (table->first(); !table->eof(); table->next()) {
        std::vector<std::vector<QString>>& rows = values[static_cast<int>(table->field(dvdId).asInt())];
        if (firstRowOnly && !rows.empty())
            continue;
        std::vector<QString> row;
        row.reserve(positions.size());
        for (int p : positions)
            row.push_back(TextCodec::decode(table->field(p).bytes()));
        rows.push_back(std::move(row));
    }
    return values;
}

bool anyRowSatisfies(const ActiveSection& s, const std::vector<std::vector<QString>>* rows)
{
    if (!rows)
        return false;
    for (const std::vector<QString>& row : *rows)
        if (s.matcher.satisfies(row[static_cast<std::size_t>(s.slot)]))
            return true;
    return false;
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
    // The sections that test anything, in list order, and the fields each source must supply.
    std::vector<ActiveSection> active;
    std::vector<const char*> discFields;
    std::vector<const char*> purchaseFields;
    const std::vector<SearchSection>& sections = SearchSections::all();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        ActiveSection s{EntryMatcher(m_rule, m_ticked[i]), sections[i].source, sections[i].field};
        if (s.matcher.empty())
            continue;
        if (s.source == Source::Disc) {
            s.slot = static_cast<int>(discFields.size());
            discFields.push_back(s.field);
        } else if (s.source == Source::Purchase) {
            s.slot = static_cast<int>(purchaseFields.size());
            purchaseFields.push_back(s.field);
        }
        active.push_back(std::move(s));
    }
    const Gathered discs = gather(data, data.ttDisc, DiscRow::kDvdId, discFields, false);
    const Gathered purchases = gather(data, data.ttPurchase, PurchaseRow::kDvdId, purchaseFields, true);

    int dvdIdField = -1;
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
                    passes = s.matcher.satisfies(TextCodec::decode(dvds.field(s.slot).bytes()));
                    break;
                case Source::Disc: {
                    const auto it = discs.constFind(id);
                    passes = anyRowSatisfies(s, it == discs.cend() ? nullptr : &*it);
                    break;
                }
                case Source::Purchase: {
                    const auto it = purchases.constFind(id);
                    passes = anyRowSatisfies(s, it == purchases.cend() ? nullptr : &*it);
                    break;
                }
                }
                if (!passes)
                    return false;
            }
            return true;
        },
        progress);
}

} // namespace shelfwise
