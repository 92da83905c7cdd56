/*
 * Saves a cursor's filter text and on/off state, switches filtering off, and on destruction
 * cancels any pending record and puts the saved text and state back. In between, filterOn() sets a
 * temporary integer-equality filter, and rowsWhere() collects keys under that filter and switches
 * it off again before returning.
 */
#include "editing/dvd/FilterGuard.h"

#include "storage/FilterBuilder.h"
#include "storage/Table.h"

namespace shelfwise {

FilterGuard::FilterGuard(tome::Table& table) : m_table(table), m_text(table.filter()), m_filtered(table.filtered())
{
    if (m_filtered)
        m_table.setFiltered(false);
}

FilterGuard::~FilterGuard()
{
    try {
        // Any record still being written is cancelled first, so the filter restore does not act on
        // a half-written record.
        if (m_table.state() != tome::Table::State::Browse)
            m_table.cancel();
        // Filtering goes off before the saved text is set, so the text is never applied while
        // filtering is on; it is switched back on only if it was on at entry.
        m_table.setFiltered(false);
        m_table.setFilter(m_text);
        if (m_filtered)
            m_table.setFiltered(true);
    } catch (...) {
        // The filter was valid on entry; a failure here leaves the table unfiltered.
    }
}

void FilterGuard::filterOn(const char* field, int value)
{
    m_table.setFilter(tome::FilterBuilder().intEquals(field, value).text());
    m_table.setFiltered(true);
    m_table.first();
}

void FilterGuard::unfiltered() { m_table.setFiltered(false); }

std::vector<int> FilterGuard::rowsWhere(const char* field, int value, const char* key)
{
    std::vector<int> out;
    filterOn(field, value);
    const int k = m_table.fieldIndex(key);
    for (; !m_table.eof(); m_table.next())
        out.push_back(static_cast<int>(m_table.field(k).asInt()));
    unfiltered();
    return out;
}

} // namespace shelfwise
