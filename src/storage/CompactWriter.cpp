// CompactWriter: the compacted copy of a database, written front to back. See CompactWriter.h.
//
// Invariants:
//   1. m_outStart + m_out.size() is the length of the new file so far; everything before m_outStart
//      has been handed to m_output, which writes it to the target medium (and the copy) in order.
//   2. Every source range is checked against the source length before it is used, and every chain
//      is walked at most as many steps as the record-tab count allows.
//   3. Record numbers in the new file are positions in the default order; the old numbers are only
//      used to find the bytes.
//   4. A table is written strictly in order: every offset it contains is computed from the record
//      sizes found by the first pass before the bytes that hold it are written. The only bytes
//      written twice are those of the table directory, in the file's first 4 KiB.
#include "storage/CompactWriter.h"

#include "storage/ByteWriter.h"
#include "storage/DBFileIO.h"
#include "storage/DiskMedium.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/FileTag.h"
#include "storage/Medium.h"
#include "storage/NameText.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <numeric>
#include <thread>
#include <stdexcept>

namespace tome {

namespace {

constexpr std::size_t kOutChunk = 4u << 20;      // written to the target in pieces of this size
constexpr std::size_t kWindowSize = 1u << 20;    // source bytes read at a time without a map
constexpr std::int64_t kReleaseStep = 1 << 20;   // source bytes let go of at a time
constexpr std::int64_t kLargestStep = 4 << 20;   // a farther move between two reads is a jump

// getInt32/putInt32 (little-endian), inlined here for the loops over every record.
inline std::int32_t getInt(const std::uint8_t* at)
{
    return static_cast<std::int32_t>(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16
                                     | std::uint32_t(at[3]) << 24);
}

inline void putInt(std::uint8_t* at, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
    at[2] = static_cast<std::uint8_t>(v >> 16);
    at[3] = static_cast<std::uint8_t>(v >> 24);
}

// A file offset as stored: offsets past the 2 GiB limit never reach the file (writing them fails
// first), so clamping only keeps the arithmetic defined.
std::int32_t offset32(std::int64_t offset)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(offset, INT32_MAX));
}

} // namespace

// The helper thread that writes the new file: buffers handed over in order, recycled once written.
// At most kBuffers exist; the producer waits for one when all are queued. The thread never reads
// the source, so releasing its pages behind the copying pass cannot touch what it writes.
class CompactWriter::Output {
public:
    Output(Medium& target, Medium* copy) : m_target(target), m_copy(copy) { m_thread = std::thread([this] { run(); }); }
    ~Output()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_queue.clear();   // not wanted any more
        }
        m_work.notify_one();
        m_thread.join();
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void push(std::int64_t offset, std::vector<std::uint8_t>&& bytes)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_error)
                std::rethrow_exception(m_error);
            m_queue.push_back({offset, std::move(bytes)});
        }
        m_work.notify_one();
    }

    // An empty buffer for the next bytes; raises the error of a failed write.
    std::vector<std::uint8_t> buffer()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_error || !m_free.empty() || m_buffers < kBuffers; });
        if (m_error)
            std::rethrow_exception(m_error);
        std::vector<std::uint8_t> out;
        if (!m_free.empty()) {
            out = std::move(m_free.back());
            m_free.pop_back();
        } else {
            ++m_buffers;
            out.reserve(kOutChunk + kWindowSize);
        }
        return out;
    }

    // Waits until everything handed over is written; raises the error of a failed write.
    void finish()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_error || (m_queue.empty() && !m_busy); });
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    static constexpr int kBuffers = 3;

    struct Piece {
        std::int64_t offset;
        std::vector<std::uint8_t> bytes;
    };

    void run()
    {
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                piece = std::move(m_queue.front());
                m_queue.pop_front();
                m_busy = true;
            }
            std::exception_ptr error;
            try {
                m_target.write(piece.offset, piece.bytes);
                if (m_copy)
                    m_copy->write(piece.offset, piece.bytes);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(m_mutex);
                m_busy = false;
                if (error && !m_error) {
                    m_error = error;
                    m_queue.clear();
                }
                piece.bytes.clear();
                m_free.push_back(std::move(piece.bytes));
            }
            m_done.notify_all();
        }
    }

    Medium& m_target;
    Medium* m_copy;
    std::mutex m_mutex;
    std::condition_variable m_work;   // a piece was queued, or stop
    std::condition_variable m_done;   // a piece was written
    std::deque<Piece> m_queue;
    std::vector<std::vector<std::uint8_t>> m_free;
    int m_buffers = 0;
    bool m_busy = false;
    bool m_stopping = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

CompactWriter::CompactWriter(DBFileIO& source, Medium& target, Progress progress, Medium* copy)
    : m_source(source), m_target(target), m_copy(copy), m_progress(std::move(progress))
{
}

CompactWriter::~CompactWriter()
{
    m_output.reset();   // its thread is done with every buffer before anything else goes
}

// --- Output --------------------------------------------------------------------------------------

void CompactWriter::put(std::span<const std::uint8_t> bytes)
{
    if (length() + static_cast<std::int64_t>(bytes.size()) > format::kMaxFileSize)
        throw Error("Database file '" + m_target.name() + "' cannot grow beyond 2 GiB");
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    if (m_out.size() >= kOutChunk)
        flushOut();
}

void CompactWriter::putZeros(std::size_t count)
{
    if (length() + static_cast<std::int64_t>(count) > format::kMaxFileSize)
        throw Error("Database file '" + m_target.name() + "' cannot grow beyond 2 GiB");
    m_out.resize(m_out.size() + count, 0);
    if (m_out.size() >= kOutChunk)
        flushOut();
}

void CompactWriter::patch(std::int64_t offset, std::span<const std::uint8_t> bytes)
{
    // The part before the buffer is on the medium already; the rest is still in the buffer.
    std::size_t done = 0;
    if (offset < m_outStart) {
        m_output->finish();   // the bytes rewritten must be on the medium first
        done = static_cast<std::size_t>(std::min<std::int64_t>(m_outStart - offset, static_cast<std::int64_t>(bytes.size())));
        writeOut(offset, bytes.first(done));
    }
    if (done < bytes.size()) {
        const auto at = static_cast<std::size_t>(offset + static_cast<std::int64_t>(done) - m_outStart);
        std::memcpy(m_out.data() + at, bytes.data() + done, bytes.size() - done);
    }
}

void CompactWriter::flushOut()
{
    if (m_out.empty())
        return;
    const auto size = static_cast<std::int64_t>(m_out.size());
    m_output->push(m_outStart, std::move(m_out));
    m_outStart += size;
    m_out = m_output->buffer();
}

void CompactWriter::writeOut(std::int64_t offset, std::span<const std::uint8_t> bytes)
{
    m_target.write(offset, bytes);
    if (m_copy)
        m_copy->write(offset, bytes);
}

// --- Input ---------------------------------------------------------------------------------------

std::span<const std::uint8_t> CompactWriter::fetch(std::int64_t offset, std::size_t size)
{
    if (offset < 0 || offset > m_sourceLength - static_cast<std::int64_t>(size))
        m_source.damaged();
    if (size == 0)
        return {};
    if (m_releaseBehind)
        releaseBehind(offset);
    if (m_map)
        return m_map->bytes().subspan(static_cast<std::size_t>(offset), size);
    const std::int64_t windowEnd = m_windowStart + static_cast<std::int64_t>(m_window.size());
    if (offset >= m_windowStart && offset + static_cast<std::int64_t>(size) <= windowEnd)
        return {m_window.data() + (offset - m_windowStart), size};
    if (size > kWindowSize / 2) {
        m_large.resize(size);
        m_source.read(offset, m_large);
        return m_large;
    }
    const std::int64_t start = offset & ~std::int64_t(4095);
    const auto length = static_cast<std::size_t>(std::min<std::int64_t>(kWindowSize, m_sourceLength - start));
    m_window.resize(length);
    m_source.read(start, m_window);
    m_windowStart = start;
    return {m_window.data() + (offset - start), size};
}

// The copying pass reads the records in the order it writes them, which in a compacted source is
// the file's order: when it has moved on steadily a step past what it released last, the pages in
// between are not read again and are let go. A jump (back, or far ahead to a record that was
// changed and so moved to the end) releases nothing: the pass starts counting again from there,
// and what it jumped over, maybe other tables still to be copied, stays cached.
void CompactWriter::releaseBehind(std::int64_t offset)
{
    const std::int64_t page = offset & ~std::int64_t(4095);
    const bool steady = offset >= m_lastFetch && offset - m_lastFetch <= kLargestStep;
    m_lastFetch = offset;
    if (!steady || page < m_releasedTo) {
        m_releasedTo = page;
        return;
    }
    if (page - m_releasedTo < kReleaseStep)
        return;
    if (m_map)
        m_map->release(m_releasedTo, page - m_releasedTo);
    else
        m_source.releaseCache(m_releasedTo, page - m_releasedTo);
    m_releasedTo = page;
}

// --- Values --------------------------------------------------------------------------------------

std::int32_t CompactWriter::readAutoInc(const std::uint8_t* slot, bool encrypted)
{
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), slot, 4);
    if (encrypted) {
        std::lock_guard lock(m_source.pipelineMutex());
        m_source.encryptMgr().decodeBuffer(bytes);
    }
    return getInt(bytes.data());
}

void CompactWriter::storeAutoInc(std::uint8_t* slot, std::int32_t value, bool encrypted)
{
    std::array<std::uint8_t, 4> bytes{};
    putInt(bytes.data(), value);
    if (encrypted) {
        std::lock_guard lock(m_source.pipelineMutex());
        m_source.encryptMgr().encodeBuffer(bytes);
    }
    std::memcpy(slot, bytes.data(), 4);
}

// --- Tables --------------------------------------------------------------------------------------

std::vector<IndexEntry> CompactWriter::newIndexes(const TableHeader& old) const
{
    std::vector<IndexEntry> out;
    const int autoInc = old.autoIncField();
    if (autoInc >= 0) {
        IndexEntry primary;
        primary.name = old.fields[static_cast<std::size_t>(autoInc)].name;
        primary.options = format::kIndexPrimary;
        primary.setKeyFields({autoInc});
        out.push_back(primary);
    }
    for (const IndexEntry& e : old.indexes) {
        const std::vector<int> keys = e.keyFields();
        if (autoInc >= 0 && !keys.empty() && keys.front() == autoInc)
            continue;
        // The same checks a new index of the table would meet.
        if (out.size() >= static_cast<std::size_t>(format::kMaxIndexes))
            throw Error("Too many indexes");
        for (const IndexEntry& have : out) {
            if (sameName(have.name, e.name))
                throw Error("Duplicate index name '" + e.name + "'");
            if (have.primary() && e.primary())
                throw Error("Duplicate primary index");
        }
        IndexEntry copy;
        copy.name = e.name;
        copy.options = e.options;
        copy.setKeyFields(keys);
        out.push_back(copy);
    }
    return out;
}

std::vector<std::int32_t> CompactWriter::walkIndex(const TableHeader& old, const IndexEntry& index,
                                                   const std::vector<std::uint8_t>& deleted)
{
    const std::int32_t count = old.recordTabCount;
    std::vector<std::int32_t> order;
    if (count == 0)
        return order;

    // The next numbers of every item, block by block along the chain. Each item holds its own
    // record number (else the block is not this index's tab). Items past the count belong to an
    // append that never committed: a link to one is followed past it, as loading the table does;
    // they lie in the last block or, when the count fills it, in the block it names next.
    const std::int64_t blocks = (std::int64_t(count) + format::kItemsPerBlock - 1) / format::kItemsPerBlock;
    std::int64_t readable = blocks * format::kItemsPerBlock;
    std::vector<std::int32_t> next(static_cast<std::size_t>(readable), -1);
    std::int64_t block = index.tabOffset;
    for (std::int64_t b = 0; b <= blocks; ++b) {
        if (b == blocks) {
            if (count % format::kItemsPerBlock != 0 || block < format::kFrontSize
                || block > m_sourceLength - format::kIndexTabBlockSize)
                break;
            readable += format::kItemsPerBlock;
            next.resize(static_cast<std::size_t>(readable), -1);
        } else if (block < format::kFrontSize) {
            m_source.damaged();
        }
        const auto bytes = fetch(block, format::kIndexTabBlockSize);
        const std::int32_t following = getInt(bytes.data());
        for (std::int32_t i = 0; i < format::kItemsPerBlock; ++i) {
            const std::uint8_t* item = bytes.data() + 4 + i * format::kIndexTabItemSize;
            const std::int64_t number = b * format::kItemsPerBlock + i;
            const std::int32_t n = getInt(item + 4);
            if (getInt(item) != number) {
                if (number < count || getInt(item) != 0 || n != 0)
                    m_source.damaged();
                continue;   // a slot never written
            }
            if (n < -1 || n >= readable)
                m_source.damaged();
            next[static_cast<std::size_t>(number)] = n;
        }
        block = following;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t n = next[static_cast<std::size_t>(i)];
        for (std::int64_t steps = readable; n >= count && steps > 0; --steps)
            n = next[static_cast<std::size_t>(n)];
        next[static_cast<std::size_t>(i)] = n >= count ? -1 : n;
    }
    next.resize(static_cast<std::size_t>(count));

    std::vector<std::uint8_t> seen(static_cast<std::size_t>(count), 0);
    std::int32_t r = index.head;
    for (std::int32_t steps = 0; r != -1 && steps < count; ++steps) {
        if (r < 0 || r >= count || seen[static_cast<std::size_t>(r)])
            m_source.damaged();
        seen[static_cast<std::size_t>(r)] = 1;
        if (!deleted[static_cast<std::size_t>(r)])
            order.push_back(r);
        r = next[static_cast<std::size_t>(r)];
    }
    // Every record is linked into every index; a live record the chain missed means damage.
    for (std::int32_t i = 0; i < count; ++i) {
        if (!seen[static_cast<std::size_t>(i)] && !deleted[static_cast<std::size_t>(i)])
            m_source.damaged();
    }
    return order;
}

// One table's copy, in its steps: read the old record tab, number the live records in the default
// order, measure each record with its blobs (first pass), order the new indexes, write the header,
// then copy the records block by block (second pass). The plan carries what the steps hand on.
struct CompactWriter::TablePlan {
    TableHeader old;
    std::int32_t count = 0;                 // old records, deleted ones included
    int recordSize = 0;
    bool encrypted = false;
    std::vector<std::int32_t> body;         // per old record: body offset
    std::vector<std::uint8_t> deleted;      // per old record
    std::vector<std::int32_t> order;        // per new record: its old number
    std::int32_t n = 0;                     // new records
    std::vector<std::int32_t> newNumber;    // per old record: its new number, -1 when dropped
    std::vector<int> blobSlots;             // offsets of the blob fields' slots in a record
    int autoInc = -1;
    int autoIncOffset = 0;
    bool autoIncEncrypted = false;
    std::vector<std::int32_t> autoValue;    // per new record
    std::vector<std::uint8_t> autoAssigned; // per new record: the stored 0 was numbered
    std::int32_t counter = 0;
    std::vector<std::int64_t> span;         // per new record: bytes with its blob areas (when any)
    TableHeader header;                     // the new header
    std::vector<std::vector<std::int32_t>> nextOf;   // per new index: next record per record
    std::int64_t headerOffset = 0;
    std::int64_t indexTabs = 0;             // bytes of one block's index-tab blocks
    std::int64_t recordTabAt = 0;           // the first record-tab block

    std::int64_t spanOf(std::int32_t i) const { return span.empty() ? recordSize : span[static_cast<std::size_t>(i)]; }
    std::int64_t firstIndexTabOf(std::int64_t blockAt, std::int32_t firstRecord) const
    {
        return blockAt + format::kRecordTabBlockSize + spanOf(firstRecord);
    }
};

// The second pass's buffers, made once per table.
struct CompactWriter::CopyBuffers {
    struct Blob {
        std::int32_t offset;
        std::int32_t size;
    };
    explicit CopyBuffers(const TablePlan& plan)
        : image(static_cast<std::size_t>(plan.recordSize)), blobs(plan.blobSlots.size())
    {
    }
    std::vector<std::uint8_t> recordTab = std::vector<std::uint8_t>(format::kRecordTabBlockSize);
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> indexBlock = std::vector<std::uint8_t>(format::kIndexTabBlockSize);
    std::vector<std::int64_t> bodyAt = std::vector<std::int64_t>(format::kItemsPerBlock);
    std::vector<Blob> blobs;
};

std::int32_t CompactWriter::writeTable(int table)
{
    TablePlan plan;
    plan.old = m_source.readTableHeader(table);
    plan.count = plan.old.recordTabCount;
    plan.recordSize = plan.old.recordSize();
    plan.encrypted = m_source.options().encrypted;

    readOldRecordTab(plan);
    numberInDefaultOrder(plan);
    measureRecords(plan);
    orderNewIndexes(plan);
    writeNewHeader(plan);
    copyRecords(table, plan);
    return static_cast<std::int32_t>(plan.headerOffset);
}

// Old record tab: body offsets and deleted flags.
void CompactWriter::readOldRecordTab(TablePlan& plan)
{
    const std::int32_t count = plan.count;
    plan.body.resize(static_cast<std::size_t>(count));
    plan.deleted.resize(static_cast<std::size_t>(count));
    std::int64_t block = plan.old.recordTabOffset;
    for (std::int32_t first = 0; first < count; first += format::kItemsPerBlock) {
        if (block < format::kFrontSize)
            m_source.damaged();
        const auto bytes = fetch(block, format::kRecordTabBlockSize);
        const std::int32_t following = getInt(bytes.data());
        const std::int32_t items = std::min(format::kItemsPerBlock, count - first);
        for (std::int32_t i = 0; i < items; ++i) {
            const std::uint8_t* item = bytes.data() + 4 + i * format::kRecordTabItemSize;
            plan.body[static_cast<std::size_t>(first + i)] = getInt(item);
            plan.deleted[static_cast<std::size_t>(first + i)] = item[4] != 0 ? 1 : 0;
        }
        block = following;
    }
}

// The default order of the old table gives the new record numbers.
void CompactWriter::numberInDefaultOrder(TablePlan& plan)
{
    const TableHeader& old = plan.old;
    const auto primary = std::find_if(old.indexes.begin(), old.indexes.end(), [](const IndexEntry& e) { return e.primary(); });
    if (primary != old.indexes.end()) {
        plan.order = walkIndex(old, *primary, plan.deleted);
    } else {
        for (std::int32_t r = 0; r < plan.count; ++r) {
            if (!plan.deleted[static_cast<std::size_t>(r)])
                plan.order.push_back(r);
        }
    }
    plan.n = static_cast<std::int32_t>(plan.order.size());
    plan.newNumber.assign(static_cast<std::size_t>(plan.count), -1);
    for (std::int32_t i = 0; i < plan.n; ++i)
        plan.newNumber[static_cast<std::size_t>(plan.order[static_cast<std::size_t>(i)])] = i;
}

// The old body of new record i.
std::int32_t CompactWriter::oldBodyOf(const TablePlan& plan, std::int32_t i) const
{
    const std::int32_t at = plan.body[static_cast<std::size_t>(plan.order[static_cast<std::size_t>(i)])];
    if (at < format::kFrontSize)
        m_source.damaged();
    return at;
}

// First pass, in new order: the auto-increment values, with a stored 0 numbered as an append
// would number it, and the bytes each record takes with its blob areas.
void CompactWriter::measureRecords(TablePlan& plan)
{
    const TableHeader& old = plan.old;
    for (std::size_t f = 0; f < old.fields.size(); ++f) {
        if (isBlobType(old.fields[f].type))
            plan.blobSlots.push_back(old.fieldOffset(static_cast<int>(f)));
    }
    const std::int32_t n = plan.n;
    const int autoInc = plan.autoInc = old.autoIncField();
    plan.autoIncOffset = autoInc >= 0 ? old.fieldOffset(autoInc) : 0;
    plan.autoIncEncrypted = autoInc >= 0 && plan.encrypted && old.fields[static_cast<std::size_t>(autoInc)].processed();
    if (autoInc >= 0) {
        plan.autoValue.resize(static_cast<std::size_t>(n));
        plan.autoAssigned.resize(static_cast<std::size_t>(n));
    }
    if (!plan.blobSlots.empty())
        plan.span.resize(static_cast<std::size_t>(n));
    if (autoInc < 0 && plan.blobSlots.empty())
        return;
    std::int32_t& counter = plan.counter;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t at = oldBodyOf(plan, i);
        if (autoInc >= 0) {
            std::int32_t v = readAutoInc(fetch(std::int64_t(at) + plan.autoIncOffset, 4).data(), plan.autoIncEncrypted);
            if (v == 0 && counter < INT32_MAX) {
                v = ++counter;
                plan.autoAssigned[static_cast<std::size_t>(i)] = 1;
            } else if (v > counter) {
                counter = v;
            }
            plan.autoValue[static_cast<std::size_t>(i)] = v;
        }
        if (!plan.blobSlots.empty()) {
            std::int64_t bytes = plan.recordSize;
            for (const int slot : plan.blobSlots) {
                const auto h = fetch(std::int64_t(at) + slot, 12);
                const std::int32_t offset = getInt(h.data());
                const std::int32_t size = getInt(h.data() + 4);
                if (size < 0 || (size > 0 && (offset < format::kFrontSize || size > getInt(h.data() + 8)
                                              || offset > m_sourceLength - size)))
                    m_source.damaged();
                bytes += format::blobAreaSize(size);
            }
            plan.span[static_cast<std::size_t>(i)] = bytes;
        }
    }
}

// New indexes and the order of each, in new record numbers.
void CompactWriter::orderNewIndexes(TablePlan& plan)
{
    const TableHeader& old = plan.old;
    TableHeader& header = plan.header;
    const std::int32_t n = plan.n;
    header.name = old.name;
    header.fields = old.fields;
    header.indexes = newIndexes(old);
    for (std::size_t k = 0; k < header.indexes.size(); ++k) {
        const IndexEntry& e = header.indexes[k];
        std::vector<std::int32_t> indexOrder;
        const bool automatic = plan.autoInc >= 0 && k == 0;
        if (automatic) {
            indexOrder.resize(static_cast<std::size_t>(n));
            std::iota(indexOrder.begin(), indexOrder.end(), 0);
            std::stable_sort(indexOrder.begin(), indexOrder.end(), [&](std::int32_t a, std::int32_t b) {
                return plan.autoValue[static_cast<std::size_t>(a)] < plan.autoValue[static_cast<std::size_t>(b)];
            });
        } else {
            const auto it = std::find_if(old.indexes.begin(), old.indexes.end(),
                                         [&](const IndexEntry& o) { return o.name == e.name; });
            for (std::int32_t r : walkIndex(old, *it, plan.deleted))
                indexOrder.push_back(plan.newNumber[static_cast<std::size_t>(r)]);
        }
        std::vector<std::int32_t> next(static_cast<std::size_t>(n), -1);
        for (std::size_t i = 0; i + 1 < indexOrder.size(); ++i)
            next[static_cast<std::size_t>(indexOrder[i])] = indexOrder[i + 1];
        plan.nextOf.push_back(std::move(next));
        header.indexes[k].head = indexOrder.empty() ? 0 : indexOrder.front();
    }
}

// The layout: each block of 1024 records is its record-tab block, its first record, one
// index-tab block per index, then the other records. The header names where they start.
void CompactWriter::writeNewHeader(TablePlan& plan)
{
    TableHeader& header = plan.header;
    const std::size_t indexCount = header.indexes.size();
    plan.headerOffset = length();
    plan.indexTabs = static_cast<std::int64_t>(indexCount) * format::kIndexTabBlockSize;
    plan.recordTabAt = plan.headerOffset + format::kTableHeaderSize;
    for (IndexEntry& e : header.indexes)
        e.tabOffset = offset32(plan.recordTabAt);
    if (plan.n > 0) {
        header.recordTabOffset = offset32(plan.recordTabAt);
        for (std::size_t k = 0; k < indexCount; ++k)
            header.indexes[k].tabOffset = offset32(plan.firstIndexTabOf(plan.recordTabAt, 0) + static_cast<std::int64_t>(k) * format::kIndexTabBlockSize);
    }
    header.recordTabCount = plan.n;
    header.autoIncCounter = plan.autoInc >= 0 ? plan.counter : 0;
    put(header.encode());
}

// Second pass: the records, block by block, with the bytes they point at -- the record-tab block,
// then each record with its blob areas, the block's index-tab blocks behind its first record.
void CompactWriter::copyRecords(int table, const TablePlan& plan)
{
    const std::int32_t n = plan.n;
    CopyBuffers buffers(plan);
    std::int64_t recordTabAt = plan.recordTabAt;
    m_releaseBehind = true;
    m_lastFetch = -1;
    for (std::int32_t first = 0; first < n; first += format::kItemsPerBlock) {
        const std::int32_t last = std::min(n, first + format::kItemsPerBlock);
        // Where this block's records go, and where the next block starts.
        std::int64_t at = recordTabAt + format::kRecordTabBlockSize;
        for (std::int32_t i = first; i < last; ++i) {
            buffers.bodyAt[static_cast<std::size_t>(i - first)] = at;
            at += plan.spanOf(i) + (i == first ? plan.indexTabs : 0);
        }
        const std::int64_t nextRecordTabAt = last < n ? at : 0;
        writeRecordTabBlock(buffers, first, last, nextRecordTabAt);
        for (std::int32_t i = first; i < last; ++i) {
            const std::int64_t bodyStart = buffers.bodyAt[static_cast<std::size_t>(i - first)];
            copyRecord(plan, buffers, i, bodyStart);
            if (i == first)
                writeIndexTabBlocks(plan, buffers, first, last, bodyStart + plan.spanOf(i), nextRecordTabAt);
            if (m_progress)
                m_progress(table, static_cast<int>(std::lround(double(i + 1) / n * 100.0)));
        }
        if (length() != (last < n ? nextRecordTabAt : at))
            throw std::logic_error("CompactWriter: record block out of place");
        recordTabAt = nextRecordTabAt;
    }
    m_releaseBehind = false;
}

// The record-tab block of records [first, last), pointing at the next block.
void CompactWriter::writeRecordTabBlock(CopyBuffers& buffers, std::int32_t first, std::int32_t last, std::int64_t nextRecordTabAt)
{
    std::vector<std::uint8_t>& recordTab = buffers.recordTab;
    std::fill(recordTab.begin(), recordTab.end(), 0);
    putInt(recordTab.data(), offset32(nextRecordTabAt));
    for (std::int32_t i = first; i < last; ++i)
        putInt(recordTab.data() + 4 + (i - first) * format::kRecordTabItemSize, offset32(buffers.bodyAt[static_cast<std::size_t>(i - first)]));
    put(recordTab);
}

// New record i at bodyStart: its image (a numbered auto-increment value, blob headers pointing at
// the new areas), then each blob's stored bytes in its area.
void CompactWriter::copyRecord(const TablePlan& plan, CopyBuffers& buffers, std::int32_t i, std::int64_t bodyStart)
{
    std::vector<std::uint8_t>& image = buffers.image;
    const auto source = fetch(oldBodyOf(plan, i), static_cast<std::size_t>(plan.recordSize));
    std::copy(source.begin(), source.end(), image.begin());
    if (plan.autoInc >= 0 && plan.autoAssigned[static_cast<std::size_t>(i)])
        storeAutoInc(image.data() + plan.autoIncOffset, plan.autoValue[static_cast<std::size_t>(i)], plan.autoIncEncrypted);

    std::int64_t blobAt = bodyStart + plan.recordSize;
    for (std::size_t b = 0; b < plan.blobSlots.size(); ++b) {
        std::uint8_t* h = image.data() + plan.blobSlots[b];
        const std::int32_t offset = getInt(h);
        const std::int32_t size = getInt(h + 4);
        if (size < 0 || (size > 0 && (offset < format::kFrontSize || size > getInt(h + 8))))
            m_source.damaged();
        buffers.blobs[b] = {offset, size};
        const std::int64_t area = format::blobAreaSize(size);
        putInt(h, offset32(blobAt));
        putInt(h + 4, size);
        putInt(h + 8, static_cast<std::int32_t>(area));
        std::memset(h + 12, 0, 8);
        blobAt += area;
    }
    put(image);
    for (const CopyBuffers::Blob& blob : buffers.blobs) {
        put(fetch(blob.offset, static_cast<std::size_t>(blob.size)));
        putZeros(static_cast<std::size_t>(format::blobAreaSize(blob.size) - blob.size));
    }
}

// The index-tab blocks of records [first, last), each pointing at its successor in the next block.
void CompactWriter::writeIndexTabBlocks(const TablePlan& plan, CopyBuffers& buffers, std::int32_t first, std::int32_t last,
                                        std::int64_t indexTabAt, std::int64_t nextRecordTabAt)
{
    const std::int32_t n = plan.n;
    std::vector<std::uint8_t>& indexBlock = buffers.indexBlock;
    const std::int64_t nextIndexTabAt = last < n ? plan.firstIndexTabOf(nextRecordTabAt, last) : 0;
    for (std::size_t k = 0; k < plan.nextOf.size(); ++k) {
        std::fill(indexBlock.begin(), indexBlock.end(), 0);
        const auto shift = static_cast<std::int64_t>(k) * format::kIndexTabBlockSize;
        putInt(indexBlock.data(), last < n ? offset32(nextIndexTabAt + shift) : 0);
        for (std::int32_t r = first; r < last; ++r) {
            std::uint8_t* item = indexBlock.data() + 4 + (r - first) * format::kIndexTabItemSize;
            putInt(item, r);
            putInt(item + 4, plan.nextOf[k][static_cast<std::size_t>(r)]);
        }
        if (length() != indexTabAt + shift)
            throw std::logic_error("CompactWriter: index tab out of place");
        put(indexBlock);
    }
}

void CompactWriter::run(bool sync)
{
    m_map = m_source.mapForReading();
    m_sourceLength = m_map ? static_cast<std::int64_t>(m_map->bytes().size()) : m_source.fileLength();
    m_output = std::make_unique<Output>(m_target, m_copy);
    m_out = m_output->buffer();

    put(FileTag().encode());
    put(fetch(format::kCommentBlockOffset, format::kCommentBlockSize));
    OptionsBlock options = m_source.options();
    options.randomizeFiller();
    put(options.encode());
    const std::int64_t directoryAt = length();
    putZeros(format::kDirectorySize);

    const TableDirectory& old = m_source.readDirectory();
    TableDirectory directory;
    const int tables = old.count();
    for (int t = 0; t < tables; ++t)
        directory.headerOffsets.push_back(writeTable(t));
    patch(directoryAt, directory.encode());
    flushOut();
    m_output->finish();
    m_output.reset();
    m_map.reset();
    if (sync)
        m_target.flush();
}

} // namespace tome
