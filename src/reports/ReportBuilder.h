// ReportBuilder: collects the records of a report from the open collection, sorted by the report's
// sort key, with the header lines and (purchase lists) the totals.
//
// Which rows make records:
//   - The collection reports walk every DVD and take those of My Collection, My Wishlist or both; a
//     DVD's place is found by walking up its folders to the top one (box sets are no records).
//   - The loan list takes every loan of a DVD that exists (loans of box sets give none).
//   - The purchase lists take every DVD and then every box set outside the wish list, leaving out
//     those in locked folders unless locked folders are shown; each with the first purchase row of
//     the item, or with empty purchase cells and values 0 without one.
//   - Records sort ascending by their sort key (sort name, else title or name), a-z read as A-Z;
//     records with equal keys keep the order they were read in.
//
// Sound forms chosen here:
//   - The walk reads through cursors of its own and each table once (folders, discs, purchases and
//     currencies into maps first), so the shared cursors' filters and positions are never touched --
//     not on success, not on cancel, not when the engine raises an error.
//   - A folder chain that loops or names a missing folder ends the walk up: the item counts as a
//     collection item and as not locked.
//   - Prices show and count through the collection's money rules (a rate of 0 never divides; no
//     "inf" or "nan"); a foreign price shows its local equivalent on a second line.
//
// Engine errors are raised to the caller.
#pragma once

#include "reports/ReportData.h"

#include <functional>
#include <optional>

namespace shelfwise {

class CollectionData;

class ReportBuilder {
public:
    // Called after each source row with the rows done and the rows to do; false stops the building.
    using Progress = std::function<bool(int done, int total)>;

    explicit ReportBuilder(CollectionData& data) : m_data(data) {}

    // The report's records; nothing when `progress` stopped the building.
    std::optional<ReportData> build(const ReportRequest& request, const Progress& progress = {});

private:
    CollectionData& m_data;
};

} // namespace shelfwise
