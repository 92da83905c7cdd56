// OrderList: one visiting order of a table's live records, kept in memory.
//
// Every item pairs a record's body offset with its record number. List 0 of a table holds the live
// records in ascending record number; list k + 1 holds them in the order of index k.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tome {

struct OrderItem {
    std::int32_t offset = 0;
    std::int32_t recordNumber = 0;
    bool operator==(const OrderItem&) const = default;
};

class OrderList {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    const OrderItem& operator[](int position) const { return m_items[static_cast<std::size_t>(position)]; }
    const std::vector<OrderItem>& items() const { return m_items; }

    void append(OrderItem item) { m_items.push_back(item); }
    void insert(int position, OrderItem item) { m_items.insert(m_items.begin() + position, item); }
    void erase(int position) { m_items.erase(m_items.begin() + position); }
    void clear() { m_items.clear(); }
    void reserve(std::size_t n) { m_items.reserve(n); }

    // Position of a record in a list sorted by record number (list 0), or -1.
    int findSorted(std::int32_t recordNumber) const
    {
        const auto it = std::lower_bound(m_items.begin(), m_items.end(), recordNumber,
                                         [](const OrderItem& item, std::int32_t r) { return item.recordNumber < r; });
        if (it == m_items.end() || it->recordNumber != recordNumber)
            return -1;
        return static_cast<int>(it - m_items.begin());
    }
    // Position of a record found by looking at every item, or -1.
    int findLinear(std::int32_t recordNumber) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].recordNumber == recordNumber)
                return static_cast<int>(i);
        }
        return -1;
    }

private:
    std::vector<OrderItem> m_items;
};

} // namespace tome
