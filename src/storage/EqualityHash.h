// EqualityHash: which live records of a table hold a given value in one field.
//
// A bucket per distinct stored value (by its hash key: the integer's bytes, or a text's collation
// sort key) lists the record numbers holding it in ascending order. Table storage keeps it in step
// with every append, update, delete and empty, so an equality test over the whole table costs one
// lookup instead of reading every record.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tome {

class EqualityHash {
public:
    void add(std::int32_t recordNumber, std::string key);
    void remove(std::int32_t recordNumber);
    // Record numbers holding the value with that key, ascending; empty when none.
    const std::vector<std::int32_t>& find(const std::string& key) const;
    void clear();

private:
    std::unordered_map<std::string, std::vector<std::int32_t>> m_buckets;
    std::vector<std::string> m_keyOf;     // by record number; empty: not present
    std::vector<bool> m_present;
};

} // namespace tome
