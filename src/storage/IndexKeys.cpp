// IndexKeys: flat keys in one arena. See IndexKeys.h.
#include "storage/IndexKeys.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace tome {

IndexKeys::Prefix IndexKeys::prefix(const ValueView& first, std::string_view sortKey)
{
    constexpr std::uint64_t kSign = std::uint64_t(1) << 63;
    // Packs 8 sort-key bytes from `from` into one word, first byte highest; bytes past the end
    // count as 0.
    auto bigEndian = [&](std::size_t from) {
        std::uint64_t bytes = 0;
        for (std::size_t i = from; i < from + 8; ++i)
            bytes = bytes << 8 | (i < sortKey.size() ? static_cast<std::uint8_t>(sortKey[i]) : 0u);
        return bytes;
    };
    if (isTextLikeType(first.type))
        return {{bigEndian(0), bigEndian(8), bigEndian(16)}};
    if (first.type == FieldType::Boolean)
        return {{first.integer != 0 ? 1u : 0u}};
    // Positive doubles get the sign bit set and negatives are inverted whole, so lower numbers map
    // lower: 1.0 gives 0xBFF0..., -1.0 gives 0x400F..., 0 gives 0x8000...; NaN keeps the all-zero
    // prefix, below every number.
    if (usesReal(first.type)) {
        // NaN first (it equals itself), -0 equals 0, then the order of the numbers.
        if (std::isnan(first.real))
            return {};
        const double d = first.real == 0 ? 0.0 : first.real;
        const auto bits = std::bit_cast<std::uint64_t>(d);
        return {{(bits & kSign) ? ~bits : bits | kSign}};
    }
    // Flipping the sign bit turns signed order into unsigned order: -1 gives 0x7FFF...FF and 0
    // gives 0x8000...00.
    return {{static_cast<std::uint64_t>(first.integer) ^ kSign}};
}

std::uint64_t IndexKeys::nextStamp()
{
    // One counter for the whole process, so no two key sets ever share a stamp; the atomic
    // increment gives distinct values even across threads.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void IndexKeys::clear()
{
    m_stamp = nextStamp();
    m_slots.clear();
    m_arena.clear();
    m_garbage = 0;
}

void IndexKeys::set(std::int32_t record, Prefix prefix, std::string_view key)
{
    const auto r = static_cast<std::size_t>(record);
    if (r >= m_slots.size())
        m_slots.resize(r + 1);
    // Forgetting first unmakes the slot, which fill() requires; the stamp is then bumped even when
    // the slot was already unmade.
    forget(record);
    m_stamp = nextStamp();
    fill(record, prefix, key);
}

void IndexKeys::fill(std::int32_t record, Prefix prefix, std::string_view key)
{
    const auto r = static_cast<std::size_t>(record);
    if (r >= m_slots.size())
        m_slots.resize(r + 1);
    if (m_slots[r].offset != kUnmade)
        throw std::logic_error("IndexKeys::fill: the key is made already");
    // Compaction runs only when over 64 KiB and more than half the arena are garbage, so its
    // copying is paid for by many freed bytes; it moves keys, which is why fill() ends views from
    // key().
    if (m_garbage > 65536 && m_garbage > m_arena.size() / 2)
        compact();
    if (m_arena.size() + key.size() >= kUnmade)
        throw std::length_error("IndexKeys: keys too large");
    Slot& s = m_slots[r];
    s.prefix = prefix;
    s.offset = static_cast<std::uint32_t>(m_arena.size());
    s.size = static_cast<std::uint32_t>(key.size());
    m_arena.append(key);
}

void IndexKeys::forget(std::int32_t record)
{
    Slot& s = m_slots[static_cast<std::size_t>(record)];
    if (s.offset == kUnmade)
        return;
    m_stamp = nextStamp();
    m_garbage += s.size;
    s = Slot{};
}

void IndexKeys::forgetAll()
{
    m_stamp = nextStamp();
    for (Slot& s : m_slots)
        s = Slot{};
    m_arena.clear();
    m_garbage = 0;
}

void IndexKeys::compact()
{
    std::string arena;
    arena.reserve(m_arena.size() - m_garbage);
    // Keys are copied in record-number order, so afterwards the arena holds them in that order
    // without gaps.
    for (Slot& s : m_slots) {
        if (s.offset == kUnmade)
            continue;
        const auto offset = static_cast<std::uint32_t>(arena.size());
        arena.append(m_arena, s.offset, s.size);
        s.offset = offset;
    }
    m_arena = std::move(arena);
    m_garbage = 0;
}

} // namespace tome
