// OrderList: one visiting order of a table's live records, kept in memory.
//
// Every item pairs a record's body offset with its record number. List 0 of a table holds the live
// records in ascending record number; list k + 1 holds them in the order of index k.
//
// Design. Records are inserted anywhere in an index's order, so a plain array would shift half of
// its items on every insert. The items live instead in chunks of kChunk slots, each chunk a ring
// with its own start: position p is slot (start + p mod kChunk) of chunk p / kChunk, so reading a
// position costs two loads. An insert shifts at most half of one chunk and then moves one item
// from the end of every following chunk to the front of the next (a step each: their rings turn);
// an erase does the reverse. items() hands out the order as one array, copied when first asked for
// after a change.
//
// Finding a record. A list asked again and again where records lie while it does not change (a walk
// that rewrites every record without moving any in an index) answers from a map of record number to
// position, made once the questions since the last change have paid for it and forgotten at the next
// change.
//
// Invariants:
//   1. Every chunk but the last in use is full; chunk c holds positions [c * kChunk, (c + 1) * kChunk).
//   2. Slots past count() hold no item of the list.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tome {

struct OrderItem {
    std::int32_t offset = 0;
    std::int32_t recordNumber = 0;
    bool operator==(const OrderItem&) const = default;
};

class OrderList {
public:
    int count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const OrderItem& operator[](int position) const
    {
        const auto p = static_cast<std::size_t>(position);
        const std::size_t c = p >> kShift;
        return m_slots[(c << kShift) | ((m_starts[c] + p) & kMask)];
    }
    // The items in order. The vector stays valid and unchanged until the list changes.
    const std::vector<OrderItem>& items() const;

    void append(OrderItem item);
    // Inserts before `position` (0 <= position <= count()).
    void insert(int position, OrderItem item);
    void erase(int position);
    void clear();
    void reserve(std::size_t n);

    // Position of a record in a list sorted by record number (list 0), or -1.
    int findSorted(std::int32_t recordNumber) const;
    // Position of a record found by looking at every item, or -1.
    int findLinear(std::int32_t recordNumber) const;
    // Position of a record (-1: not listed) from the record-to-position map, or nothing while the
    // map is not made; counts the question towards making it (see above).
    std::optional<int> mappedPosition(std::int32_t recordNumber) const;

    // A number that changes at every change of the list, unique among all lists: what was worked out
    // from a list holds while its stamp stays.
    std::uint64_t stamp() const { return m_stamp; }

    // Aborts when the chunk layout breaks an invariant above (see DebugChecks.h); costs one step per
    // chunk.
    void checkInvariants() const;

private:
    static constexpr unsigned kShift = 10;
    static constexpr std::size_t kChunk = std::size_t(1) << kShift;
    static constexpr std::size_t kMask = kChunk - 1;

    // Slot of item i (0 <= i < kChunk) of chunk c.
    OrderItem& at(std::size_t c, std::size_t i) { return m_slots[(c << kShift) | ((m_starts[c] + i) & kMask)]; }
    void grow();
    // Moves items [from, to) of chunk c one slot up; item `to` is free.
    void shiftUp(std::size_t c, std::size_t from, std::size_t to);
    // Moves items [from, to) of chunk c one slot down; item from - 1 is free (or wraps to the ring's end).
    void shiftDown(std::size_t c, std::size_t from, std::size_t to);
    void changed()
    {
        m_flatValid = false;
        m_mapValid = false;
        m_questions = 0;
        m_stamp = nextStamp();
    }
    static std::uint64_t nextStamp();
    void makeMap() const;

    std::vector<OrderItem> m_slots;        // chunk c at [c * kChunk, (c + 1) * kChunk)
    std::vector<std::size_t> m_starts;     // ring start per chunk
    int m_count = 0;
    mutable std::vector<OrderItem> m_flat;
    mutable bool m_flatValid = true;
    mutable std::vector<std::int32_t> m_map;   // record number -> position, -1 for none
    mutable bool m_mapValid = false;
    mutable std::size_t m_questions = 0;       // mappedPosition() calls since the last change
    std::uint64_t m_stamp = nextStamp();
};

} // namespace tome
