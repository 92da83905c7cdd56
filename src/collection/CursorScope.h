// CursorScope: shows a cursor's whole table for the life of the guard. A cursor that was
// filtered (the search result view filters TABLE_DVD) is unfiltered on entry and filtered again on
// exit, so walks over "every row" never miss rows a filter hides.
#pragma once

#include "storage/Table.h"

namespace shelfwise {

class CursorScope {
public:
    explicit CursorScope(tome::Table& table) : m_table(table), m_wasFiltered(table.filtered())
    {
        if (m_wasFiltered)
            m_table.setFiltered(false);
    }
    ~CursorScope()
    {
        if (m_wasFiltered) {
            try {
                m_table.setFiltered(true);
            } catch (...) {
                // The filter was valid on entry; a failure here leaves the table unfiltered.
            }
        }
    }
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;

private:
    tome::Table& m_table;
    bool m_wasFiltered;
};

} // namespace shelfwise
