#include "browse/views/DvdTableSorter.h"

#include "storage/CollationIcu.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

namespace shelfwise {

namespace {

// Positions and ranks take 21 bits each in the packed key: up to 2,097,151 rows.
constexpr int kBits = 21;
constexpr std::uint64_t kMask = (std::uint64_t(1) << kBits) - 1;

// Gives equal neighbours of `sorted` (pairs of key and row) one rank, counting up from 0.
template<typename Key>
void assignRanks(const std::vector<std::pair<Key, int>>& sorted, std::vector<std::uint32_t>& out)
{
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
    if (title.size() > 3 && title.startsWith(QLatin1String("A "), Qt::CaseInsensitive))
        return title.mid(2);
    if (title.size() > 4 && title.startsWith(QLatin1String("THE "), Qt::CaseInsensitive))
        return title.mid(4);
    return title;
}

} // namespace

std::shared_ptr<const tome::Collation> DvdTableSorter::defaultCollation()
{
    static const std::shared_ptr<const tome::Collation> collation = std::make_shared<tome::CollationIcu>("");
    return collation;
}

DvdTableSorter::DvdTableSorter(const std::vector<DvdTableRow>& rows, std::shared_ptr<const tome::Collation> collation)
    : m_rows(rows), m_collation(collation ? std::move(collation) : defaultCollation())
{
}

void DvdTableSorter::buildTextRanks(DvdColumn column, std::vector<std::uint32_t>& out) const
{
    std::vector<std::pair<std::string, int>> keys;
    keys.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const QString text = sortText(m_rows[i], column);
        if (text.isEmpty())
            continue;
        std::string key;
        const QByteArray utf8 = text.toUtf8();
        m_collation->sortKey(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), true, key);
        keys.emplace_back(std::move(key), static_cast<int>(i));
    }
    std::sort(keys.begin(), keys.end());
    assignRanks(keys, out);
}

void DvdTableSorter::buildValueRanks(DvdColumn column, std::vector<std::uint32_t>& out) const
{
    std::vector<std::pair<double, int>> keys;
    keys.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const double v = m_rows[i].valueOf(column);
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
        out.assign(m_rows.size(), kEmptyRank);
        if (dvdcolumns::info(column).sort == DvdSortKind::Text)
            buildTextRanks(column, out);
        else
            buildValueRanks(column, out);
        m_built[c] = true;
    }
    return m_ranks[c];
}

std::vector<int> DvdTableSorter::order(DvdColumn column, Qt::SortOrder direction)
{
    const std::size_t n = m_rows.size();
    std::vector<int> out(n);
    if (n > kMask) {
        // Beyond the packed key's reach: sort with a comparison instead.
        const std::vector<std::uint32_t>& primary = ranks(column);
        const std::vector<std::uint32_t>& title = ranks(DvdColumn::Title);
        std::iota(out.begin(), out.end(), 0);
        const bool down = direction == Qt::DescendingOrder;
        std::sort(out.begin(), out.end(), [&](int a, int b) {
            const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
            if (primary[ua] != primary[ub]) {
                if (primary[ua] == kEmptyRank || primary[ub] == kEmptyRank)
                    return primary[ub] == kEmptyRank;
                return down ? primary[ua] > primary[ub] : primary[ua] < primary[ub];
            }
            if (title[ua] != title[ub])
                return title[ua] < title[ub];
            return a < b;
        });
        return out;
    }
    const std::vector<std::uint32_t>& primary = ranks(column);
    const std::vector<std::uint32_t>& title = ranks(DvdColumn::Title);
    std::vector<std::uint64_t> keys(n);
    const bool down = direction == Qt::DescendingOrder;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t p = primary[i] == kEmptyRank ? kMask : (down ? kMask - 1 - primary[i] : primary[i]);
        const std::uint64_t t = title[i] == kEmptyRank ? kMask : title[i];
        keys[i] = (p << (2 * kBits)) | (t << kBits) | std::uint64_t(i);
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<int>(keys[i] & kMask);
    return out;
}

} // namespace shelfwise
