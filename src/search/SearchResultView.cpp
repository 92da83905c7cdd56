/*
 * Switches the program's DVD cursor between showing only marked rows and showing all, and tells
 * which state it is in by comparing its filter with the same built text.
 */
#include "search/SearchResultView.h"

#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "storage/FilterBuilder.h"

namespace shelfwise {

namespace {

std::string resultFilter() { return tome::FilterBuilder().intEquals(DvdRow::kFilter, 1).text(); }

} // namespace

void SearchResultView::show(CollectionData& data, const Percent& percent)
{
    tome::Table& dvds = data.ttDVD;
    // Filtering goes off first so the new filter text is applied afresh when it is turned on
    // again.
    dvds.setFiltered(false);
    dvds.setFilter(resultFilter());
    if (percent)
        dvds.onFilterProgress = [percent](tome::Table&, int p) { percent(p); };
    try {
        dvds.setFiltered(true);
    } catch (...) {
        // The progress hook is dropped on both paths so it never outlives this call's callback.
        dvds.onFilterProgress = nullptr;
        throw;
    }
    dvds.onFilterProgress = nullptr;
}

void SearchResultView::clear(CollectionData& data)
{
    tome::Table& dvds = data.ttDVD;
    dvds.setFiltered(false);
    dvds.setFilter(std::string());
}

bool SearchResultView::isShown(const CollectionData& data)
{
    return data.ttDVD.filtered() && data.ttDVD.filter() == resultFilter();
}

} // namespace shelfwise
