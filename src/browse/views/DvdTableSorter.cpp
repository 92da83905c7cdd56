/*
 * Orders row indexes for the column view. For each column it computes, once and on demand, a rank
 * per row: equal keys share a rank and empty values get kEmptyRank. Texts are ranked by ICU
 * collation keys, and numbers and days by value. countingSort then orders rows by rank stably, and
 * every order starts from the cached title order, so ties fall back to title, then table position.
 */
#include "browse/views/DvdTableSorter.h"

#include <unicode/ucol.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

namespace shelfwise {

namespace {

// Gives equal neighbours of `sorted` (pairs of key and row) one rank, counting up from 0.
template<typename Key>
void assignRanks(const std::vector<std::pair<Key, int>>& sorted, std::vector<std::uint32_t>& out)
{
    // With keys 1, 1, 3 already sorted the ranks are 0, 0, 1. A key raises the rank only when
    // strictly greater than the one before, so the input must be ascending.
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && sorted[i - 1].first < sorted[i].first)
            ++rank;
        out[static_cast<std::size_t>(sorted[i].second)] = rank;
    }
}

// The text a row sorts by in `column`: the title sorts by the sort title when there is one, else by
// the title without a leading "A " or "The ", as the tree orders its DVDs.
QString sortText(const DvdTableRow& row, DvdColumn column)
{
    if (column != DvdColumn::Title)
        return row.textOf(column);
    const QString& sortTitle = row.textOf(DvdColumn::SortTitle);
    if (!sortTitle.isEmpty())
        return sortTitle;
    const QString& title = row.textOf(DvdColumn::Title);
    // "The Matrix" sorts as "Matrix". The length checks leave a title that is only an article,
    // such as "The ", as it is.
    if (title.size() > 3 && title.startsWith(QLatin1String("A "), Qt::CaseInsensitive))
        return title.mid(2);
    if (title.size() > 4 && title.startsWith(QLatin1String("THE "), Qt::CaseInsensitive))
        return title.mid(4);
    return title;
}

} // namespace

void DvdTableSorter::CollatorCloser::operator()(UCollator* c) const { ucol_close(c); }

DvdTableSorter::DvdTableSorter(const std::vector<DvdTableRow>& rows, const QString& locale) : m_rows(rows)
{
    UErrorCode status = U_ZERO_ERROR;
    // A locale that fails to open is retried once with no name; if both fail, textKey falls back
    // to folded bytes. Secondary strength makes keys ignore case but not accents.
    m_collator.reset(ucol_open(locale.toLatin1().constData(), &status));
    if (U_FAILURE(status) || !m_collator) {
        status = U_ZERO_ERROR;
        m_collator.reset(ucol_open("", &status));
    }
    if (m_collator)
        ucol_setStrength(m_collator.get(), UCOL_SECONDARY);
}

DvdTableSorter::~DvdTableSorter() = default;

void DvdTableSorter::textKey(const QString& text, std::string& key) const
{
    if (!m_collator) {
        // No collator at all (ICU without its data): the text's own order.
        const QByteArray folded = text.toCaseFolded().toUtf8();
        key.assign(folded.constData(), static_cast<std::size_t>(folded.size()));
        return;
    }
    const auto* units = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<std::int32_t>(text.size());
    // Reuses the buffer's capacity, at least 64 bytes, so most texts need one call. When ICU
    // reports a larger size, the key grows to it and the call is repeated.
    key.resize(std::max<std::size_t>(key.capacity(), 64));
    for (;;) {
        const std::int32_t needed = ucol_getSortKey(m_collator.get(), units, length,
                                                    reinterpret_cast<std::uint8_t*>(key.data()),
                                                    static_cast<std::int32_t>(key.size()));
        // A size of zero or less means no key was made; the empty key then sorts before every
        // other text.
        if (needed <= 0) {
            key.clear();
            return;
        }
        if (static_cast<std::size_t>(needed) <= key.size()) {
            key.resize(static_cast<std::size_t>(needed) - 1);   // without the final zero byte
            return;
        }
        key.resize(static_cast<std::size_t>(needed));
    }
}

void DvdTableSorter::buildTextRanks(DvdColumn column, std::vector<std::uint32_t>& out) const
{
    // Most columns hold few distinct texts (genres, ratings, editions): each distinct text gets its
    // collation key once.
    QHash<QString, int> distinctIndex;
    std::vector<QString> distinct;
    std::vector<int> rowDistinct(m_rows.size(), -1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        QString text = sortText(m_rows[i], column);
        if (text.isEmpty())
            continue;
        auto it = distinctIndex.constFind(text);
        if (it == distinctIndex.cend()) {
            it = distinctIndex.insert(text, static_cast<int>(distinct.size()));
            distinct.push_back(std::move(text));
        }
        rowDistinct[i] = *it;
    }
    std::vector<std::pair<std::string, int>> keys;
    keys.reserve(distinct.size());
    for (std::size_t d = 0; d < distinct.size(); ++d) {
        std::string key;
        textKey(distinct[d], key);
        keys.emplace_back(std::move(key), static_cast<int>(d));
    }
    // Sorting key-and-index pairs puts equal keys side by side, so texts that collate equal, such
    // as ones differing only in case, share a rank.
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint32_t> distinctRank(distinct.size());
    assignRanks(keys, distinctRank);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (rowDistinct[i] >= 0)
            out[i] = distinctRank[static_cast<std::size_t>(rowDistinct[i])];
}

void DvdTableSorter::buildValueRanks(DvdColumn column, std::vector<std::uint32_t>& out) const
{
    std::vector<std::pair<double, int>> keys;
    keys.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const double v = m_rows[i].valueOf(column);
        // NaN marks a missing value and is left out, since it does not compare in order with other
        // values.
        if (!std::isnan(v))
            keys.emplace_back(v, static_cast<int>(i));
    }
    std::sort(keys.begin(), keys.end());
    assignRanks(keys, out);
}

const std::vector<std::uint32_t>& DvdTableSorter::ranks(DvdColumn column)
{
    const auto c = static_cast<std::size_t>(dvdcolumns::index(column));
    if (!m_built[c]) {
        std::vector<std::uint32_t>& out = m_ranks[c];
        // Every row starts as empty, and the builders overwrite only rows with a key. The result
        // is cached per column for this sorter's life.
        out.assign(m_rows.size(), kEmptyRank);
        if (dvdcolumns::info(column).sort == DvdSortKind::Text)
            buildTextRanks(column, out);
        else
            buildValueRanks(column, out);
        m_built[c] = true;
    }
    return m_ranks[c];
}

void DvdTableSorter::countingSort(const std::vector<int>& in, const std::vector<std::uint32_t>& rank, bool down,
                                  std::vector<int>& out)
{
    // Bucket of a row: its rank (turned round when descending), the empty ones in the last bucket.
    std::uint32_t top = 0;
    for (std::uint32_t r : rank)
        if (r != kEmptyRank)
            top = std::max(top, r + 1);
    const auto bucketOf = [&](std::uint32_t r) -> std::size_t {
        if (r == kEmptyRank)
            return top;
        return down ? top - 1 - r : r;
    };
    // One bucket past the ranks holds empties, and one more slot lets counts go into b+1 so the
    // running sum gives each bucket's start. Ranks 1, 0, empty, 1 (top 2) give buckets 1, 0, 2, 1
    // and starts 0, 1, 3, so the output is rows 1, 0, 3, 2.
    m_counts.assign(std::size_t(top) + 2, 0);
    for (int i : in)
        ++m_counts[bucketOf(rank[static_cast<std::size_t>(i)]) + 1];
    for (std::size_t b = 1; b < m_counts.size(); ++b)
        m_counts[b] += m_counts[b - 1];
    out.resize(in.size());
    for (int i : in)
        out[m_counts[bucketOf(rank[static_cast<std::size_t>(i)])]++] = i;
}

const std::vector<int>& DvdTableSorter::titleOrder()
{
    // Rebuilt only when its size differs from the rows. Positions go in as 0..n-1, so rows with
    // equal titles keep table order.
    if (m_titleOrder.size() != m_rows.size()) {
        std::vector<int> positions(m_rows.size());
        std::iota(positions.begin(), positions.end(), 0);
        countingSort(positions, ranks(DvdColumn::Title), false, m_titleOrder);
    }
    return m_titleOrder;
}

std::vector<int> DvdTableSorter::order(DvdColumn column, Qt::SortOrder direction)
{
    std::vector<int> out;
    // A stable sort of the title order by the column's ranks: ties keep title, then position, order.
    const std::vector<int>& byTitle = titleOrder();
    // Ascending by title is the cached order itself, returned as a copy.
    if (column == DvdColumn::Title && direction == Qt::AscendingOrder)
        return byTitle;
    countingSort(byTitle, ranks(column), direction == Qt::DescendingOrder, out);
    return out;
}

} // namespace shelfwise
