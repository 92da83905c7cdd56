// WriteBehindBuffer: batch writes held in memory. See WriteBehindBuffer.h.
#include "storage/WriteBehindBuffer.h"

#include "storage/Error.h"
#include "storage/Medium.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tome {

WriteBehindBuffer::Block::Block(Block&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)), m_capacity(std::exchange(other.m_capacity, 0))
{
}

WriteBehindBuffer::Block& WriteBehindBuffer::Block::operator=(Block&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

WriteBehindBuffer::Block::~Block()
{
    std::free(m_data);
}

void WriteBehindBuffer::Block::resize(std::size_t size)
{
    if (size > m_capacity) {
        // The first allocation is exact (most extents never grow: a record, a blob); one that grows
        // grows geometrically.
        const std::size_t capacity = m_capacity == 0 ? size : std::max({size, m_capacity + m_capacity / 2, std::size_t(4096)});
        void* grown = std::realloc(m_data, capacity);
        if (!grown)
            throw std::bad_alloc();
        m_data = static_cast<std::uint8_t*>(grown);
        m_capacity = capacity;
    }
    m_size = size;
}

WriteBehindBuffer::WriteBehindBuffer(Medium& medium, int verifyAttempts)
    : m_medium(medium), m_verifyAttempts(verifyAttempts), m_startLength(medium.size()), m_mediumLength(m_startLength),
      m_length(m_startLength)
{
}

void writeVerified(Medium& medium, std::int64_t offset, std::span<const std::uint8_t> bytes, int verifyAttempts,
                   Bytes& readBack)
{
    for (int attempt = 1;; ++attempt) {
        medium.write(offset, bytes);
        if (verifyAttempts <= 0)
            return;
        bool same = false;
        try {
            // Read back through the medium's view when it shows the bytes (it shows every write at
            // once, and the file lock is held), else with a read call.
            const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
            if (const std::uint8_t* view = medium.view(); view && end <= medium.size()) {
                same = std::memcmp(view + offset, bytes.data(), bytes.size()) == 0;
            } else {
                readBack.resize(bytes.size());
                medium.read(offset, readBack);
                same = std::equal(bytes.begin(), bytes.end(), readBack.begin());
            }
        } catch (const Error&) {
            same = false;
        }
        if (same)
            return;
        if (attempt >= verifyAttempts)
            throw Error("Write verification failed on file '" + medium.name() + "'");
    }
}

void WriteBehindBuffer::writeOut(std::int64_t offset, std::span<const std::uint8_t> bytes)
{
    writeVerified(m_medium, offset, bytes, m_verifyAttempts, m_readBack);
}

void WriteBehindBuffer::write(std::int64_t offset, std::span<const std::uint8_t> data)
{
    if (data.empty())
        return;
    const std::int64_t end = offset + static_cast<std::int64_t>(data.size());
    const auto next = m_extents.upper_bound(offset);
    if (next != m_extents.begin()) {
        const auto it = std::prev(next);
        if (it->first + static_cast<std::int64_t>(it->second.bytes.size()) >= end) {
            // Inside one extent (the usual small write): an overwrite in place.
            std::memcpy(it->second.bytes.data() + (offset - it->first), data.data(), data.size());
            it->second.stamp = ++m_stamp;
            return;
        }
    }
    if (end <= m_mediumLength && end - offset < (offset >= m_startLength ? kPage : kJoinedWrite)) {
        // A small write into bytes the medium holds (the old file's, or this batch's written out
        // already): buffered with the rest of their page, so that the scattered small writes of
        // many operations (a deleted flag, an index link, a header) join into a few page-sized
        // writes at the end. The bytes read from the old file write out unchanged.
        const std::int64_t lo = offset / kPage * kPage;
        const std::int64_t hi = std::min((end + kPage - 1) / kPage * kPage, m_mediumLength);
        m_page.resize(static_cast<std::size_t>(hi - lo));
        read(lo, m_page);
        std::memcpy(m_page.data() + (offset - lo), data.data(), data.size());
        put(lo, m_page, m_extents.upper_bound(lo));
        return;
    }
    put(offset, data, next);
    streamTail();
}

void WriteBehindBuffer::streamTail()
{
    if (m_streamFailed || m_extents.empty())
        return;
    const auto last = std::prev(m_extents.end());
    Block& bytes = last->second.bytes;
    const std::int64_t end = last->first + static_cast<std::int64_t>(bytes.size());
    // Only new bytes go out early; an extent that begins in the old file keeps that part.
    const std::int64_t from = std::max(last->first, m_startLength);
    if (end - from < kStreamSize)
        return;
    try {
        writeOut(from, std::span<const std::uint8_t>(bytes.data() + (from - last->first), static_cast<std::size_t>(end - from)));
    } catch (...) {
        m_streamFailed = true;   // they stay buffered: commit() writes them again
        return;
    }
    m_mediumLength = std::max(m_mediumLength, end);
    m_pending -= static_cast<std::size_t>(end - from);
    if (from > last->first) {
        bytes.resize(static_cast<std::size_t>(from - last->first));
    } else {
        m_spare = std::move(bytes);
        m_extents.erase(last);
    }
}

void WriteBehindBuffer::put(std::int64_t offset, std::span<const std::uint8_t> data, std::map<std::int64_t, Extent>::iterator first)
{
    const std::int64_t end = offset + static_cast<std::int64_t>(data.size());
    ++m_stamp;
    m_length = std::max(m_length, end);

    // The extents the write touches or joins: from the last one starting at or before `offset` (when
    // it reaches `offset`) to the last one starting at or before `end`. `first` comes in as the
    // first extent starting after `offset`.
    if (first != m_extents.begin()) {
        auto prev = std::prev(first);
        if (prev->first + static_cast<std::int64_t>(prev->second.bytes.size()) >= offset)
            first = prev;
    }
    if (first != m_extents.end() && first->first <= offset && first->first + static_cast<std::int64_t>(first->second.bytes.size()) >= end) {
        // Inside one extent: an overwrite in place.
        std::memcpy(first->second.bytes.data() + (offset - first->first), data.data(), data.size());
        first->second.stamp = m_stamp;
        return;
    }
    auto last = first;
    std::int64_t hi = end;
    while (last != m_extents.end() && last->first <= end) {
        hi = std::max(hi, last->first + static_cast<std::int64_t>(last->second.bytes.size()));
        ++last;
    }
    if (first != m_extents.end() && first != last && first->first <= offset) {
        // Grows the extent that starts at or before the write (an append behind it keeps its bytes
        // and lets the vector grow geometrically).
        Extent& grown = first->second;
        const std::int64_t lo = first->first;
        const std::size_t oldSize = grown.bytes.size();
        grown.bytes.resize(static_cast<std::size_t>(hi - lo));
        m_pending += grown.bytes.size() - oldSize;
        for (auto it = std::next(first); it != last; ++it) {
            std::memcpy(grown.bytes.data() + (it->first - lo), it->second.bytes.data(), it->second.bytes.size());
            m_pending -= it->second.bytes.size();
        }
        std::memcpy(grown.bytes.data() + (offset - lo), data.data(), data.size());
        grown.stamp = m_stamp;
        m_extents.erase(std::next(first), last);
        return;
    }
    // A new extent starting at `offset`, taking in the extents it reaches; at the end of the file
    // in the memory of the extent written out last.
    Extent joined;
    if (offset >= m_mediumLength)
        joined.bytes = std::move(m_spare);
    joined.bytes.resize(static_cast<std::size_t>(hi - offset));   // every byte is written below
    joined.stamp = m_stamp;
    for (auto it = first; it != last; ++it) {
        std::memcpy(joined.bytes.data() + (it->first - offset), it->second.bytes.data(), it->second.bytes.size());
        m_pending -= it->second.bytes.size();
    }
    std::memcpy(joined.bytes.data(), data.data(), data.size());
    m_pending += joined.bytes.size();
    m_extents.erase(first, last);
    m_extents.emplace(offset, std::move(joined));
}

bool WriteBehindBuffer::laysOver(std::int64_t offset, std::int64_t size) const
{
    const std::int64_t end = offset + size;
    if (end > m_mediumLength)
        return true;
    // The extent starting before `end` last is the only one that can reach into the range (they are
    // disjoint and sorted).
    auto it = m_extents.lower_bound(end);
    if (it == m_extents.begin())
        return false;
    --it;
    return it->first + static_cast<std::int64_t>(it->second.bytes.size()) > offset;
}

void WriteBehindBuffer::read(std::int64_t offset, std::span<std::uint8_t> out)
{
    if (out.empty())
        return;
    const std::int64_t end = offset + static_cast<std::int64_t>(out.size());
    auto it = m_extents.upper_bound(offset);
    if (it != m_extents.begin()) {
        auto prev = std::prev(it);
        const std::int64_t prevEnd = prev->first + static_cast<std::int64_t>(prev->second.bytes.size());
        if (prevEnd >= end) {
            std::memcpy(out.data(), prev->second.bytes.data() + (offset - prev->first), out.size());
            return;
        }
        if (prevEnd > offset)
            it = prev;
    }
    const std::int64_t mediumEnd = std::min(end, m_mediumLength);
    if (offset < mediumEnd)
        readMedium(offset, out.first(static_cast<std::size_t>(mediumEnd - offset)));
    if (mediumEnd < end) {
        const std::int64_t gap = std::max(offset, mediumEnd);
        std::memset(out.data() + (gap - offset), 0, static_cast<std::size_t>(end - gap));
    }
    for (; it != m_extents.end() && it->first < end; ++it) {
        const std::int64_t lo = std::max(offset, it->first);
        const std::int64_t hi = std::min(end, it->first + static_cast<std::int64_t>(it->second.bytes.size()));
        if (lo < hi)
            std::memcpy(out.data() + (lo - offset), it->second.bytes.data() + (lo - it->first), static_cast<std::size_t>(hi - lo));
    }
}

void WriteBehindBuffer::truncate(std::int64_t size)
{
    auto it = m_extents.lower_bound(size);
    for (auto cut = it; cut != m_extents.end(); ++cut)
        m_pending -= cut->second.bytes.size();
    m_extents.erase(it, m_extents.end());
    if (!m_extents.empty()) {
        Extent& lastExtent = std::prev(m_extents.end())->second;
        const std::int64_t lastStart = std::prev(m_extents.end())->first;
        if (lastStart + static_cast<std::int64_t>(lastExtent.bytes.size()) > size) {
            m_pending -= lastExtent.bytes.size() - static_cast<std::size_t>(size - lastStart);
            lastExtent.bytes.resize(static_cast<std::size_t>(size - lastStart));
        }
    }
    if (size < m_mediumLength) {
        keepOld(size, std::min(m_mediumLength, m_startLength));
        m_medium.truncate(size);
        m_mediumLength = size;
    }
    m_length = size;
}

void WriteBehindBuffer::keepOld(std::int64_t offset, std::int64_t end)
{
    if (offset >= end)
        return;
    Bytes old(static_cast<std::size_t>(end - offset));
    readMedium(offset, old);
    m_undo.emplace_back(offset, std::move(old));
}

void WriteBehindBuffer::readMedium(std::int64_t offset, std::span<std::uint8_t> out)
{
    // The file lock is held throughout a batch, so the medium's view may be read below its length.
    const std::int64_t end = offset + static_cast<std::int64_t>(out.size());
    if (const std::uint8_t* view = m_medium.view(); view && end <= m_medium.size()) {
        std::memcpy(out.data(), view + offset, out.size());
        return;
    }
    m_medium.read(offset, out);
}

void WriteBehindBuffer::commit(bool sync)
{
    std::map<std::int64_t, Extent> extents;
    extents.swap(m_extents);
    m_pending = 0;
    m_spare = Block();
    if (m_streamFailed) {
        // A failed early write may have left bytes past what the medium is known to hold.
        m_medium.truncate(m_mediumLength);
        m_streamFailed = false;
    }

    // The buffered bytes in file order, cut at the starting length: the new bytes and the changed
    // bytes of the old file make runs of their own.
    std::vector<Piece> pieces;
    pieces.reserve(extents.size() + 1);
    for (const auto& [offset, extent] : extents) {
        const std::int64_t end = offset + static_cast<std::int64_t>(extent.bytes.size());
        const std::int64_t split = std::clamp(m_startLength, offset, end);
        if (split > offset)
            pieces.push_back({offset, std::span<const std::uint8_t>(extent.bytes.data(), static_cast<std::size_t>(split - offset)), extent.stamp});
        if (end > split)
            pieces.push_back({split, std::span<const std::uint8_t>(extent.bytes.data() + (split - offset), static_cast<std::size_t>(end - split)), extent.stamp});
    }
    std::vector<Run> runs = makeRuns(pieces);
    // New bytes first, in file order (nothing in the old file points at them yet); then the runs of
    // the old file in the order of their last change.
    const auto firstNew = std::stable_partition(runs.begin(), runs.end(), [this](const Run& r) { return r.lo >= m_startLength; });
    std::stable_sort(firstNew, runs.end(), [](const Run& a, const Run& b) { return a.stamp < b.stamp; });
    for (const Run& run : runs)
        writeRun(run, pieces);
    if (m_mediumLength < m_length) {
        m_medium.truncate(m_length);
        m_mediumLength = m_length;
    }
    if (sync)
        m_medium.flush();
}

std::vector<WriteBehindBuffer::Run> WriteBehindBuffer::makeRuns(const std::vector<Piece>& pieces) const
{
    std::vector<Run> runs;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const std::int64_t end = p.offset + static_cast<std::int64_t>(p.bytes.size());
        if (!runs.empty()) {
            Run& run = runs.back();
            // A run never crosses the starting length: its two sides are written at different times.
            const bool sameSide = (run.lo < m_startLength) == (p.offset < m_startLength);
            if (sameSide && p.offset - run.hi <= kRunGap && end - run.lo <= kRunSize) {
                run.hi = end;
                run.last = i + 1;
                run.stamp = std::max(run.stamp, p.stamp);
                continue;
            }
        }
        runs.push_back({p.offset, end, i, i + 1, p.stamp});
    }
    return runs;
}

void WriteBehindBuffer::writeRun(const Run& run, const std::vector<Piece>& pieces)
{
    const auto size = static_cast<std::size_t>(run.hi - run.lo);
    if (run.last - run.first == 1) {
        // One piece: written as it is.
        if (run.lo < m_startLength)
            keepOld(run.lo, std::min(run.hi, m_mediumLength));
        writeOut(run.lo, pieces[run.first].bytes);
        m_mediumLength = std::max(m_mediumLength, run.hi);
        return;
    }
    // Several: the bytes between them are the medium's (zeros past its end), read once with the run.
    m_run.resize(size);
    const std::int64_t held = std::clamp(m_mediumLength, run.lo, run.hi);
    if (held > run.lo) {
        const std::span<std::uint8_t> old(m_run.data(), static_cast<std::size_t>(held - run.lo));
        readMedium(run.lo, old);
        if (run.lo < m_startLength)
            m_undo.emplace_back(run.lo, Bytes(old.begin(), old.end()));
    }
    std::memset(m_run.data() + (held - run.lo), 0, static_cast<std::size_t>(run.hi - held));
    for (std::size_t i = run.first; i < run.last; ++i)
        std::memcpy(m_run.data() + (pieces[i].offset - run.lo), pieces[i].bytes.data(), pieces[i].bytes.size());
    writeOut(run.lo, m_run);
    m_mediumLength = std::max(m_mediumLength, run.hi);
}

void WriteBehindBuffer::restore()
{
    m_extents.clear();
    m_pending = 0;
    m_spare = Block();
    m_streamFailed = false;
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
        writeOut(it->first, it->second);
    m_undo.clear();
    if (m_medium.size() != m_startLength)
        m_medium.truncate(m_startLength);
    m_mediumLength = m_length = m_startLength;
}

} // namespace tome
