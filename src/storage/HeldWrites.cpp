// HeldWrites: in-place rewrites gathered into runs. See HeldWrites.h.
#include "storage/HeldWrites.h"

#include "storage/Error.h"
#include "storage/Medium.h"
#include "storage/WriteBehindBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tome {

HeldWrites::HeldWrites(Medium& medium, int verifyAttempts) : m_medium(medium), m_verifyAttempts(verifyAttempts) {}

// Example: with the run at [1000, 1100), a 50-byte rewrite at 1200 joins (gap 100, run 250 long);
// one at 1050 does not, since it starts before the run's end.
bool HeldWrites::joins(std::int64_t offset, std::int64_t size) const
{
    if (empty())
        return true;
    return offset >= hi() && offset - hi() <= kGap && offset + size - m_lo <= kRunSize;
}

std::span<std::uint8_t> HeldWrites::hold(std::int64_t offset, std::int64_t size, const std::uint8_t* shown)
{
    if (empty())
        m_lo = offset;
    // The file's bytes from the run's end (or the rewrite's start) to the rewrite's end, in one copy.
    const std::int64_t from = empty() ? offset : hi();
    // Worked: with the run at 1000 holding 100 bytes, hold(1200, 50) copies the 150 file bytes
    // from 1100 and returns the 50 at 1200. The span points into m_bytes, which a later resize may
    // move.
    const std::size_t at = m_size;
    resize(static_cast<std::size_t>(offset + size - m_lo));
    std::memcpy(m_bytes.get() + at, shown + from, static_cast<std::size_t>(offset + size - from));
    const std::span<std::uint8_t> bytes(m_bytes.get() + (offset - m_lo), static_cast<std::size_t>(size));
    m_pieces.push_back({offset, m_old.size(), bytes.size()});
    // The rewrite's span still holds the file's bytes at this point, so they are kept as its old
    // bytes for restore().
    m_old.insert(m_old.end(), bytes.begin(), bytes.end());
    return bytes;
}

void HeldWrites::layOver(std::int64_t offset, std::span<std::uint8_t> out) const
{
    // Copies only the overlap; with nothing held hi() equals m_lo and nothing is copied.
    const std::int64_t from = std::max(offset, m_lo);
    const std::int64_t to = std::min(offset + static_cast<std::int64_t>(out.size()), hi());
    if (from < to)
        std::memcpy(out.data() + (from - offset), m_bytes.get() + (from - m_lo), static_cast<std::size_t>(to - from));
}

void HeldWrites::write(std::span<const std::uint8_t> bytes)
{
    writeVerified(m_medium, m_lo, bytes, m_verifyAttempts, m_readBack);
}

void HeldWrites::writeOut()
{
    if (empty())
        return;
    write(bytes());
    // Forgotten only after the write returns; a throw keeps the run for restore().
    clear();
}

void HeldWrites::restore()
{
    if (empty())
        return;
    // Clears on every exit, a throw from the write included, so nothing stays held.
    struct Forget {
        HeldWrites& held;
        ~Forget() { held.clear(); }
    } forget{*this};
    // The run as the file held it: the bytes between the rewrites are the file's own already.
    for (const Piece& piece : m_pieces)
        std::memcpy(m_bytes.get() + (piece.offset - m_lo), m_old.data() + piece.at, piece.size);
    write(bytes());
}

void HeldWrites::resize(std::size_t size)
{
    if (size > m_capacity) {
        // Grows to at least kRunSize + kGap so a normal run allocates once; capacity never
        // shrinks.
        const std::size_t capacity = std::max(size, static_cast<std::size_t>(kRunSize + kGap));
        auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        if (m_size > 0)
            std::memcpy(grown.get(), m_bytes.get(), m_size);
        m_bytes = std::move(grown);
        m_capacity = capacity;
    }
    m_size = size;
}

void HeldWrites::clear()
{
    // Keeps the buffer; m_lo is set again by the next hold() on an empty run.
    m_size = 0;
    m_pieces.clear();
    m_old.clear();
}

} // namespace tome
