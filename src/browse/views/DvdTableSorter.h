// DvdTableSorter: the order of the column view's rows by any column, fast enough to re-sort 20,000
// DVDs on every header click.
//
// The first sort by a column turns its values into dense ranks once (texts through the locale's
// collation ignoring case, so accented letters sort beside their plain ones, each distinct text
// keyed once; numbers and dates by value). Every sort is then a counting sort of the rows in title
// order by those ranks: linear, stable, and no comparison of texts at all. The ranks stay valid
// until the rows change (a new sorter is made then).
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

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct UCollator;

namespace shelfwise {

class DvdTableSorter {
public:
    // `rows` must outlive the sorter. Texts are ordered by ICU's collation of `locale` (an ICU
    // locale name such as "de_DE"; empty: the root collation), at secondary strength: case ignored,
    // accents counted after the letters.
    explicit DvdTableSorter(const std::vector<DvdTableRow>& rows, const QString& locale = {});
    ~DvdTableSorter();
    DvdTableSorter(const DvdTableSorter&) = delete;
    DvdTableSorter& operator=(const DvdTableSorter&) = delete;

    // The collation key of `text`: byte strings in the order of the texts.
    void textKey(const QString& text, std::string& key) const;

    // Row indexes (into `rows`) in the order described above.
    std::vector<int> order(DvdColumn column, Qt::SortOrder direction);

    // The dense rank of every row for `column` (0 = first; equal values share a rank); empty values
    // get kEmptyRank. Built on first use.
    static constexpr std::uint32_t kEmptyRank = 0xFFFFFFFFu;
    const std::vector<std::uint32_t>& ranks(DvdColumn column);
    bool hasRanks(DvdColumn column) const { return m_built[static_cast<std::size_t>(dvdcolumns::index(column))]; }

private:
    // `in` stably sorted into `out` by `rank` (descending when `down`), empty ranks last.
    void countingSort(const std::vector<int>& in, const std::vector<std::uint32_t>& rank, bool down,
                      std::vector<int>& out);
    // Every row by title rank, then position.
    const std::vector<int>& titleOrder();
    void buildTextRanks(DvdColumn column, std::vector<std::uint32_t>& out) const;
    void buildValueRanks(DvdColumn column, std::vector<std::uint32_t>& out) const;

    const std::vector<DvdTableRow>& m_rows;
    struct CollatorCloser {
        void operator()(UCollator* c) const;
    };
    std::unique_ptr<UCollator, CollatorCloser> m_collator;
    std::array<std::vector<std::uint32_t>, kDvdColumnCount> m_ranks{};
    std::array<bool, kDvdColumnCount> m_built{};
    std::vector<int> m_titleOrder;
    std::vector<std::size_t> m_counts;   // the counting sort's buckets, kept between sorts
};

} // namespace shelfwise
