// OrderList: chunked rings. See OrderList.h.
#include "storage/OrderList.h"

#include "storage/DebugChecks.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace tome {

std::uint64_t OrderList::nextStamp()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

const std::vector<OrderItem>& OrderList::items() const
{
    if (!m_flatValid) {
        m_flat.resize(static_cast<std::size_t>(m_count));
        const auto n = static_cast<std::size_t>(m_count);
        for (std::size_t c = 0; c * kChunk < n; ++c) {
            // A chunk's items are one or two runs of its ring.
            const std::size_t items = std::min(kChunk, n - c * kChunk);
            const std::size_t start = m_starts[c];
            const std::size_t first = std::min(items, kChunk - start);
            const OrderItem* chunk = m_slots.data() + (c << kShift);
            OrderItem* out = m_flat.data() + c * kChunk;
            std::copy_n(chunk + start, first, out);
            std::copy_n(chunk, items - first, out + first);
        }
        m_flatValid = true;
    }
    return m_flat;
}

void OrderList::grow()
{
    m_slots.resize(m_slots.size() + kChunk);
    m_starts.push_back(0);
}

// Both shifts move runs that do not cross the ring's wrap with one memmove each.
void OrderList::shiftUp(std::size_t c, std::size_t from, std::size_t to)
{
    OrderItem* chunk = m_slots.data() + (c << kShift);
    const std::size_t start = m_starts[c];
    std::size_t j = to;
    while (j > from) {
        const std::size_t dst = (start + j) & kMask;
        if (dst == 0) {
            chunk[0] = chunk[kMask];
            --j;
            continue;
        }
        const std::size_t run = std::min(j - from, dst);
        std::memmove(chunk + dst - run + 1, chunk + dst - run, run * sizeof(OrderItem));
        j -= run;
    }
}

void OrderList::shiftDown(std::size_t c, std::size_t from, std::size_t to)
{
    OrderItem* chunk = m_slots.data() + (c << kShift);
    const std::size_t start = m_starts[c];
    std::size_t j = from;
    while (j < to) {
        const std::size_t src = (start + j) & kMask;
        if (src == 0) {
            chunk[kMask] = chunk[0];
            ++j;
            continue;
        }
        const std::size_t run = std::min(to - j, kChunk - src);
        std::memmove(chunk + src - 1, chunk + src, run * sizeof(OrderItem));
        j += run;
    }
}

void OrderList::append(OrderItem item)
{
    const auto n = static_cast<std::size_t>(m_count);
    if (n == m_starts.size() * kChunk)
        grow();
    at(n >> kShift, n & kMask) = item;
    ++m_count;
    changed();
    TOME_CHECK_INVARIANTS(*this);
}

void OrderList::insert(int position, OrderItem item)
{
    const auto n = static_cast<std::size_t>(m_count);
    const auto p = static_cast<std::size_t>(position);
    if (p == n) {
        append(item);
        return;
    }
    if (n == m_starts.size() * kChunk)
        grow();
    const std::size_t c = p >> kShift;
    const std::size_t last = n >> kShift;   // the chunk that takes the new last slot
    // Every chunk after c hands its last item to the front of the next one.
    for (std::size_t k = last; k > c; --k) {
        const OrderItem moved = at(k - 1, kMask);
        m_starts[k] = (m_starts[k] + kMask) & kMask;
        at(k, 0) = moved;
    }
    // Chunk c has a free slot at its end now: open one at i by shifting the shorter side.
    const std::size_t used = c < last ? kMask : n - (c << kShift);
    const std::size_t i = p & kMask;
    if (i < used - i) {
        m_starts[c] = (m_starts[c] + kMask) & kMask;
        shiftDown(c, 1, i + 1);
    } else {
        shiftUp(c, i, used);
    }
    at(c, i) = item;
    ++m_count;
    changed();
    TOME_CHECK_INVARIANTS(*this);
}

void OrderList::erase(int position)
{
    const auto n = static_cast<std::size_t>(m_count);
    const auto p = static_cast<std::size_t>(position);
    const std::size_t c = p >> kShift;
    const std::size_t last = (n - 1) >> kShift;
    const std::size_t used = c < last ? kChunk : n - (c << kShift);
    const std::size_t i = p & kMask;
    // Close the gap at i by shifting the shorter side.
    if (i < used - 1 - i) {
        shiftUp(c, 0, i);
        m_starts[c] = (m_starts[c] + 1) & kMask;
    } else {
        shiftDown(c, i + 1, used);
    }
    // Every chunk after c hands its first item to the end of the one before.
    for (std::size_t k = c + 1; k <= last; ++k) {
        const OrderItem moved = at(k, 0);
        m_starts[k] = (m_starts[k] + 1) & kMask;
        at(k - 1, kMask) = moved;
    }
    --m_count;
    changed();
    TOME_CHECK_INVARIANTS(*this);
}

void OrderList::clear()
{
    m_slots.clear();
    m_starts.clear();
    m_count = 0;
    m_flat.clear();
    m_flatValid = true;
    m_mapValid = false;
    m_questions = 0;
    m_stamp = nextStamp();
    TOME_CHECK_INVARIANTS(*this);
}

void OrderList::reserve(std::size_t n)
{
    const std::size_t chunks = (n + kMask) >> kShift;
    m_slots.reserve(chunks << kShift);
    m_starts.reserve(chunks);
}

int OrderList::findSorted(std::int32_t recordNumber) const
{
    int low = 0;
    int high = m_count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if ((*this)[mid].recordNumber < recordNumber)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == m_count || (*this)[low].recordNumber != recordNumber)
        return -1;
    return low;
}

int OrderList::findLinear(std::int32_t recordNumber) const
{
    for (int i = 0; i < m_count; ++i) {
        if ((*this)[i].recordNumber == recordNumber)
            return i;
    }
    return -1;
}

std::optional<int> OrderList::mappedPosition(std::int32_t recordNumber) const
{
    if (!m_mapValid) {
        // Making the map costs two passes over the items; a question answered without it costs the
        // caller a search. Made after count() / 16 questions since the last change, the map costs
        // each of them about as much as a search of a few steps, and the questions after that one
        // step each.
        if (++m_questions * 16 < static_cast<std::size_t>(m_count))
            return std::nullopt;
        makeMap();
    }
    if (recordNumber < 0 || static_cast<std::size_t>(recordNumber) >= m_map.size())
        return -1;
    return m_map[static_cast<std::size_t>(recordNumber)];
}

void OrderList::makeMap() const
{
    std::int32_t highest = -1;
    for (int i = 0; i < m_count; ++i)
        highest = std::max(highest, (*this)[i].recordNumber);
    m_map.assign(static_cast<std::size_t>(highest + 1), -1);
    for (int i = 0; i < m_count; ++i) {
        const std::int32_t r = (*this)[i].recordNumber;
        if (r >= 0 && m_map[static_cast<std::size_t>(r)] < 0)
            m_map[static_cast<std::size_t>(r)] = i;   // the first, as findLinear() finds it
    }
    m_mapValid = true;
}

void OrderList::checkInvariants() const
{
    const char* const where = "OrderList";
    debug::require(m_slots.size() == m_starts.size() * kChunk, where, "every chunk has kChunk slots");
    debug::require(m_count >= 0 && static_cast<std::size_t>(m_count) <= m_slots.size(), where,
                   "the items fit the chunks");
    // 1. Chunks fill from the front: the items in use occupy exactly the first ceil(count / kChunk)
    // chunks, every one of them full but the last; a chunk beyond them is spare.
    const std::size_t inUse = (static_cast<std::size_t>(m_count) + kMask) >> kShift;
    debug::require(inUse <= m_starts.size(), where, "1. positions map to chunks in use");
    for (std::size_t start : m_starts)
        debug::require(start < kChunk, where, "1. a ring starts inside its chunk");
    debug::require(!m_flatValid || m_flat.size() == static_cast<std::size_t>(m_count), where,
                   "the flat copy, when current, holds count() items");
}

} // namespace tome
