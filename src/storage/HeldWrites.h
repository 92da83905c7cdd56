// HeldWrites: in-place rewrites of one batch that writes through, gathered into runs.
//
// A batch on a file with write verification on writes every operation straight to the file (see
// DBFileIO::beginBatch), so a walk that rewrites a field of many records makes one write call per
// record. An operation may hand such a rewrite over here instead (DBFileIO::holdWrite). While the
// rewrites come in file order, each starting no further than kGap past the end of the last, they are
// gathered into one run, the file's bytes between them copied from its map; the run goes out with one
// write (read back whole with verification on) when the next rewrite does not follow it, when it is
// full, and before anything else is written, the file synced, or the batch ends. A read meanwhile
// sees the held bytes laid over the file's.
//
// A run that cannot be written out is undone: its old bytes -- the rewrites' own and those between
// them -- are written back, so every record rewritten in it is as it was before, none half made.
//
// Invariants:
//   1. The run is one stretch [lo, hi) of the file, no longer than kRunSize unless a single
//      rewrite is; bytes() holds the file's bytes there with every held rewrite laid over.
//   2. For each held rewrite the file's bytes it replaces are kept; the file's bytes between
//      rewrites are those of bytes().
//   3. Nothing is held after writeOut() returns, nor after restore() returns or raises.
#pragma once

#include "storage/DataProcessAlgo.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tome {

class Medium;

class HeldWrites {
public:
    // Rewrites this close to the end of the run join it, the file's bytes between written back as
    // they are: copying them costs less than a write call of its own and its read-back.
    static constexpr std::int64_t kGap = 4096;
    // A run goes out once it is this long (it stays in the processor's caches).
    static constexpr std::int64_t kRunSize = std::int64_t(1) << 17;

    // With `verifyAttempts` above 0 every write is read back and made again while the bytes differ,
    // at most that many writes in all; then "Write verification failed on file '%s'" is raised.
    HeldWrites(Medium& medium, int verifyAttempts);

    bool empty() const { return m_size == 0; }
    std::int64_t lo() const { return m_lo; }
    std::int64_t hi() const { return m_lo + static_cast<std::int64_t>(m_size); }
    std::span<const std::uint8_t> bytes() const { return {m_bytes.get(), m_size}; }
    // Whether [offset, offset + size) shares a byte with the run.
    bool overlaps(std::int64_t offset, std::int64_t size) const { return !empty() && offset < hi() && offset + size > m_lo; }
    // Whether a rewrite of [offset, offset + size) can join the run: nothing is held, or it starts at
    // or after the run's end and no more than kGap past it, and the run stays within kRunSize.
    bool joins(std::int64_t offset, std::int64_t size) const;
    // Holds a rewrite of [offset, offset + size): returns the run's bytes there, holding the file's
    // bytes, for the caller to lay the new ones over before anything else is asked of this object.
    // `shown` shows the file's bytes from offset 0 (the medium's view). The rewrite must join
    // (joins()).
    std::span<std::uint8_t> hold(std::int64_t offset, std::int64_t size, const std::uint8_t* shown);
    // Lays the held bytes over `out`, which shows the file's bytes from `offset`.
    void layOver(std::int64_t offset, std::span<std::uint8_t> out) const;
    // Writes the run out (read back as asked) and forgets it; raises the medium's error or the
    // verification failure, the run still held (see restore()).
    void writeOut();
    // Writes the run's old bytes back (read back as asked) and forgets it; raises when that fails.
    void restore();

private:
    struct Piece {
        std::int64_t offset;
        std::size_t at;     // in m_old
        std::size_t size;
    };
    void write(std::span<const std::uint8_t> bytes);
    void clear();
    // Makes the run `size` bytes long; the bytes added are undefined until written.
    void resize(std::size_t size);

    Medium& m_medium;
    int m_verifyAttempts;
    std::int64_t m_lo = 0;
    std::unique_ptr<std::uint8_t[]> m_bytes;   // not zeroed first: every byte is copied in
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::vector<Piece> m_pieces;
    Bytes m_old;
    Bytes m_readBack;
};

} // namespace tome
