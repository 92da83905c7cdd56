#include "search/BasicSearch.h"

#include "collection/TextCodec.h"
#include "collection/rows/DvdRow.h"
#include "search/SearchText.h"
#include "storage/Table.h"

namespace shelfwise {

BasicSearch::BasicSearch(const QString& text, Field field) : m_key(SearchText::fold(text)), m_field(field) {}

const char* BasicSearch::fieldName(Field field)
{
    return field == Field::Title ? DvdRow::kTitle : DvdRow::kGeneralNotes;
}

bool BasicSearch::matches(const QString& value) const
{
    return !m_key.isEmpty() && SearchText::contains(SearchText::fold(value), m_key);
}

SearchOutcome BasicSearch::run(CollectionData& data, const SearchProgress& progress) const
{
    int field = -1;
    QString folded;
    return SearchMarks::write(
        data,
        [&](tome::Table& dvds) {
            if (field < 0)
                field = TableRow::fieldIndex(dvds, fieldName(m_field));
            if (m_key.isEmpty())
                return false;
            SearchText::foldInto(TextCodec::decode(dvds.field(field).bytes()), folded);
            return SearchText::contains(folded, m_key);
        },
        progress);
}

} // namespace shelfwise
