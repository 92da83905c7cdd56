// SearchMarks: the walk both searches share. Every row of TABLE_DVD is visited once, in the order of
// the index the program's DVD cursor uses, through a cursor of the walk's own (so the program's
// cursors keep their filters and positions, and a result view being shown does not hide rows from
// the walk). Each row's search mark (FILTER: 1 matches, 0 does not) is written only when it
// changes; writing marks is no change of the collection the user made, so nothing marks it modified.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tome {
class Table;
}

namespace shelfwise {

class CollectionData;

// Called once per DVD row with the rows done so far (from 1) and the number of rows.
using SearchProgress = std::function<void(int position, int maximum)>;

struct SearchOutcome {
    int rows = 0;               // DVD rows walked
    std::vector<int> matches;   // DVD_IDs of the matching rows, in walk order
    int marksWritten = 0;       // rows whose mark changed
};

class SearchMarks {
public:
    // Asked once per row with the walk's cursor on that row; must not move the cursor.
    using RowTest = std::function<bool(tome::Table& dvds)>;

    static SearchOutcome write(CollectionData& data, const RowTest& isMatch, const SearchProgress& progress = {});

    // A cursor of its own on the table `shared` shows, in the same index order, unfiltered, open.
    static std::unique_ptr<tome::Table> openLike(CollectionData& data, const tome::Table& shared);
};

} // namespace shelfwise
