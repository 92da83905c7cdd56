// FilterGuard: lifts the filter of a shared cursor for the life of the guard and puts back the
// filter text and state the cursor had. In between the cursor shows its whole table, except while
// rowsWhere() walks the rows of one value.
#pragma once

#include <string>
#include <vector>

namespace tome {
class Table;
}

namespace shelfwise {

class FilterGuard {
public:
    explicit FilterGuard(tome::Table& table);
    ~FilterGuard();
    FilterGuard(const FilterGuard&) = delete;
    FilterGuard& operator=(const FilterGuard&) = delete;

    // The `key` values of the rows whose integer `field` is `value`, in table order; the cursor
    // shows its whole table again afterwards.
    std::vector<int> rowsWhere(const char* field, int value, const char* key);
    // Shows only the rows whose `field` is `value` and moves to the first; unfiltered() undoes it.
    void filterOn(const char* field, int value);
    void unfiltered();

private:
    tome::Table& m_table;
    std::string m_text;
    bool m_filtered;
};

} // namespace shelfwise
