// DvdTableSorter: the order of the column view's rows by any column, fast enough to re-sort 20,000
// DVDs on every header click.
//
// The first sort by a column turns its values into dense ranks once (texts through the locale's
// collation ignoring case, so accented letters sort beside their plain ones; numbers and dates by
// value); every later sort by that column packs each row's rank, its title rank and its position
// into one 64-bit integer and sorts those. The ranks stay valid until the rows change (a new sorter
// is made then).
//
// The order:
//   - by the column's value, ascending or descending;
//   - rows with an empty value after all others, in both directions;
//   - the Title column sorts by the sort title when a DVD has one, else by the title without a
//     leading "A " or "The ";
//   - ties by title (ascending, whatever the direction), then by position in the table, so a sort
//     is a total order and the same rows always come out the same way.
#pragma once

#include "browse/views/DvdColumn.h"
#include "browse/views/DvdTableRow.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tome {
class Collation;
}

namespace shelfwise {

class DvdTableSorter {
public:
    // `rows` must outlive the sorter. `collation` null: the root collation of ICU.
    explicit DvdTableSorter(const std::vector<DvdTableRow>& rows,
                            std::shared_ptr<const tome::Collation> collation = nullptr);

    // Row indexes (into `rows`) in the order described above.
    std::vector<int> order(DvdColumn column, Qt::SortOrder direction);

    // The dense rank of every row for `column` (0 = first; equal values share a rank); empty values
    // get kEmptyRank. Built on first use.
    static constexpr std::uint32_t kEmptyRank = 0xFFFFFFFFu;
    const std::vector<std::uint32_t>& ranks(DvdColumn column);
    bool hasRanks(DvdColumn column) const { return m_built[static_cast<std::size_t>(dvdcolumns::index(column))]; }

    // The collation used when none is handed in: ICU's root collation, made once.
    static std::shared_ptr<const tome::Collation> defaultCollation();

private:
    void buildTextRanks(DvdColumn column, std::vector<std::uint32_t>& out) const;
    void buildValueRanks(DvdColumn column, std::vector<std::uint32_t>& out) const;

    const std::vector<DvdTableRow>& m_rows;
    std::shared_ptr<const tome::Collation> m_collation;
    std::array<std::vector<std::uint32_t>, kDvdColumnCount> m_ranks{};
    std::array<bool, kDvdColumnCount> m_built{};
};

} // namespace shelfwise
