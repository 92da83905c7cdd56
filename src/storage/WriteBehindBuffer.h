// WriteBehindBuffer: the writes of one batch, held in memory until the batch ends.
//
// While a batch is open the file-access layer hands every write to this buffer instead of the
// medium, and serves every read from the medium with the buffered bytes laid over it; the length it
// reports is the length the file will have. commit() then writes the buffered bytes out with as few
// calls as their layout allows, and a failure there puts the medium back exactly as it was when the
// batch began (restore()).
//
// Order of commit(): the bytes past the file's starting length first, in file order (nothing in the
// old file points at them yet), then the overwritten bytes in the order of their last change -- so
// a table header's counts, which every operation writes last, still reach the file after whatever
// they commit.
//
// Runs. commit() groups buffered bytes that lie close together (kRunGap) on the same side of the
// starting length into runs of at most kRunSize: the medium's bytes between them are read once with
// the run and written back unchanged, so a run costs one read, one write and -- with verification --
// one read-back, however many rows it holds. Runs of the old file go out in the order of the last
// change among their bytes, and the old bytes of the whole run are kept for restore().
//
// Long batches. The bytes past the starting length may reach the medium before commit(): once the
// extent at the end of the file holds kStreamSize bytes, all of it is written out and its memory
// serves the next bytes appended (nothing in the file points at them before commit(), and restore()
// cuts them off again). A later small write into bytes the medium holds -- the old file's or those
// written out early -- is buffered with the rest of its page of the file around it, read from the
// medium, so that the scattered small writes of a batch (deleted flags, links, headers) join into a
// few page-sized extents. When such an
// early write fails, the bytes stay buffered and commit() writes them again (and reports the
// failure, if it lasts).
//
// Invariants:
//   1. Extents are disjoint and never touch: a write next to or over buffered bytes joins them.
//   2. read() returns what the medium would hold had every buffered write been made (bytes of a gap
//      nobody wrote read as zeros, as in a file extended by writing past its end).
//   3. Before a byte of the starting file is changed on the medium, its old value is kept; restore()
//      writes those back in reverse order and cuts the medium to its starting length.
//   4. With verification on, every byte written out (early, at commit or by restore()) was read
//      back equal before the next write is made, or the write-out raised.
#pragma once

#include "storage/DataProcessAlgo.h"

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace tome {

class Medium;

// Writes `bytes` at `offset`; when `verifyAttempts` is above 0, reads them back (through the
// medium's view when it shows them, else into `readBack`) and writes again up to that many times in
// all, then raises the verification failure.
void writeVerified(Medium& medium, std::int64_t offset, std::span<const std::uint8_t> bytes, int verifyAttempts,
                   Bytes& readBack);

class WriteBehindBuffer {
public:
    // With `verifyAttempts` above 0 every write to the medium is read back and written again while
    // the bytes differ, at most that many writes in all; then "Write verification failed on file
    // '%s'" is raised like a failed write (a database with write verification on).
    explicit WriteBehindBuffer(Medium& medium, int verifyAttempts = 0);
    WriteBehindBuffer(const WriteBehindBuffer&) = delete;
    WriteBehindBuffer& operator=(const WriteBehindBuffer&) = delete;

    // The length the file has with the buffered writes made.
    std::int64_t length() const { return m_length; }
    // Buffered bytes not yet written to the medium.
    std::size_t pendingBytes() const { return m_pending; }
    void read(std::int64_t offset, std::span<std::uint8_t> out);
    // Whether read() of [offset, offset + size) gives anything but the medium's own bytes: buffered
    // bytes over part of it, or a part past what the medium holds.
    bool laysOver(std::int64_t offset, std::int64_t size) const;
    void write(std::int64_t offset, std::span<const std::uint8_t> data);
    // Cuts or extends the file; cutting below what the medium holds happens on the medium at once
    // (the bytes cut from the starting file are kept for restore()).
    void truncate(std::int64_t size);
    // Writes everything out (and syncs the medium when `sync`); raises the medium's error, after
    // which restore() undoes what reached the medium. The buffer is empty afterwards either way.
    void commit(bool sync);
    // Puts the medium back as it was when the buffer was made (reading back what it writes, with
    // verification on); raises when that fails.
    void restore();

private:
    // The bytes of one extent in a block from malloc: an extent that grows at its end is realloc'ed,
    // which for large blocks moves pages instead of copying bytes, and new bytes are not zeroed first.
    class Block {
    public:
        Block() = default;
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        Block(Block&& other) noexcept;
        Block& operator=(Block&& other) noexcept;
        ~Block();
        std::uint8_t* data() { return m_data; }
        const std::uint8_t* data() const { return m_data; }
        std::size_t size() const { return m_size; }
        // New bytes are undefined until written.
        void resize(std::size_t size);

    private:
        std::uint8_t* m_data = nullptr;
        std::size_t m_size = 0;
        std::size_t m_capacity = 0;
    };
    struct Extent {
        Block bytes;
        std::uint64_t stamp = 0;   // when the extent last changed
    };
    // A stretch of buffered bytes as commit() writes it: a piece of one extent, cut at the starting
    // length.
    struct Piece {
        std::int64_t offset;
        std::span<const std::uint8_t> bytes;
        std::uint64_t stamp;
    };
    // Pieces that commit() writes out together: [first, last) of its pieces, spanning [lo, hi),
    // changed last at `stamp`.
    struct Run {
        std::int64_t lo;
        std::int64_t hi;
        std::size_t first;
        std::size_t last;
        std::uint64_t stamp;
    };
    void keepOld(std::int64_t offset, std::int64_t end);
    // Bytes the medium holds, from its view when it has one (the file lock is held).
    void readMedium(std::int64_t offset, std::span<std::uint8_t> out);
    // The pieces (in file order) grouped into runs: pieces on the same side of the starting length
    // no more than kRunGap apart, each run at most kRunSize long.
    std::vector<Run> makeRuns(const std::vector<Piece>& pieces) const;
    // One run: its old bytes kept, the pieces laid over the bytes between them, one write read
    // back.
    void writeRun(const Run& run, const std::vector<Piece>& pieces);
    // Buffers a write; `next` is the first extent that starts after `offset`.
    void put(std::int64_t offset, std::span<const std::uint8_t> data, std::map<std::int64_t, Extent>::iterator next);
    void streamTail();
    // One write to the medium, read back and repeated as verification asks.
    void writeOut(std::int64_t offset, std::span<const std::uint8_t> bytes);

    static constexpr std::int64_t kStreamSize = std::int64_t(1) << 18;   // 256 KiB: still in the processor's cache when written
    static constexpr std::int64_t kPage = 4096;
    // Writes into the old file up to this size join their page (a flag, a link, a count, a few
    // changed bytes of a record image); a larger write stays an extent of its own, so it reads no
    // page around it.
    static constexpr std::int64_t kJoinedWrite = 64;
    // commit() writes buffered pieces this close together as one run, the bytes between them
    // rewritten as they are: a write and its read-back cost more than copying a page between.
    static constexpr std::int64_t kRunGap = kPage;
    static constexpr std::int64_t kRunSize = std::int64_t(1) << 20;

    Medium& m_medium;
    int m_verifyAttempts = 0;
    Bytes m_readBack;              // verification's copy of what reached the medium
    std::int64_t m_startLength;    // the medium's length when the batch began
    std::int64_t m_mediumLength;   // the medium's length now
    std::int64_t m_length;         // the length with the buffered writes
    std::map<std::int64_t, Extent> m_extents;
    std::uint64_t m_stamp = 0;
    std::size_t m_pending = 0;
    std::vector<std::pair<std::int64_t, Bytes>> m_undo;
    Block m_spare;                 // the memory of the last extent written out early
    Bytes m_page;                  // a page read back for a small write
    Bytes m_run;                   // commit()'s run of several pieces
    bool m_streamFailed = false;   // an early write failed: the medium may hold stray bytes past m_mediumLength
};

} // namespace tome
