/*
 * Maps each hash key to a sorted list of record numbers. Arrays indexed by record number record
 * each record's current key, which lets remove find its bucket without searching. add first drops
 * a record's old entry, so a record sits in at most one bucket. A reference from find becomes
 * stale when the buckets change.
 */
#include "storage/EqualityHash.h"

#include <algorithm>

namespace tome {

void EqualityHash::add(std::int32_t recordNumber, std::string key)
{
    const auto r = static_cast<std::size_t>(recordNumber);
    if (r >= m_keyOf.size()) {
        m_keyOf.resize(r + 1);
        m_present.resize(r + 1, false);
    }
    // Re-adding a record moves it to the new key and leaves no duplicate in the old bucket.
    if (m_present[r])
        remove(recordNumber);
    std::vector<std::int32_t>& bucket = m_buckets[key];
    // Appends in ascending order take the push_back path. Otherwise, with bucket [3,7], adding 5
    // inserts to give [3,5,7].
    if (bucket.empty() || bucket.back() < recordNumber)
        bucket.push_back(recordNumber);
    else
        bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), recordNumber), recordNumber);
    m_keyOf[r] = std::move(key);
    m_present[r] = true;
}

void EqualityHash::remove(std::int32_t recordNumber)
{
    const auto r = static_cast<std::size_t>(recordNumber);
    if (recordNumber < 0 || r >= m_present.size() || !m_present[r])
        return;
    const auto it = m_buckets.find(m_keyOf[r]);
    if (it != m_buckets.end()) {
        std::vector<std::int32_t>& bucket = it->second;
        const auto at = std::lower_bound(bucket.begin(), bucket.end(), recordNumber);
        if (at != bucket.end() && *at == recordNumber)
            bucket.erase(at);
        // Buckets that become empty are erased, so every key in m_buckets holds at least one
        // record.
        if (bucket.empty())
            m_buckets.erase(it);
    }
    m_keyOf[r].clear();
    m_present[r] = false;
}

const std::vector<std::int32_t>& EqualityHash::find(const std::string& key) const
{
    static const std::vector<std::int32_t> none;
    const auto it = m_buckets.find(key);
    return it == m_buckets.end() ? none : it->second;
}

void EqualityHash::clear()
{
    m_buckets.clear();
    m_keyOf.clear();
    m_present.clear();
}

} // namespace tome
