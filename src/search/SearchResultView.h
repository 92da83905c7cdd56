// SearchResultView: the program's DVD cursor (ttDVD) showing only the DVDs of the last search.
//
// Shown, ttDVD has the filter "FILTER=1" with filtering on, so everything that walks or locates
// DVDs through it sees the result only; cleared, filtering is off and the filter text empty. The
// tree follows through the shell (CollectionTree::reloadDvdNodes after either).
#pragma once

#include <functional>

namespace shelfwise {

class CollectionData;

class SearchResultView {
public:
    // Reports the filter's progress in percent while it is applied.
    using Percent = std::function<void(int percent)>;

    // Applies the filter afresh (also when a result was shown already: the marks changed).
    static void show(CollectionData& data, const Percent& percent = {});
    static void clear(CollectionData& data);
    static bool isShown(const CollectionData& data);
};

} // namespace shelfwise
