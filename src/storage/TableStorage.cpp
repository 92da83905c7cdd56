// TableStorage: loading, reading and writing one table. See TableStorage.h for the design and the
// invariants; the comments here explain the steps of each operation.
#include "storage/TableStorage.h"

#include "storage/BlobHeader.h"
#include "storage/ByteWriter.h"
#include "storage/CollationIcu.h"
#include "storage/CompareValues.h"
#include "storage/DebugChecks.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/TableWriteLog.h"
#include "storage/ValueDate.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace tome {

namespace {

constexpr int kWriteVerifyAttempts = DBFileIO::kWriteVerifyAttempts;

std::shared_ptr<const Collation> defaultCollation()
{
    static const std::shared_ptr<const Collation> collation = std::make_shared<CollationIcu>("");
    return collation;
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

std::string_view asText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> asBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Bytes blobArea(const Bytes& stored)
{
    Bytes area(static_cast<std::size_t>(format::blobAreaSize(static_cast<std::int64_t>(stored.size()))), 0);
    std::copy(stored.begin(), stored.end(), area.begin());
    return area;
}

bool allZero(std::span<const std::uint8_t> bytes)
{
    static const std::uint8_t zeros[format::kIndexTabBlockSize] = {};
    return bytes.size() <= sizeof zeros && std::memcmp(bytes.data(), zeros, bytes.size()) == 0;
}

Error tooLarge(const std::string& fileName)
{
    return Error("Database file '" + fileName + "' cannot grow beyond 2 GiB");
}

} // namespace

TableStorage::TableStorage(DBFileIO& file, std::string tableName)
    : m_file(file), m_name(std::move(tableName)), m_collation(defaultCollation())
{
}

TableStorage::~TableStorage()
{
    if (m_blobOrigin)
        m_blobOrigin->detach();
}

void TableStorage::rename(std::string newName)
{
    m_name = std::move(newName);
    if (m_blobOrigin)
        m_blobOrigin->rename(m_name);
}

// --- Life ----------------------------------------------------------------------------------------

void TableStorage::open()
{
    if (m_openCount == 0)
        load();
    ++m_openCount;
}

void TableStorage::close()
{
    if (m_openCount == 0)
        return;
    if (--m_openCount == 0)
        drop();
}

void TableStorage::reload()
{
    if (m_openCount == 0)
        return;
    drop();
    load();
}

void TableStorage::beginBatch()
{
    requireOpen();
    m_file.beginBatch();
}

void TableStorage::endBatch()
{
    try {
        m_file.endBatch();
    } catch (...) {
        try {
            if (m_loaded)
                requireOpen();   // loads what the file holds again
        } catch (...) {
            m_refuseWrites = true;   // the write error is the one to report
        }
        throw;
    }
}

void TableStorage::setCollation(std::shared_ptr<const Collation> collation)
{
    m_collation = collation ? std::move(collation) : defaultCollation();
    for (IndexKeys& keys : m_keys)
        keys.forgetAll();
    m_hashes.clear();
}

void TableStorage::drop()
{
    m_loaded = false;
    m_updatedItem = {0, -1};
    if (m_blobOrigin) {
        m_blobOrigin->detach();   // blobs read so far may not load any more
        m_blobOrigin.reset();
    }
    m_headerBytes.clear();
    m_committedHeader.clear();
    m_pages.release();
    m_headerDirtyEnd = 0;
    m_header = {};
    m_layout = {};
    m_keyFields.clear();
    m_recordBlocks.clear();
    m_items.clear();
    m_blobGeneration.clear();
    m_chains.clear();
    m_staleLinks.clear();
    m_lists.clear();
    m_keys.clear();
    m_keyTypes.clear();
    m_searchEndedAtEnds.clear();
    m_hashes.clear();
    m_equalNext.clear();
}

// Loading: find the table, read its header, walk the record tab and every index tab. Every offset
// and number read is checked before it is used; a chain is walked no further than the file can
// hold, and a record met twice in a chain is damage, not a loop.
void TableStorage::load()
{
    FileLock::Guard guard(m_file.lock());
    m_fileRestores = m_file.restoreCount();
    const int table = m_file.findTable(m_name);
    if (table < 0)
        throw Error("Table '" + m_name + "' not found");

    try {
        loadHeader(table);
        // The file's length is asked for once: no write happens while loading.
        const std::int64_t fileLength = m_file.fileLength();
        loadRecordTab(fileLength);
        m_staleLinks.clear();
        m_chains.assign(m_header.indexes.size(), IndexChain{});
        m_keys.assign(m_header.indexes.size(), IndexKeys{});
        m_searchEndedAtEnds.assign(m_header.indexes.size(), 1);
        for (std::size_t k = 0; k < m_header.indexes.size(); ++k)
            loadIndexTab(k);
        checkBlocksApart();
        m_loaded = true;
        m_blobOrigin = std::make_shared<BlobOrigin>(m_name, [this](std::int64_t headerOffset, int field, std::string& out) { loadBlob(headerOffset, field, out); });
        TOME_CHECK_INVARIANTS(*this);
    } catch (...) {
        drop();
        throw;
    }
}

// The header, as decoded and as stored, the record layout and each index's key fields.
void TableStorage::loadHeader(int table)
{
    m_tableNumber = table;
    m_header = m_file.readTableHeader(table);
    m_headerOffset = m_file.directory().headerOffsets[static_cast<std::size_t>(table)];
    m_headerBytes = m_file.read(m_headerOffset, format::kTableHeaderSize);
    m_committedHeader = m_headerBytes;
    m_headerDirtyEnd = 0;
    m_cleanSlots = true;
    m_pages.clear();
    m_layout = RecordLayout(m_header.fields);
    m_keyFields.clear();
    m_keyTypes.clear();
    for (const IndexEntry& e : m_header.indexes) {
        m_keyFields.push_back(e.keyFields());
        std::vector<FieldType> types;
        for (int f : m_keyFields.back()) {
            if (f < 0 || f >= m_layout.fieldCount())
                m_file.damaged();
            types.push_back(m_layout.field(f).type);
        }
        m_keyTypes.push_back(std::move(types));
    }
}

// Record tab: every block of the chain, each live record's body inside the file; list 0 from it.
void TableStorage::loadRecordTab(std::int64_t fileLength)
{
    const std::int32_t count = m_header.recordTabCount;
    const int recordSize = m_layout.recordSize();
    const std::int64_t blockCount = (std::int64_t(count) + format::kItemsPerBlock - 1) / format::kItemsPerBlock;
    m_items.assign(static_cast<std::size_t>(count), RecordItem{});
    m_recordBlocks.clear();
    std::int32_t block = m_header.recordTabOffset;
    for (std::int64_t b = 0; b < blockCount; ++b) {
        m_file.checkDataRange(block, format::kRecordTabBlockSize);
        checkNoTableHeaderIn(block, format::kRecordTabBlockSize);
        const Bytes bytes = m_file.read(block, format::kRecordTabBlockSize);
        m_recordBlocks.push_back(block);
        const std::int64_t first = b * format::kItemsPerBlock;
        const std::int64_t n = std::min<std::int64_t>(format::kItemsPerBlock, count - first);
        if (b == blockCount - 1 && !allZero(std::span<const std::uint8_t>(bytes).subspan(static_cast<std::size_t>(4 + n * format::kRecordTabItemSize))))
            m_cleanSlots = false;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::uint8_t* at = bytes.data() + 4 + i * format::kRecordTabItemSize;
            RecordItem& item = m_items[static_cast<std::size_t>(first + i)];
            item.offset = getInt32(at);
            item.deleted = at[4] != 0;
            if (!item.deleted && (item.offset < format::kFrontSize || item.offset > fileLength - recordSize))
                m_file.damaged();
        }
        block = getInt32(bytes.data());
    }
    m_generationCounter += 1;
    m_blobGeneration.assign(static_cast<std::size_t>(count), m_generationCounter);

    m_lists.assign(1 + m_header.indexes.size(), OrderList{});
    m_lists[0].reserve(static_cast<std::size_t>(count));
    for (std::int32_t r = 0; r < count; ++r) {
        const RecordItem& item = m_items[static_cast<std::size_t>(r)];
        if (!item.deleted)
            m_lists[0].append({item.offset, r});
    }
}

// Index tab k: its blocks, list k + 1 in chain order, and the chain's links in memory.
void TableStorage::loadIndexTab(std::size_t k)
{
    m_keys[k].resize(static_cast<std::size_t>(m_header.recordTabCount));
    m_chains[k].head = m_header.indexes[k].head;
    if (m_header.recordTabCount == 0)
        return;
    std::vector<std::int32_t> next = readIndexItems(k);
    listIndexChain(k, next);
    pointPastUncommitted(k, next);
    m_chains[k].next = std::move(next);
}

// The next number of every item of index tab k, by record number. Items past the count belong to
// an append that never committed: their numbers may be met (a crash between linking and the header
// write) and are passed through. When the count fills its last block, such an append may have
// opened the next block already: it is read too (and is not one of the chain's blocks).
std::vector<std::int32_t> TableStorage::readIndexItems(std::size_t k)
{
    const std::int32_t count = m_header.recordTabCount;
    const std::int64_t blockCount = (std::int64_t(count) + format::kItemsPerBlock - 1) / format::kItemsPerBlock;
    IndexChain& chain = m_chains[k];
    std::int64_t readable = blockCount * format::kItemsPerBlock;
    std::vector<std::int32_t> next(static_cast<std::size_t>(readable), -1);
    std::int32_t block = m_header.indexes[k].tabOffset;
    for (std::int64_t b = 0; b <= blockCount; ++b) {
        if (b == blockCount) {
            if (count % format::kItemsPerBlock != 0 || block < format::kFrontSize
                || std::int64_t(block) + format::kIndexTabBlockSize > m_file.fileLength())
                break;
            readable += format::kItemsPerBlock;
            next.resize(static_cast<std::size_t>(readable), -1);
        } else {
            m_file.checkDataRange(block, format::kIndexTabBlockSize);
            chain.blocks.push_back(block);
        }
        checkNoTableHeaderIn(block, format::kIndexTabBlockSize);
        const Bytes bytes = m_file.read(block, format::kIndexTabBlockSize);
        // Slots past the count are decoded only when something was written there.
        const std::int64_t used = std::clamp<std::int64_t>(count - b * format::kItemsPerBlock, 0, format::kItemsPerBlock);
        const bool restZero = allZero(std::span<const std::uint8_t>(bytes).subspan(static_cast<std::size_t>(4 + used * format::kIndexTabItemSize)));
        if (b == blockCount - 1 && !restZero)
            m_cleanSlots = false;
        const std::int64_t decoded = restZero ? used : format::kItemsPerBlock;
        for (std::int64_t i = 0; i < decoded; ++i) {
            // Every item written holds its own record number: a block whose items do not
            // is not this index's tab (an offset into some other structure), and is damage.
            const std::uint8_t* at = bytes.data() + 4 + i * format::kIndexTabItemSize;
            const std::int64_t number = b * format::kItemsPerBlock + i;
            if (getInt32(at) != number && (i < used || !allZero({at, format::kIndexTabItemSize})))
                m_file.damaged();
            next[static_cast<std::size_t>(number)] = getInt32(at + 4);
        }
        block = getInt32(bytes.data());
    }
    return next;
}

namespace {

// Follows a next number past uncommitted items (numbers at or past the count); an unreadable
// number ends the chain (-1).
std::int32_t followCommitted(const std::vector<std::int32_t>& next, std::int32_t count, std::int32_t r)
{
    const auto readable = static_cast<std::int64_t>(next.size());
    std::int64_t guardSteps = readable;
    while (r >= count && guardSteps-- > 0)
        r = r < readable ? next[static_cast<std::size_t>(r)] : -1;
    if (r < -1 || r >= count)
        return -1;
    return r;
}

} // namespace

// List k + 1: the live records in chain order from the head. A number out of range, or a record
// met twice, is damage.
void TableStorage::listIndexChain(std::size_t k, const std::vector<std::int32_t>& next)
{
    const std::int32_t count = m_header.recordTabCount;
    const auto readable = static_cast<std::int64_t>(next.size());
    std::vector<bool> visited(static_cast<std::size_t>(count), false);
    OrderList& list = m_lists[k + 1];
    list.reserve(static_cast<std::size_t>(m_lists[0].count()));
    std::int32_t r = m_chains[k].head;
    while (r != -1) {
        if (r < 0 || r >= count || visited[static_cast<std::size_t>(r)])
            m_file.damaged();
        visited[static_cast<std::size_t>(r)] = true;
        if (!m_items[static_cast<std::size_t>(r)].deleted)
            list.append({m_items[static_cast<std::size_t>(r)].offset, r});
        const std::int32_t raw = next[static_cast<std::size_t>(r)];
        if (raw < -1 || raw >= readable)
            m_file.damaged();
        r = followCommitted(next, count, raw);
    }
}

// A committed item still linking to an uncommitted one is pointed past it here; the file keeps
// the old link until the next append writes these items (see repairStaleLinks). The links end at
// the count afterwards.
void TableStorage::pointPastUncommitted(std::size_t k, std::vector<std::int32_t>& next)
{
    // Following reads only items at or past the count, which this loop leaves alone.
    const std::int32_t count = m_header.recordTabCount;
    for (std::size_t r = 0; r < static_cast<std::size_t>(count); ++r) {
        if (next[r] < -1 || next[r] >= count) {
            m_staleLinks.push_back({static_cast<int>(k), static_cast<std::int32_t>(r), next[r]});
            next[r] = followCommitted(next, count, next[r]);
        }
    }
    next.resize(static_cast<std::size_t>(count));
}

void TableStorage::checkNoTableHeaderIn(std::int64_t offset, std::int64_t size) const
{
    for (const std::int32_t header : m_file.directory().headerOffsets) {
        if (offset < std::int64_t(header) + format::kTableHeaderSize && header < offset + size)
            m_file.damaged();
    }
}

// No two tab blocks of the table share a byte: a chain that leads into another chain's blocks (of
// its own or of another index) would have an append write one item over another's.
void TableStorage::checkBlocksApart() const
{
    std::vector<std::pair<std::int32_t, int>> blocks;
    for (const std::int32_t block : m_recordBlocks)
        blocks.emplace_back(block, format::kRecordTabBlockSize);
    for (const IndexChain& chain : m_chains) {
        for (const std::int32_t block : chain.blocks)
            blocks.emplace_back(block, format::kIndexTabBlockSize);
    }
    std::sort(blocks.begin(), blocks.end());
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (std::int64_t(blocks[i - 1].first) + blocks[i - 1].second > blocks[i].first)
            m_file.damaged();
    }
}

void TableStorage::requireOpen()
{
    if (!m_loaded)
        throw Error("Table '" + m_name + "' is not open");
    if (m_fileRestores != m_file.restoreCount()) {
        if (m_file.batchUndoFailed())
            m_refuseWrites = true;
        drop();
        load();
    }
}

void TableStorage::requireWritable()
{
    requireOpen();
    if (m_file.readOnly())
        throw Error("Database file '" + m_file.fileName() + "' is read-only");
    if (m_refuseWrites)
        throw Error("Table '" + m_name + "' cannot be changed: a failed write could not be undone");
}

// A write failed: put the file back as it was and load the table again from it. When either step
// fails the table refuses further writes (and stays as loaded, for reading).
void TableStorage::failed(TableWriteLog& log)
{
    m_pages.clear();
    try {
        log.rollback();
    } catch (...) {
        m_refuseWrites = true;
        return;
    }
    try {
        drop();
        load();
    } catch (...) {
        m_refuseWrites = true;
    }
}

// --- Reading -------------------------------------------------------------------------------------

bool TableStorage::encrypts(int field) const
{
    return m_file.options().encrypted && m_layout.field(field).processed();
}

bool TableStorage::compresses(int field) const
{
    return m_file.options().compressed && isBlobType(m_layout.field(field).type) && m_layout.field(field).processed();
}

// The page cache holds 4 KiB pages of the file, each as long as the file was when it was read.
// Only bytes this table owns are read through it, and only this table rewrites them: its own
// in-place writes (updates) and undone writes drop the cache; appends only add bytes past the cached
// ones. A hit touches neither the file nor its lock.
std::span<const std::uint8_t> TableStorage::readThrough(std::int64_t offset, std::int64_t size)
{
    if (offset < format::kFrontSize || size < 0 || offset > format::kMaxFileSize - size)
        m_file.damaged();
    if (size == 0)
        return {};
    // While the file lock is held (a batch, a write, a filter being applied), straight from the
    // file's map when it has one: no copy and no system call, and no page of the cache given up.
    if (const std::span<const std::uint8_t> direct = m_file.viewed(offset, size); !direct.empty())
        return direct;
    // Pages of 64 KiB while the file fits the cache (reading a table in any order costs one read
    // per 64 KiB, not one per record); else of 4 KiB, so that scattered reads keep as many of their
    // pages as the cache holds.
    if (m_pages.pageSize() == 0) {
        FileLock::Guard guard(m_file.lock());
        m_pages.setPageSize(m_file.fileLength() <= static_cast<std::int64_t>(PageCache::kBlockSize) ? 65536 : 4096);
    }
    const std::int64_t pageSize = m_pages.pageSize();
    const std::int64_t first = offset / pageSize;
    const std::int64_t last = (offset + size - 1) / pageSize;
    auto page = [&](std::int64_t p, std::int64_t neededEnd) -> const std::uint8_t* {
        const std::int64_t pageStart = p * pageSize;
        PageCache::Page* cached = m_pages.find(p);
        if (!cached || pageStart + cached->length < neededEnd) {
            FileLock::Guard guard(m_file.lock());
            const std::int64_t fileLength = m_file.fileLength();
            const std::int64_t length = std::min(pageSize, fileLength - pageStart);
            if (length <= 0 || pageStart + length < neededEnd)
                m_file.damaged();
            if (!cached)
                cached = readPagesAhead(p, fileLength);
            if (!cached) {
                cached = &m_pages.add(p);
                m_nextMissPage = p + 1;
            }
            // Only the bytes not read yet (the file grew since). The bytes past those asked for are
            // read ahead on a best-effort basis: when they cannot be read, the needed ones are.
            auto readUpTo = [&](std::int64_t end) {
                m_file.read(pageStart + cached->length,
                            std::span<std::uint8_t>(cached->bytes + cached->length, static_cast<std::size_t>(end - pageStart - cached->length)));
                cached->length = end - pageStart;
            };
            if (cached->length < length) {
                try {
                    readUpTo(pageStart + length);
                } catch (const Error&) {
                    readUpTo(neededEnd);
                }
            }
        }
        return cached->bytes;
    };
    if (first == last)
        return {page(first, offset + size) + (offset - first * pageSize), static_cast<std::size_t>(size)};
    // The last page first: it proves the file holds every byte asked for before room is made for
    // them (a damaged size asks for up to 2 GiB).
    page(last, offset + size);
    m_scratch.resize(static_cast<std::size_t>(size));
    std::int64_t at = offset;
    while (at < offset + size) {
        const std::int64_t p = at / pageSize;
        const std::int64_t pageEnd = std::min((p + 1) * pageSize, offset + size);
        const std::uint8_t* bytes = page(p, pageEnd);
        std::copy_n(bytes + (at - p * pageSize), pageEnd - at, m_scratch.begin() + (at - offset));
        at = pageEnd;
    }
    return m_scratch;
}

// A walk in file order (append order, or a filter's records) misses the small pages one after
// another, each miss costing the lock, the file's length and a read. When a miss lies a little past
// the one before, the pages from it on that are not cached yet are read in one go: the miss and those
// ahead of it cost one of each. Scattered misses (an index order) read their page alone. Only whole
// pages are read that way; on any error nothing is kept and the page is read alone.
PageCache::Page* TableStorage::readPagesAhead(std::int64_t p, std::int64_t fileLength)
{
    constexpr std::int64_t kPagesAhead = 16;
    const std::int64_t pageSize = m_pages.pageSize();
    const bool onward = m_nextMissPage >= 0 && p >= m_nextMissPage && p < m_nextMissPage + kPagesAhead;
    if (!onward || pageSize > 4096 || (p + 1) * pageSize > fileLength)
        return nullptr;
    std::int64_t n = 1;
    while (n < kPagesAhead && (p + n + 1) * pageSize <= fileLength && !m_pages.find(p + n))
        ++n;
    if (n == 1)
        return nullptr;
    m_aheadBytes.resize(static_cast<std::size_t>(n * pageSize));
    try {
        m_file.read(p * pageSize, std::span<std::uint8_t>(m_aheadBytes));
    } catch (const Error&) {
        return nullptr;
    }
    // Page p last: adding a page to a full cache drops an arbitrary one, never the one just added.
    PageCache::Page* first = nullptr;
    for (std::int64_t i = n - 1; i >= 0; --i) {
        PageCache::Page& page = m_pages.add(p + i);
        std::copy_n(m_aheadBytes.begin() + i * pageSize, pageSize, page.bytes);
        page.length = pageSize;
        first = &page;
    }
    m_nextMissPage = p + n;
    return first;
}

void TableStorage::prefetchRecordAt(std::int32_t bodyOffset, int bytes) const
{
    const std::int64_t length = std::min(bytes, m_layout.recordSize());
    if (const std::span<const std::uint8_t> direct = m_file.viewed(bodyOffset, length); !direct.empty()) {
        for (std::size_t b = 0; b < direct.size(); b += 64)
            __builtin_prefetch(direct.data() + b);
        return;
    }
    const std::int64_t pageSize = m_pages.pageSize();
    if (pageSize == 0)
        return;   // nothing cached
    const std::int64_t offset = bodyOffset;
    const std::int64_t p = offset / pageSize;
    const PageCache::Page* cached = m_pages.find(p);
    if (cached && cached->bytes) {
        const std::int64_t at = offset - p * pageSize;
        const std::int64_t end = std::min<std::int64_t>(at + std::min(bytes, m_layout.recordSize()), cached->length);
        for (std::int64_t b = at; b < end; b += 64)
            __builtin_prefetch(cached->bytes + b);
    }
}

void TableStorage::prefetchFieldsAt(std::int32_t bodyOffset, std::span<const int> fields) const
{
    constexpr int kSlotAhead = 128;   // a text's own bytes usually end early in its slot
    const std::span<const std::uint8_t> direct =
        fields.empty() || m_file.options().encrypted ? std::span<const std::uint8_t>() : m_file.viewed(bodyOffset, m_layout.recordSize());
    if (direct.empty()) {
        prefetchRecordAt(bodyOffset, m_layout.recordSize());
        return;
    }
    for (const int f : fields) {
        const int at = m_layout.offset(f);
        const int end = at + std::min(m_layout.slotSize(f), kSlotAhead);
        for (int b = at; b < end; b += 64)
            __builtin_prefetch(direct.data() + b);
        if (end > at)
            __builtin_prefetch(direct.data() + end - 1);
    }
}

void TableStorage::prefetchBlobAt(std::int32_t bodyOffset, int field) const
{
    constexpr std::int32_t kAhead = 256;   // enough for a short text; a longer one streams in anyway
    const std::span<const std::uint8_t> header =
        m_file.viewed(std::int64_t(bodyOffset) + m_layout.offset(field), format::kBlobHeaderSize);
    if (header.empty())
        return;
    const BlobHeader h = BlobHeader::decode(header.data());
    const std::span<const std::uint8_t> bytes = m_file.viewed(h.offset, std::min(h.storedSize, kAhead));
    for (std::size_t b = 0; b < bytes.size(); b += 64)
        __builtin_prefetch(bytes.data() + b);
}

Bytes TableStorage::readImage(std::int32_t offset)
{
    const auto bytes = readThrough(offset, m_layout.recordSize());
    return Bytes(bytes.begin(), bytes.end());
}

void TableStorage::decryptSlots(std::span<std::uint8_t> image)
{
    if (!m_file.options().encrypted)
        return;
    std::lock_guard pipeline(m_file.pipelineMutex());
    for (int f = 0; f < m_layout.fieldCount(); ++f) {
        if (!isBlobType(m_layout.field(f).type) && encrypts(f))
            m_file.encryptMgr().decodeBuffer(image.subspan(static_cast<std::size_t>(m_layout.offset(f)),
                                                           static_cast<std::size_t>(m_layout.slotSize(f))));
    }
}

void TableStorage::encryptSlots(std::span<std::uint8_t> image, const std::vector<bool>* only)
{
    if (!m_file.options().encrypted)
        return;
    std::lock_guard pipeline(m_file.pipelineMutex());
    for (int f = 0; f < m_layout.fieldCount(); ++f) {
        if (only && !(*only)[static_cast<std::size_t>(f)])
            continue;
        if (!isBlobType(m_layout.field(f).type) && encrypts(f))
            m_file.encryptMgr().encodeBuffer(image.subspan(static_cast<std::size_t>(m_layout.offset(f)),
                                                           static_cast<std::size_t>(m_layout.slotSize(f))));
    }
}

Bytes TableStorage::processBlob(int field, std::string_view content)
{
    Bytes bytes(content.begin(), content.end());
    if (!compresses(field) && !encrypts(field))
        return bytes;
    std::lock_guard pipeline(m_file.pipelineMutex());
    if (compresses(field))
        bytes = m_file.compressMgr().encode(bytes);
    if (encrypts(field))
        bytes = m_file.encryptMgr().encode(bytes);
    return bytes;
}

std::string TableStorage::unprocessBlob(int field, std::span<const std::uint8_t> stored)
{
    std::string out;
    unprocessBlob(field, stored, out);
    return out;
}

void TableStorage::unprocessBlob(int field, std::span<const std::uint8_t> stored, std::string& out)
{
    if (stored.empty() || (!compresses(field) && !encrypts(field))) {
        out.assign(asText(stored));
        return;
    }
    std::lock_guard pipeline(m_file.pipelineMutex());
    Bytes bytes(stored.begin(), stored.end());
    if (encrypts(field))
        bytes = m_file.encryptMgr().decode(bytes);
    if (compresses(field))
        bytes = m_file.compressMgr().decode(bytes);
    out.assign(asText(bytes));
}

std::string TableStorage::loadBlob(std::int64_t headerOffset, int field)
{
    std::string out;
    loadBlob(headerOffset, field, out);
    return out;
}

void TableStorage::loadBlob(std::int64_t headerOffset, int field, std::string& out)
{
    loadBlob(BlobHeader::decode(readThrough(headerOffset, format::kBlobHeaderSize).data()), field, out);
}

void TableStorage::loadBlob(const BlobHeader& h, int field, std::string& out)
{
    if (h.storedSize < 0)
        m_file.damaged();
    if (h.storedSize == 0) {
        out.clear();
        return;
    }
    // The stored bytes lie inside their area; readThrough makes sure the file holds them before it
    // allocates room for them.
    if (h.storedSize > h.areaSize)
        m_file.damaged();
    unprocessBlob(field, readThrough(h.offset, h.storedSize), out);
}

std::span<const std::uint8_t> TableStorage::recordImage(int list, int position)
{
    requireOpen();
    const OrderList& order = orderList(list);
    if (position < 0 || position >= order.count())
        throw std::out_of_range("TableStorage::recordImage: position out of range");
    return recordImageAt(order[position].offset);
}

std::span<const std::uint8_t> TableStorage::recordImageAt(std::int32_t bodyOffset)
{
    requireOpen();
    // The image straight from the page cache, unless its slots need decrypting into a copy. The
    // span lasts until the next read through the cache.
    std::span<const std::uint8_t> image = readThrough(bodyOffset, m_layout.recordSize());
    if (m_file.options().encrypted) {
        m_recordImage.assign(image.begin(), image.end());
        decryptSlots(m_recordImage);
        image = m_recordImage;
    }
    return image;
}

void TableStorage::readRecord(FieldBuffers& buffers, int list, int position)
{
    requireOpen();
    const OrderList& order = orderList(list);
    if (position < 0 || position >= order.count())
        throw std::out_of_range("TableStorage::readRecord: position out of range");
    const OrderItem item = order[position];
    // Lazy blobs read nothing here.
    const std::span<const std::uint8_t> image = recordImageAt(item.offset);
    if (buffers.empty())
        buffers.resize(static_cast<std::size_t>(m_layout.fieldCount()));
    const std::uint64_t generation = m_blobGeneration[static_cast<std::size_t>(item.recordNumber)];
    const int n = std::min(static_cast<int>(buffers.size()), m_layout.fieldCount());
    for (int f = 0; f < n; ++f) {
        FieldBuffer& b = buffers[static_cast<std::size_t>(f)];
        if (b.active)
            decodeField(b, image, item, generation, f);
    }
}

void TableStorage::decodeField(FieldBuffer& buffer, std::span<const std::uint8_t> image, const OrderItem& item,
                               std::uint64_t blobGeneration, int field) const
{
    const FieldEntry& f = m_layout.field(field);
    if (isBlobType(f.type))
        buffer.setLazyBlob(m_blobOrigin, std::int64_t(item.offset) + m_layout.offset(field),
                           {this, item.recordNumber, field, blobGeneration}, f.type);
    else
        m_layout.decodeSlotInto(field, image, buffer.valueToFill());
}

void TableStorage::snapshotRecord(RecordSnapshot& snapshot, int list, int position)
{
    requireOpen();
    const OrderList& order = orderList(list);
    if (position < 0 || position >= order.count())
        throw std::out_of_range("TableStorage::snapshotRecord: position out of range");
    const OrderItem item = order[position];
    // While the file lock is held a plain image is lent straight from the file's map (the file
    // settles the loan before anything can change those bytes); else it is copied, as from the page
    // cache or a decrypted image it must be.
    std::span<const std::uint8_t> direct;
    if (!m_file.options().encrypted && item.offset >= format::kFrontSize)
        direct = m_file.viewed(item.offset, m_layout.recordSize());
    if (!direct.empty())
        snapshot.borrow(direct, m_file.mapLoans());
    else
        snapshot.keep(recordImageAt(item.offset));
    snapshot.item = item;
    snapshot.blobGeneration = m_blobGeneration[static_cast<std::size_t>(item.recordNumber)];
}

bool TableStorage::snapshotUpdated(RecordSnapshot& snapshot, std::int32_t recordNumber) const
{
    if (recordNumber < 0 || !m_loaded || m_updatedItem.recordNumber != recordNumber || m_updatedStamp != m_writes
        || m_fileRestores != m_file.restoreCount() || static_cast<std::size_t>(recordNumber) >= m_blobGeneration.size())
        return false;
    snapshot.keep(m_updatedImage);
    snapshot.item = m_updatedItem;
    snapshot.blobGeneration = m_blobGeneration[static_cast<std::size_t>(recordNumber)];
    return true;
}

bool TableStorage::snapshotAppended(RecordSnapshot& snapshot, std::int32_t recordNumber) const
{
    if (recordNumber < 0 || m_appendedItem.recordNumber != recordNumber
        || static_cast<std::size_t>(recordNumber) >= m_blobGeneration.size())
        return false;
    snapshot.keep(m_appendedImage);
    snapshot.item = m_appendedItem;
    snapshot.blobGeneration = m_blobGeneration[static_cast<std::size_t>(recordNumber)];
    return true;
}

void TableStorage::decodeField(FieldBuffer& buffer, const RecordSnapshot& snapshot, int field) const
{
    decodeField(buffer, snapshot.image(), snapshot.item, snapshot.blobGeneration, field);
}

bool TableStorage::loadSnapshotBlob(const FieldBuffer& buffer, const RecordSnapshot& snapshot, int field)
{
    if (!snapshot.borrowed())
        return false;
    const std::int32_t at = m_layout.offset(field);
    return buffer.fillPendingBlob(m_blobOrigin.get(), std::int64_t(snapshot.item.offset) + at, [&](std::string& out) {
        // With the header the file holds at its place.
        loadBlob(BlobHeader::decode(snapshot.image().data() + at), field, out);
    });
}

Value TableStorage::readField(std::int32_t recordNumber, int field)
{
    requireOpen();
    if (recordNumber < 0 || recordNumber >= static_cast<std::int32_t>(m_items.size()) || field < 0 || field >= m_layout.fieldCount())
        throw std::out_of_range("TableStorage::readField: no such record or field");
    const std::int32_t offset = m_items[static_cast<std::size_t>(recordNumber)].offset;
    if (isBlobType(m_layout.field(field).type))
        return Value::blob(loadBlob(std::int64_t(offset) + m_layout.offset(field), field), m_layout.field(field).type);
    // Decoded where the image lies (decrypted into a copy only when the file is encrypted).
    return m_layout.decodeSlot(field, recordImageAt(offset));
}

// --- Keys ----------------------------------------------------------------------------------------

void TableStorage::appendKeyPart(int index, const ValueView& value, std::string& key)
{
    if (isTextLikeType(value.type)) {
        m_collation->sortKey(value.text, m_header.indexes[static_cast<std::size_t>(index)].caseInsensitive(), m_sortKey);
        IndexKeys::appendText(key, m_sortKey, value.text);
    } else {
        IndexKeys::appendNumber(key, value);
    }
}

void TableStorage::makeKey(int index, std::span<const std::uint8_t> plainImage, const std::vector<std::string_view>& blobs, std::string& key)
{
    key.clear();
    for (int f : m_keyFields[static_cast<std::size_t>(index)]) {
        const FieldType type = m_layout.field(f).type;
        if (isBlobType(type)) {
            ValueView v;
            v.type = type;
            v.text = blobs[static_cast<std::size_t>(f)];
            appendKeyPart(index, v, key);
        } else {
            appendKeyPart(index, m_layout.viewSlot(f, plainImage), key);
        }
    }
}

void TableStorage::makeSoughtKey(int index, const FieldBuffers& buffers, int fields, std::string& out)
{
    const std::vector<int>& keyFields = m_keyFields[static_cast<std::size_t>(index)];
    const int n = fields <= 0 ? static_cast<int>(keyFields.size()) : std::min(fields, static_cast<int>(keyFields.size()));
    out.clear();
    for (int j = 0; j < n; ++j) {
        const int f = keyFields[static_cast<std::size_t>(j)];
        const bool given = static_cast<std::size_t>(f) < buffers.size() && buffers[static_cast<std::size_t>(f)].active;
        const Value v = m_layout.normalize(f, given ? buffers[static_cast<std::size_t>(f)].value() : Value());
        appendKeyPart(index, v.view(), out);
    }
}

std::string_view TableStorage::recordKey(int index, std::int32_t recordNumber)
{
    IndexKeys& keys = m_keys[static_cast<std::size_t>(index)];
    if (!keys.made(recordNumber)) {
        const std::int32_t offset = m_items[static_cast<std::size_t>(recordNumber)].offset;
        const std::vector<int>& keyFields = m_keyFields[static_cast<std::size_t>(index)];
        const bool blobKey = std::any_of(keyFields.begin(), keyFields.end(), [&](int f) { return isBlobType(m_layout.field(f).type); });
        if (!blobKey && !m_file.options().encrypted) {
            // Made from the image where it lies, touching only the key's slots: nothing is read
            // through the cache meanwhile.
            static const std::vector<std::string_view> kNoBlobs;
            makeKey(index, readThrough(offset, m_layout.recordSize()), kNoBlobs, m_madeKey);
            keys.fill(recordNumber, keyPrefix(index, m_madeKey), m_madeKey);
            return keys.key(recordNumber);
        }
        Bytes image = readImage(offset);
        decryptSlots(image);
        std::vector<std::string> contents(keyFields.size());   // blob key fields' contents, by key part
        std::vector<std::string_view> blobs(static_cast<std::size_t>(m_layout.fieldCount()));
        for (std::size_t j = 0; j < keyFields.size(); ++j) {
            const int f = keyFields[j];
            if (isBlobType(m_layout.field(f).type)) {
                contents[j] = loadBlob(std::int64_t(offset) + m_layout.offset(f), f);
                blobs[static_cast<std::size_t>(f)] = contents[j];
            }
        }
        makeKey(index, image, blobs, m_madeKey);
        keys.fill(recordNumber, keyPrefix(index, m_madeKey), m_madeKey);
    }
    return keys.key(recordNumber);
}

// Compares a sought key with a record's, part by part: text through the sort keys, everything else
// (and text in a partial comparison) through the engine's typed comparison; a descending index
// reverses the result. The sought key may hold fewer parts than the record's.
int TableStorage::compareKeys(int index, std::string_view sought, std::string_view record, int fields, bool partial) const
{
    const IndexEntry& e = m_header.indexes[static_cast<std::size_t>(index)];
    const std::vector<FieldType>& types = m_keyTypes[static_cast<std::size_t>(index)];
    std::size_t n = types.size();
    if (fields > 0)
        n = std::min(n, static_cast<std::size_t>(fields));
    std::size_t a = 0;
    std::size_t b = 0;
    for (std::size_t j = 0; j < n && a < sought.size() && b < record.size(); ++j) {
        const FieldType type = types[j];
        std::string_view sortA;
        std::string_view sortB;
        const ValueView va = IndexKeys::read(sought, a, type, &sortA);
        const ValueView vb = IndexKeys::read(record, b, type, &sortB);
        int c;
        if (isTextLikeType(type) && !partial)
            c = sign(sortA.compare(sortB));
        else if (partial)
            c = -compareValues(vb, va, *m_collation, {e.caseInsensitive(), true});
        else
            c = compareValues(va, vb, *m_collation, {e.caseInsensitive(), false});
        if (c != 0)
            return e.descending() ? -c : c;
    }
    return 0;
}

int TableStorage::compareRecordKeys(int index, std::int32_t a, std::int32_t b)
{
    // Both made first: making one may move the other's bytes.
    recordKey(index, a);
    recordKey(index, b);
    const IndexKeys& keys = m_keys[static_cast<std::size_t>(index)];
    if (const int c = IndexKeys::comparePrefixes(keys.slot(a).prefix, keys.slot(b).prefix); c != 0)
        return m_header.indexes[static_cast<std::size_t>(index)].descending() ? -c : c;
    return compareKeys(index, keys.key(a), keys.key(b), 0, false);
}

bool TableStorage::hasEqualNeighbour(int index, int position)
{
    const auto k = static_cast<std::size_t>(index);
    const OrderList& order = m_lists[k + 1];
    const std::int32_t r = order[position].recordNumber;
    if (m_equalNext.size() != m_keys.size())
        m_equalNext.assign(m_keys.size(), EqualNext{});
    EqualNext& next = m_equalNext[k];
    if (next.listStamp != order.stamp() || next.keysStamp != m_keys[k].stamp()) {
        next.made = false;
        next.ascending = false;
        next.failed = false;
        next.questions = 0;
        next.listStamp = order.stamp();
        next.keysStamp = m_keys[k].stamp();
    }
    // Made after count() / 16 questions since the last change: the pass compares each record with
    // one neighbour, where the questions so far compared theirs with two.
    if (!next.made && !next.failed && ++next.questions * 16 >= static_cast<std::size_t>(order.count())) {
        try {
            next.flags.assign(static_cast<std::size_t>(order.count()), 0);
            bool ascending = true;
            for (int p = 0; p + 1 < order.count(); ++p) {
                const int c = compareRecordKeys(index, order[p].recordNumber, order[p + 1].recordNumber);
                next.flags[static_cast<std::size_t>(p)] = c == 0 ? 1 : 0;
                ascending = ascending && c < 0;
            }
            next.made = true;
            next.ascending = ascending;
        } catch (...) {
            next.failed = true;   // the records asked about are compared one by one, as before
        }
    }
    if (next.made) {
        return (position > 0 && next.flags[static_cast<std::size_t>(position - 1)])
            || (position + 1 < order.count() && next.flags[static_cast<std::size_t>(position)]);
    }
    return (position > 0 && equalRecordKeys(index, r, order[position - 1].recordNumber))
        || (position + 1 < order.count() && equalRecordKeys(index, r, order[position + 1].recordNumber));
}

// Keys compare as a total preorder, part by part; so when each key of a list sorts strictly after
// the one before it, no two are equal anywhere in it. The list must hold every live record.
bool TableStorage::keysKnownDistinct(int index) const
{
    const auto k = static_cast<std::size_t>(index);
    if (k >= m_equalNext.size())
        return false;
    const EqualNext& next = m_equalNext[k];
    const OrderList& order = m_lists[k + 1];
    return next.made && next.ascending && next.listStamp == order.stamp() && next.keysStamp == m_keys[k].stamp()
        && order.count() == m_lists[0].count();
}

// Two records with equal keys in `index` hold equal values in each of its key fields, as that
// index compares them. An index j whose key fields are all among them, comparing each alike (text
// ignoring case in both or in neither; other types compare the same way in every index), then
// holds equal keys for the two as well -- so when j holds no equal keys, `index` holds none, and
// every record there is without an equal neighbour.
bool TableStorage::keyKnownAlone(int index) const
{
    const auto k = static_cast<std::size_t>(index);
    for (std::size_t j = 0; j < m_keyFields.size(); ++j) {
        if (!keysKnownDistinct(static_cast<int>(j)))
            continue;
        const bool alike = m_header.indexes[j].caseInsensitive() == m_header.indexes[k].caseInsensitive();
        bool within = true;
        for (int f : m_keyFields[j]) {
            const bool among = std::find(m_keyFields[k].begin(), m_keyFields[k].end(), f) != m_keyFields[k].end();
            within = within && among && (alike || !isTextLikeType(m_layout.field(f).type));
        }
        if (within)
            return true;
    }
    return false;
}

TableStorage::SearchResult TableStorage::search(int index, std::string_view key, int fields, bool partial, int skip)
{
    return searchList(index + 1, index, key, fields, partial, skip);
}

IndexKeys::Prefix TableStorage::keyPrefix(int index, std::string_view key) const
{
    const std::vector<FieldType>& types = m_keyTypes[static_cast<std::size_t>(index)];
    if (key.empty() || types.empty())
        return {};
    std::size_t at = 0;
    std::string_view sortKey;
    const ValueView first = IndexKeys::read(key, at, types[0], &sortKey);
    return IndexKeys::prefix(first, sortKey);
}

// The comparison of the sought key with a record's, answered from the prefixes of their first
// parts when those differ (they order the keys as the whole keys do), else in full.
int TableStorage::probe(int index, std::string_view key, bool usePrefix, const IndexKeys::Prefix& prefix, std::int32_t recordNumber,
                        int fields, bool partial)
{
    if (usePrefix) {
        const IndexKeys::Slot& their = m_keys[static_cast<std::size_t>(index)].slot(recordNumber);
        if (their.offset != IndexKeys::kUnmade) {
            if (const int c = IndexKeys::comparePrefixes(prefix, their.prefix); c != 0)
                return m_header.indexes[static_cast<std::size_t>(index)].descending() ? -c : c;
        }
    }
    return compareKeys(index, key, recordKey(index, recordNumber), fields, partial);
}

TableStorage::SearchResult TableStorage::searchList(int list, int index, std::string_view key, int fields, bool partial, int skip)
{
    const OrderList& order = m_lists[static_cast<std::size_t>(list)];
    const int count = order.count() - (skip >= 0 ? 1 : 0);
    SearchResult result;
    if (count == 0)
        return result;
    const bool usePrefix = !partial && !key.empty();
    const IndexKeys::Prefix prefix = usePrefix ? keyPrefix(index, key) : IndexKeys::Prefix{};
    // A key beyond either end (the usual case of an ascending auto-increment key) ends the search
    // where the full search would end it. Looked at first while the last search of this index
    // ended there; either way the result is that of the full search.
    std::uint8_t& atEnds = m_searchEndedAtEnds[static_cast<std::size_t>(index)];
    if (skip < 0 && count > 2 && atEnds) {
        const int last = probe(index, key, usePrefix, prefix, order[count - 1].recordNumber, fields, partial);
        if (last > 0)
            return {count - 1, last};
        const int first = probe(index, key, usePrefix, prefix, order[0].recordNumber, fields, partial);
        if (first < 0)
            return {0, first};
    }
    const IndexKeys& keys = m_keys[static_cast<std::size_t>(index)];
    const bool descending = m_header.indexes[static_cast<std::size_t>(index)].descending();
    auto at = [&](int position) { return order[skip >= 0 && position >= skip ? position + 1 : position].recordNumber; };
    int low = 0;
    int high = count - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const std::int32_t record = at(mid);
        // The slots of both records the next step may look at are fetched while this one compares.
        if (usePrefix) {
            if (mid - 1 >= low)
                keys.prefetch(at(low + (mid - 1 - low) / 2));
            if (mid + 1 <= high)
                keys.prefetch(at(mid + 1 + (high - mid - 1) / 2));
        }
        // probe(), with the usual case (prefixes that differ) inline.
        int c = 0;
        if (usePrefix && keys.made(record))
            c = IndexKeys::comparePrefixes(prefix, keys.slot(record).prefix);
        c = c != 0 ? (descending ? -c : c) : compareKeys(index, key, recordKey(index, record), fields, partial);
        result = {mid, c};
        if (c == 0)
            break;
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    atEnds = (result.position == count - 1 && result.result > 0) || (result.position == 0 && result.result < 0);
    return result;
}

TableStorage::SearchResult TableStorage::searchKey(const FieldBuffers& key, int list, int index, int keyFieldCount, bool partial)
{
    requireOpen();
    if (index < 0 || index >= static_cast<int>(m_header.indexes.size()) || list < 0 || list >= listCount())
        throw std::out_of_range("TableStorage::searchKey: no such index or list");
    FileLock::Guard guard(m_file.lock());
    std::string sought;
    makeSoughtKey(index, key, keyFieldCount, sought);
    return searchList(list, index, sought, keyFieldCount, partial, -1);
}

void TableStorage::findUniqueNumbers(int index, std::span<const Value> values, std::vector<std::int32_t>& records)
{
    requireOpen();
    if (index < 0 || index >= static_cast<int>(m_header.indexes.size()))
        throw std::out_of_range("TableStorage::findUniqueNumbers: no such index");
    const IndexEntry& e = m_header.indexes[static_cast<std::size_t>(index)];
    const std::vector<int>& fields = m_keyFields[static_cast<std::size_t>(index)];
    if (!(e.primary() || e.unique()) || fields.size() != 1 || isTextLikeType(m_layout.field(fields[0]).type))
        throw std::invalid_argument("TableStorage::findUniqueNumbers: not a unique index on one number-like field");
    const int field = fields[0];
    const FieldType type = m_layout.field(field).type;
    records.clear();
    records.reserve(values.size());
    FileLock::Guard guard(m_file.lock());
    const OrderList& order = m_lists[static_cast<std::size_t>(index + 1)];
    const int count = order.count();
    std::string sought;
    std::string previous;
    int after = 0;   // the previous value's position + 1, or where it would go
    for (const Value& value : values) {
        sought.clear();
        appendKeyPart(index, m_layout.normalize(field, value).view(), sought);
        const IndexKeys::Prefix prefix = keyPrefix(index, sought);
        const auto compareAt = [&](int position) {
            return probe(index, sought, true, prefix, order[position].recordNumber, 0, false);
        };
        // Every key before `low` sorts before the sought one: past the previous value when this one
        // sorts after it (values given in key order are found near one another). The key sits
        // within steps that double from there, then a binary search finds it; a unique index holds
        // it at one position at most, so this finds what a binary search of the whole list finds.
        int low = !previous.empty() && compareKeys(index, sought, previous, 0, false) > 0 ? after : 0;
        int high = count - 1;
        int found = -1;
        for (int step = 1, at = low; at < count; at = low + step - 1, step *= 2) {
            const int c = compareAt(at);
            if (c == 0) {
                found = at;
                break;
            }
            if (c < 0) {
                high = at - 1;
                break;
            }
            low = at + 1;
        }
        while (found < 0 && low <= high) {
            const int mid = low + (high - low) / 2;
            const int c = compareAt(mid);
            if (c == 0)
                found = mid;
            else if (c < 0)
                high = mid - 1;
            else
                low = mid + 1;
        }
        after = found >= 0 ? found + 1 : low;
        previous = sought;
        std::int32_t record = -1;
        if (found >= 0) {
            const std::int32_t r = order[found].recordNumber;
            // The key's part was made from the record's slot as viewed (RecordLayout::viewSlot), so
            // it compares with the value exactly as the slot would.
            std::size_t at = 0;
            const ValueView stored = IndexKeys::read(recordKey(index, r), at, type);
            if (compareValues(stored, value, *m_collation, {false, false}) == 0)
                record = r;
        }
        records.push_back(record);
    }
}

int TableStorage::positionOf(int list, std::int32_t recordNumber)
{
    requireOpen();
    const OrderList& order = orderList(list);
    if (list == 0)
        return order.findSorted(recordNumber);
    if (recordNumber < 0 || recordNumber >= static_cast<std::int32_t>(m_items.size()) || m_items[static_cast<std::size_t>(recordNumber)].deleted)
        return -1;
    if (const std::optional<int> mapped = order.mappedPosition(recordNumber))
        return *mapped;
    const int index = list - 1;
    FileLock::Guard guard(m_file.lock());
    // A copy: searching may make other keys, which moves the stored ones.
    m_ownKey.assign(recordKey(index, recordNumber));
    const std::string_view key = m_ownKey;
    const SearchResult sr = search(index, key, 0, false);
    if (sr.result == 0) {
        // Equal keys lie together; look at the run around the position met.
        for (int p = sr.position; p >= 0; --p) {
            if (order[p].recordNumber == recordNumber)
                return p;
            if (compareKeys(index, key, recordKey(index, order[p].recordNumber), 0, false) != 0)
                break;
        }
        for (int p = sr.position + 1; p < order.count(); ++p) {
            if (order[p].recordNumber == recordNumber)
                return p;
            if (compareKeys(index, key, recordKey(index, order[p].recordNumber), 0, false) != 0)
                break;
        }
    }
    // A list stored under another collation need not be sorted under ours.
    return order.findLinear(recordNumber);
}

int TableStorage::positionNear(int list, std::int32_t recordNumber, int hint)
{
    requireOpen();
    const OrderList& order = orderList(list);
    for (int p = std::max(hint - 1, 0); p <= hint + 1 && p < order.count(); ++p) {
        if (order[p].recordNumber == recordNumber)
            return p;
    }
    return positionOf(list, recordNumber);
}

void TableStorage::checkUnique(const std::vector<std::string>& keys, const std::vector<SearchResult>& found, std::int32_t self,
                               const std::vector<bool>* unchanged)
{
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
        const IndexEntry& e = m_header.indexes[k];
        if (!e.primary() && !e.unique())
            continue;
        if (unchanged && (*unchanged)[k])
            continue;
        const int index = static_cast<int>(k);
        const SearchResult sr = found.empty() ? search(index, keys[k], 0, false) : found[k];
        if (sr.result != 0)
            continue;
        const OrderList& order = m_lists[k + 1];
        bool clash = order[sr.position].recordNumber != self;
        for (int p = sr.position - 1; !clash && p >= 0; --p) {
            if (compareKeys(index, keys[k], recordKey(index, order[p].recordNumber), 0, false) != 0)
                break;
            clash = order[p].recordNumber != self;
        }
        for (int p = sr.position + 1; !clash && p < order.count(); ++p) {
            if (compareKeys(index, keys[k], recordKey(index, order[p].recordNumber), 0, false) != 0)
                break;
            clash = order[p].recordNumber != self;
        }
        if (clash)
            throw Error("Invalid unique field value '" + keyText(index, keys[k]) + "'");
    }
}

std::string TableStorage::keyText(int index, std::string_view key) const
{
    const std::vector<FieldType>& types = m_keyTypes[static_cast<std::size_t>(index)];
    std::string text;
    std::size_t at = 0;
    for (std::size_t j = 0; j < types.size() && at < key.size(); ++j) {
        if (j > 0)
            text += ',';
        text += valueText(IndexKeys::read(key, at, types[j]));
    }
    return text;
}

std::string TableStorage::valueText(const ValueView& v) const
{
    char buf[64];
    auto dateText = [&](std::int64_t day) -> std::string {
        const auto d = dateFromDayNumber(day);
        if (!d)
            return std::to_string(day);
        const char s = m_locale.dateSeparator;
        switch (m_locale.dateOrder) {
        case DateOrder::DayMonthYear: std::snprintf(buf, sizeof buf, "%d%c%d%c%04d", d->day, s, d->month, s, d->year); break;
        case DateOrder::YearMonthDay: std::snprintf(buf, sizeof buf, "%04d%c%d%c%d", d->year, s, d->month, s, d->day); break;
        case DateOrder::MonthDayYear: std::snprintf(buf, sizeof buf, "%d%c%d%c%04d", d->month, s, d->day, s, d->year); break;
        }
        return buf;
    };
    auto timeText = [&](std::int64_t ms) -> std::string {
        const CivilTime t = timeFromMilliseconds(ms);
        const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        std::snprintf(buf, sizeof buf, "%d%c%02d%c%02d ", hour12, m_locale.timeSeparator, t.minute, m_locale.timeSeparator, t.second);
        return buf + (t.hour < 12 ? m_locale.amWord : m_locale.pmWord);
    };
    const FieldType type = v.type;
    if (isTextLikeType(type))
        return std::string(v.text);
    if (type == FieldType::Boolean)
        return v.integer != 0 ? "True" : "False";
    if (type == FieldType::Date)
        return dateText(v.integer);
    if (type == FieldType::Time)
        return timeText(v.integer);
    if (type == FieldType::DateTime) {
        const auto split = splitDateTime(v.real);
        if (!split)
            return "0";
        std::string text = dateText(split->dayNumber);
        if (split->milliseconds != 0)
            text += " " + timeText(split->milliseconds);
        return text;
    }
    if (isFloatType(type)) {
        std::snprintf(buf, sizeof buf, "%.15g", v.real);
        std::string text = buf;
        std::replace(text.begin(), text.end(), '.', m_locale.decimalSeparator);
        return text;
    }
    return std::to_string(v.integer);
}

// --- Writing helpers -----------------------------------------------------------------------------

void TableStorage::putHeaderInt(int at, std::int32_t value)
{
    if (getInt32(m_headerBytes.data() + at) == value)
        return;
    putInt32(m_headerBytes.data() + at, value);
    m_headerDirtyEnd = std::max(m_headerDirtyEnd, at + 4);
}

void TableStorage::writeHeader(TableWriteLog& log)
{
    if (m_headerDirtyEnd == 0)
        return;
    const auto begin = static_cast<std::size_t>(format::kHeaderRecordTabOffset);
    const auto length = static_cast<std::size_t>(m_headerDirtyEnd) - begin;
    log.write(std::int64_t(m_headerOffset) + format::kHeaderRecordTabOffset, std::span<const std::uint8_t>(m_headerBytes).subspan(begin, length),
              std::span<const std::uint8_t>(m_committedHeader).subspan(begin, length));
    std::copy_n(m_headerBytes.begin() + static_cast<std::ptrdiff_t>(begin), length, m_committedHeader.begin() + static_cast<std::ptrdiff_t>(begin));
    m_headerDirtyEnd = 0;
}

void TableStorage::setHead(int index, std::int32_t head)
{
    m_chains[static_cast<std::size_t>(index)].head = head;
    m_header.indexes[static_cast<std::size_t>(index)].head = head;
    putHeaderInt(format::kHeaderIndexes + index * format::kIndexEntrySize + format::kIndexEntryHead, head);
}

void TableStorage::writeItem(TableWriteLog& log, int index, std::int32_t record, std::int32_t next)
{
    IndexChain& chain = m_chains[static_cast<std::size_t>(index)];
    std::uint8_t bytes[8];
    putInt32(bytes, record);
    putInt32(bytes + 4, next);
    static constexpr std::uint8_t kUnused[8] = {};
    if (record >= m_header.recordTabCount && m_cleanSlots)
        log.write(chain.itemOffset(record), bytes, kUnused);   // a slot not yet in use holds zeros
    else
        log.write(chain.itemOffset(record), bytes);
    if (chain.next.size() <= static_cast<std::size_t>(record))
        chain.next.resize(static_cast<std::size_t>(record) + 1, -1);
    chain.next[static_cast<std::size_t>(record)] = next;
}

void TableStorage::writeNext(TableWriteLog& log, int index, std::int32_t record, std::int32_t next)
{
    IndexChain& chain = m_chains[static_cast<std::size_t>(index)];
    std::uint8_t bytes[4];
    std::uint8_t old[4];
    putInt32(bytes, next);
    putInt32(old, chain.next[static_cast<std::size_t>(record)]);
    StaleLink* stale = nullptr;
    for (StaleLink& link : m_staleLinks) {
        if (link.index == index && link.record == record)
            stale = &link;
    }
    if (stale)
        putInt32(old, stale->onDisk);   // the file holds the stale link yet
    log.write(chain.itemOffset(record) + 4, bytes, old);
    chain.next[static_cast<std::size_t>(record)] = next;
    if (stale)
        stale->onDisk = next;   // (a failed operation loads the table again, and finds them anew)
}

// The stale links were found in blocks that loading proved to be this index's tab (each item holds
// its own number, no table header among them), so rewriting them touches nothing else. Done before
// an append links its record; a failed append puts them back with everything else.
void TableStorage::repairStaleLinks(TableWriteLog& log)
{
    for (const StaleLink& stale : m_staleLinks) {
        const IndexChain& chain = m_chains[static_cast<std::size_t>(stale.index)];
        const std::int32_t next = chain.next[static_cast<std::size_t>(stale.record)];
        if (next == stale.onDisk)
            continue;
        std::uint8_t bytes[4];
        std::uint8_t old[4];
        putInt32(bytes, next);
        putInt32(old, stale.onDisk);
        log.write(chain.itemOffset(stale.record) + 4, bytes, old);
    }
}

// Links `record` into index `index`'s chain so that it follows the record at predecessorPosition - 1
// of the list (seen without the item at `skip`), or becomes the head at position 0. The record's
// own item is written before the predecessor's link to it.
void TableStorage::linkAfter(TableWriteLog& log, int index, std::int32_t record, int position, int skip)
{
    IndexChain& chain = m_chains[static_cast<std::size_t>(index)];
    if (position > 0) {
        const int p = position - 1;
        const int actual = skip >= 0 && p >= skip ? p + 1 : p;
        const std::int32_t q = m_lists[static_cast<std::size_t>(index) + 1][actual].recordNumber;
        const std::int32_t after = chain.next[static_cast<std::size_t>(q)];
        if (q == record - 1 && record % format::kItemsPerBlock != 0 && record >= m_header.recordTabCount && m_cleanSlots) {
            // The usual append behind the previous record (an ascending key): q's next field and
            // the new item are neighbours, written at once -- the new item's bytes land with the
            // link to it.
            std::uint8_t bytes[12];
            std::uint8_t old[12] = {};
            putInt32(bytes, record);
            putInt32(bytes + 4, record);
            putInt32(bytes + 8, after);
            putInt32(old, after);
            log.write(chain.itemOffset(q) + 4, bytes, old);
            if (chain.next.size() <= static_cast<std::size_t>(record))
                chain.next.resize(static_cast<std::size_t>(record) + 1, -1);
            chain.next[static_cast<std::size_t>(record)] = after;
            chain.next[static_cast<std::size_t>(q)] = record;
            return;
        }
        writeItem(log, index, record, after);
        writeNext(log, index, q, record);
    } else {
        writeItem(log, index, record, chain.head);
        setHead(index, record);
    }
}

// With write verification on, reads a blob just written back, decodes it and compares its CRC-32
// with the content's; rewrites it while they differ, at most kWriteVerifyAttempts writes in all.
void TableStorage::verifyBlob(TableWriteLog& log, std::int64_t offset, int field, std::string_view content, Bytes stored)
{
    // In a batch the bytes only reached the batch's buffer, which reads back what it writes out.
    if (!m_file.options().writeVerify || m_file.inBatch())
        return;
    for (int attempt = 1;; ++attempt) {
        bool same = false;
        try {
            // Read back through the file's map when it shows the bytes (it shows every write at
            // once), else from the file; the content read is compared whole with the one written.
            const std::span<const std::uint8_t> shown = m_file.viewed(offset, static_cast<std::int64_t>(stored.size()));
            const Bytes back = shown.empty() ? m_file.read(offset, stored.size()) : Bytes();
            const std::span<const std::uint8_t> read = shown.empty() ? std::span<const std::uint8_t>(back) : shown;
            same = !compresses(field) && !encrypts(field) ? asText(read) == content : unprocessBlob(field, read) == content;
        } catch (const Error&) {
            same = false;
        }
        if (same)
            return;
        if (attempt >= kWriteVerifyAttempts)
            throw Error("Write verification failed on file '" + m_file.fileName() + "'");
        Bytes again = processBlob(field, content);
        if (again.size() == stored.size())
            stored = std::move(again);
        log.write(offset, blobArea(stored));
    }
}

// --- Appending -----------------------------------------------------------------------------------

// Appending, step by step. An append builds the whole tail in memory, writes it, links the index
// items, writes the record-tab item and commits with the header's counts; only then does memory
// follow. The plan carries what the steps hand on.
struct TableStorage::AppendPlan {
    Bytes image;                       // the plain record image; takes the blob headers in fillTail()
    std::int32_t counter = 0;          // the auto-increment counter after this record
    Appended result;
    std::vector<int> positions;        // per index: where the record goes in list k + 1 (not scratch:
                                       // a notification may call back into this table)
    std::int32_t n = 0;                // the new record's number
    bool newBlock = false;             // it opens a new record-tab block (and index-tab blocks)
    std::int64_t start = 0;            // the file's length: where the tail goes
    std::int64_t recordBlock = 0;
    std::int64_t body = 0;
    std::vector<Bytes> processed;      // stored blob bytes when compressed or encrypted
    std::vector<std::int64_t> blobOffsets;
    std::vector<std::int64_t> indexBlocks;
    bool encrypted = false;
    Bytes plainStamped;                // the plain image with blob headers, when `image` is encrypted
};

TableStorage::Appended TableStorage::appendRecord(const FieldBuffers& buffers, bool flush, const Notify& notify)
{
    requireWritable();
    ++m_writes;
    FileLock::Guard guard(m_file.lock());

    AppendPlan plan;
    // The plan's buffers keep their room from one append to the next (a failed append drops it).
    plan.image.swap(m_spareImage);
    plan.positions.swap(m_sparePositions);
    plan.positions.clear();
    plan.blobOffsets.swap(m_spareBlobOffsets);
    encodeNewRecord(buffers, plan);
    takeAutoIncValue(plan);
    placeNewKeys(plan);
    layOutTail(plan);
    fillTail(plan);

    TableWriteLog log(m_file, plan.start);
    try {
        writeTail(log, plan);
        linkNewIndexItems(log, plan);
        writeNewRecordTabItem(log, plan);
        commitNewCount(log, plan);
    } catch (...) {
        failed(log);
        throw;
    }

    adoptAppended(plan, notify);
    m_spareImage.swap(plan.image);
    m_sparePositions.swap(plan.positions);
    m_spareBlobOffsets.swap(plan.blobOffsets);
    if (flush)
        m_file.flush();
    TOME_CHECK_INVARIANTS(*this);
    return plan.result;
}

// The record as it will be stored: plain image and blob contents (views of the buffers' values).
void TableStorage::encodeNewRecord(const FieldBuffers& buffers, AppendPlan& plan)
{
    const int fieldCount = m_layout.fieldCount();
    plan.image.assign(static_cast<std::size_t>(m_layout.recordSize()), 0);
    std::vector<std::string_view>& blobs = m_appendBlobs;
    blobs.resize(static_cast<std::size_t>(fieldCount));
    for (int f = 0; f < fieldCount; ++f) {
        const bool given = static_cast<std::size_t>(f) < buffers.size() && buffers[static_cast<std::size_t>(f)].active;
        if (!given) {
            blobs[static_cast<std::size_t>(f)] = {};
            continue;
        }
        const Value& v = buffers[static_cast<std::size_t>(f)].value();
        if (isBlobType(m_layout.field(f).type))
            blobs[static_cast<std::size_t>(f)] = v.bytes();
        else
            m_layout.encodeSlot(f, v, plan.image);
    }
}

// Auto-increment: 0 takes the next counter value, a larger value raises the counter.
void TableStorage::takeAutoIncValue(AppendPlan& plan)
{
    plan.counter = m_header.autoIncCounter;
    if (const int a = m_layout.autoIncField(); a >= 0) {
        std::uint8_t* at = plan.image.data() + m_layout.offset(a);
        std::int32_t v = getInt32(at);
        if (v == 0) {
            if (plan.counter == INT32_MAX)
                throw Error("Auto-increment counter of table '" + m_name + "' is exhausted");
            v = ++plan.counter;
            putInt32(at, v);
        } else if (v > plan.counter) {
            plan.counter = v;
        }
        plan.result.autoIncValue = v;
    }
}

// The new record's key in every index and its place in each list; a primary or unique index must
// not hold the key yet.
void TableStorage::placeNewKeys(AppendPlan& plan)
{
    std::vector<std::string>& keys = m_newKeys;
    std::vector<SearchResult>& found = m_found;
    plan.positions.reserve(m_header.indexes.size());
    keys.resize(m_header.indexes.size());
    found.clear();
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
        makeKey(static_cast<int>(k), plan.image, m_appendBlobs, keys[k]);
        found.push_back(search(static_cast<int>(k), keys[k], 0, false));
        plan.positions.push_back(found.back().insertionPosition());
    }
    checkUnique(keys, found, -1);
}

// Lay out the tail: record-tab block (every 1024th record), record image, blob areas, one
// index-tab block per index (every 1024th record). Nothing may reach 2 GiB.
void TableStorage::layOutTail(AppendPlan& plan)
{
    plan.n = m_header.recordTabCount;
    if (plan.n == INT32_MAX)
        throw tooLarge(m_file.fileName());
    const int fieldCount = m_layout.fieldCount();
    plan.newBlock = plan.n % format::kItemsPerBlock == 0;
    plan.start = m_file.fileLength();
    std::int64_t pos = plan.start;
    plan.recordBlock = pos;
    if (plan.newBlock)
        pos += format::kRecordTabBlockSize;
    plan.body = pos;
    pos += m_layout.recordSize();
    // Stored blob bytes: the content itself unless compressed or encrypted.
    if (m_file.options().compressed || m_file.options().encrypted)
        plan.processed.resize(static_cast<std::size_t>(fieldCount));
    plan.blobOffsets.assign(static_cast<std::size_t>(fieldCount), 0);
    for (int f = 0; f < fieldCount; ++f) {
        if (!isBlobType(m_layout.field(f).type))
            continue;
        if (compresses(f) || encrypts(f))
            plan.processed[static_cast<std::size_t>(f)] = processBlob(f, m_appendBlobs[static_cast<std::size_t>(f)]);
        plan.blobOffsets[static_cast<std::size_t>(f)] = pos;
        pos += format::blobAreaSize(static_cast<std::int64_t>(storedBlob(plan, f).size()));
    }
    if (plan.newBlock) {
        for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
            plan.indexBlocks.push_back(pos);
            pos += format::kIndexTabBlockSize;
        }
    }
    if (pos > format::kMaxFileSize)
        throw tooLarge(m_file.fileName());
    m_appendTail.assign(static_cast<std::size_t>(pos - plan.start), 0);
}

std::span<const std::uint8_t> TableStorage::storedBlob(const AppendPlan& plan, int f) const
{
    if (compresses(f) || encrypts(f))
        return plan.processed[static_cast<std::size_t>(f)];
    return asBytes(m_appendBlobs[static_cast<std::size_t>(f)]);
}

// The tail's bytes: the keys are made, so the image takes the blob headers now (and is encrypted).
void TableStorage::fillTail(AppendPlan& plan)
{
    Bytes& tail = m_appendTail;
    const std::int64_t start = plan.start;
    if (plan.newBlock)
        putInt32(tail.data() + 4, static_cast<std::int32_t>(plan.body));
    Bytes& stamped = plan.image;
    for (int f = 0; f < m_layout.fieldCount(); ++f) {
        if (!isBlobType(m_layout.field(f).type))
            continue;
        const std::span<const std::uint8_t> s = storedBlob(plan, f);
        const std::int64_t at = plan.blobOffsets[static_cast<std::size_t>(f)];
        const BlobHeader h{static_cast<std::int32_t>(at), static_cast<std::int32_t>(s.size()),
                           static_cast<std::int32_t>(format::blobAreaSize(static_cast<std::int64_t>(s.size())))};
        h.encode(stamped.data() + m_layout.offset(f));
        std::copy(s.begin(), s.end(), tail.begin() + (at - start));
    }
    plan.encrypted = m_file.options().encrypted;
    if (plan.encrypted) {
        plan.plainStamped = stamped;
        encryptSlots(stamped);
    }
    std::copy(stamped.begin(), stamped.end(), tail.begin() + (plan.body - start));
}

// The tail in one write; with write verification every blob is read back.
void TableStorage::writeTail(TableWriteLog& log, const AppendPlan& plan)
{
    log.write(plan.start, m_appendTail);
    if (!m_file.options().writeVerify || m_file.inBatch())
        return;
    for (int f = 0; f < m_layout.fieldCount(); ++f) {
        if (!isBlobType(m_layout.field(f).type))
            continue;
        const std::span<const std::uint8_t> s = storedBlob(plan, f);
        verifyBlob(log, plan.blobOffsets[static_cast<std::size_t>(f)], f, m_appendBlobs[static_cast<std::size_t>(f)],
                   Bytes(s.begin(), s.end()));
    }
}

// Index items: a new index-tab block is linked behind the last one (or named in the header for
// the first record), then the record's item is linked at its place in the chain.
void TableStorage::linkNewIndexItems(TableWriteLog& log, const AppendPlan& plan)
{
    repairStaleLinks(log);
    const std::int32_t n = plan.n;
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
        const int index = static_cast<int>(k);
        IndexChain& chain = m_chains[k];
        if (plan.newBlock) {
            const auto blockOffset = static_cast<std::int32_t>(plan.indexBlocks[k]);
            if (n == 0) {
                m_header.indexes[k].tabOffset = blockOffset;
                putHeaderInt(format::kHeaderIndexes + index * format::kIndexEntrySize + format::kIndexEntryTabOffset, blockOffset);
            } else {
                std::uint8_t link[4];
                putInt32(link, blockOffset);
                log.write(chain.blocks.back(), link);
            }
            chain.blocks.push_back(blockOffset);
        }
        if (n == 0) {
            writeItem(log, index, 0, -1);
            setHead(index, 0);
        } else {
            linkAfter(log, index, n, plan.positions[k], -1);
        }
    }
}

// Record-tab item: a new block is linked behind the last one (its first item was written with
// the tail); otherwise the item goes into the last block's next slot.
void TableStorage::writeNewRecordTabItem(TableWriteLog& log, const AppendPlan& plan)
{
    const std::int32_t n = plan.n;
    if (plan.newBlock) {
        if (n > 0) {
            std::uint8_t link[4];
            putInt32(link, static_cast<std::int32_t>(plan.recordBlock));
            log.write(m_recordBlocks.back(), link);
        }
        return;
    }
    std::uint8_t item[5] = {0, 0, 0, 0, 0};
    static constexpr std::uint8_t kUnused[5] = {};
    putInt32(item, static_cast<std::int32_t>(plan.body));
    const std::int64_t at = std::int64_t(m_recordBlocks.back()) + 4 + std::int64_t(n % format::kItemsPerBlock) * format::kRecordTabItemSize;
    if (m_cleanSlots)
        log.write(at, item, kUnused);
    else
        log.write(at, item);
}

// The header's counts commit the record.
void TableStorage::commitNewCount(TableWriteLog& log, const AppendPlan& plan)
{
    if (plan.n == 0)
        putHeaderInt(format::kHeaderRecordTabOffset, static_cast<std::int32_t>(plan.recordBlock));
    putHeaderInt(format::kHeaderRecordTabCount, plan.n + 1);
    putHeaderInt(format::kHeaderAutoIncCounter, plan.counter);
    writeHeader(log);
}

// The file holds the record: bring memory in step -- tabs, keys, lists (telling the caller), hashes.
void TableStorage::adoptAppended(AppendPlan& plan, const Notify& notify)
{
    const std::int32_t n = plan.n;
    m_staleLinks.clear();
    if (plan.newBlock)
        m_recordBlocks.push_back(static_cast<std::int32_t>(plan.recordBlock));
    if (n == 0)
        m_header.recordTabOffset = static_cast<std::int32_t>(plan.recordBlock);
    m_header.recordTabCount = n + 1;
    m_header.autoIncCounter = plan.counter;
    m_items.push_back({static_cast<std::int32_t>(plan.body), false});
    m_blobGeneration.push_back(++m_generationCounter);
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k)
        m_keys[k].set(n, keyPrefix(static_cast<int>(k), m_newKeys[k]), m_newKeys[k]);
    const OrderItem item{static_cast<std::int32_t>(plan.body), n};
    m_lists[0].append(item);
    if (notify)
        notify(0, -1, m_lists[0].count() - 1);
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
        m_lists[k + 1].insert(plan.positions[k], item);
        if (notify)
            notify(static_cast<int>(k) + 1, -1, plan.positions[k]);
    }
    hashAdd(n, plan.encrypted ? plan.plainStamped : plan.image);
    plan.result.recordNumber = n;
    // Kept for the cursor that shows the record next (snapshotAppended()); the old image's room
    // goes back to the plan.
    m_appendedImage.swap(plan.encrypted ? plan.plainStamped : plan.image);
    m_appendedItem = item;
}

// --- Updating ------------------------------------------------------------------------------------

// Updating, step by step: the given fields go into the plain image, the new keys are made and
// placed, then -- under the undo log -- changed blobs are written, the record image rewritten in
// place, moved index items relinked and the counter committed; only then does memory follow.
struct TableStorage::UpdatePlan {
    OrderItem item;
    std::int32_t r = 0;                  // the record's number
    Bytes raw;                           // the stored image as read
    Bytes plain;                         // the plain image, changed
    Bytes before;                        // the plain image as stored
    Bytes image;                         // the image to store
    std::vector<bool> slotChanged;       // per field
    std::vector<bool> blobChanged;       // per field
    std::vector<int> changed;            // the fields whose slot or blob changed, ascending
    std::vector<std::string> blobs;      // per field: new content, or the stored one of a key field
    std::int32_t counter = 0;            // the auto-increment counter after this update
    std::vector<std::string> keys;       // per index
    std::vector<bool> keySame;           // per index: no key field changed, the record stays put
    std::vector<int> oldPositions;       // per index: in list k + 1 (-1: not listed, or known to stay)
    std::vector<int> newPositions;
    // Rewritten blob areas inside the file, held back to go out with the record image when they lie
    // near it (see rewriteRecordImage()); each is read back once written.
    struct HeldBlob {
        std::int64_t offset;
        int field;
        Bytes stored;
        bool written = false;
    };
    std::vector<HeldBlob> held;
    bool imageHeld = false;              // the file holds the image's write back (DBFileIO::holdWrite)

    // Empty again, every member keeping its room.
    void clear()
    {
        raw.clear();
        plain.clear();
        before.clear();
        image.clear();
        // The flags stay sized; only those set are reset.
        for (const int f : changed) {
            slotChanged[static_cast<std::size_t>(f)] = false;
            blobChanged[static_cast<std::size_t>(f)] = false;
        }
        changed.clear();
        for (std::string& blob : blobs)
            blob.clear();
        counter = 0;
        for (std::string& key : keys)
            key.clear();
        keySame.clear();
        oldPositions.clear();
        newPositions.clear();
        held.clear();
        imageHeld = false;
    }
};

void TableStorage::updateRecord(const FieldBuffers& buffers, int position, const Notify& notify, bool flush)
{
    update(buffers, nullptr, position, notify, flush);
}

void TableStorage::updateRecord(const FieldBuffers& buffers, std::span<const int> fields, int position, const Notify& notify, bool flush)
{
    update(buffers, &fields, position, notify, flush);
}

void TableStorage::update(const FieldBuffers& buffers, const std::span<const int>* fields, int position, const Notify& notify, bool flush)
{
    requireWritable();
    if (position < 0 || position >= m_lists[0].count())
        throw std::out_of_range("TableStorage::updateRecord: position out of range");
    FileLock::Guard guard(m_file.lock());
    const std::uint64_t stamp = ++m_writes;

    // The plan of the last update, emptied, lends its room (a run of updates allocates little); an
    // update made from a notification of this one gets a plan of its own.
    std::unique_ptr<UpdatePlan> lent = m_sparePlan ? std::move(m_sparePlan) : std::make_unique<UpdatePlan>();
    struct GiveBack {
        std::unique_ptr<UpdatePlan>& spare;
        std::unique_ptr<UpdatePlan>& plan;
        ~GiveBack() { spare = std::move(plan); }
    } giveBack{m_sparePlan, lent};
    UpdatePlan& plan = *lent;
    plan.clear();
    plan.item = m_lists[0][position];
    plan.r = plan.item.recordNumber;
    applyGivenFields(buffers, fields, plan);
    makeUpdatedKeys(plan);
    placeUpdatedKeys(plan);

    TableWriteLog log(m_file);
    m_pages.clear();
    plan.image.assign(plan.raw.begin(), plan.raw.end());
    try {
        writeChangedBlobs(log, plan);
        rewriteRecordImage(log, plan);
        writeHeldBlobs(log, plan);
        relinkMovedItems(log, plan);
        putHeaderInt(format::kHeaderAutoIncCounter, plan.counter);
        writeHeader(log);
    } catch (...) {
        failed(log);
        throw;
    }

    adoptUpdated(plan, notify);
    if (m_writes == stamp) {   // else a notification wrote meanwhile
        m_updatedImage.swap(plan.plain);
        m_updatedItem = plan.item;
        m_updatedStamp = stamp;
    }
    if (flush)
        m_file.flush();
    TOME_CHECK_INVARIANTS(*this);
}

// The record as stored, with the given fields in its plain image -- those named in `fields`, or
// without it every active one: blobs still holding the blob read from this very record stay; an
// ftAutoInc value of 0 keeps the stored one, a larger value raises the counter.
void TableStorage::applyGivenFields(const FieldBuffers& buffers, const std::span<const int>* fields, UpdatePlan& plan)
{
    const int fieldCount = m_layout.fieldCount();
    const std::span<const std::uint8_t> stored = readThrough(plan.item.offset, m_layout.recordSize());
    plan.raw.assign(stored.begin(), stored.end());
    plan.plain.assign(plan.raw.begin(), plan.raw.end());
    decryptSlots(plan.plain);
    plan.before.assign(plan.plain.begin(), plan.plain.end());
    if (plan.slotChanged.size() != static_cast<std::size_t>(fieldCount)) {
        plan.slotChanged.assign(static_cast<std::size_t>(fieldCount), false);
        plan.blobChanged.assign(static_cast<std::size_t>(fieldCount), false);
    }
    plan.blobs.resize(static_cast<std::size_t>(fieldCount));
    plan.counter = m_header.autoIncCounter;
    const Blob::Source self{this, plan.r, -1, m_blobGeneration[static_cast<std::size_t>(plan.r)]};
    if (fields) {
        for (const int f : *fields) {
            if (f >= 0 && f < fieldCount && static_cast<std::size_t>(f) < buffers.size())
                applyGivenField(buffers, f, self, plan);
        }
        return;
    }
    for (int f = 0; f < fieldCount; ++f) {
        if (static_cast<std::size_t>(f) < buffers.size() && buffers[static_cast<std::size_t>(f)].active)
            applyGivenField(buffers, f, self, plan);
    }
}

void TableStorage::applyGivenField(const FieldBuffers& buffers, int f, const Blob::Source& self, UpdatePlan& plan)
{
    const FieldBuffer& b = buffers[static_cast<std::size_t>(f)];
    const FieldType type = m_layout.field(f).type;
    const auto fi = static_cast<std::size_t>(f);
    if (isBlobType(type)) {
        Blob::Source mine = self;
        mine.field = f;
        if (const Blob::Source* source = b.blobSource(); source && *source == mine)
            return;   // the blob read from this very record, unchanged since
        plan.blobs[fi] = b.value().bytes();
        plan.blobChanged[fi] = true;
    } else if (type == FieldType::AutoInc) {
        const Value v = m_layout.normalize(f, b.value());
        if (v.asInteger() == 0)
            return;
        m_layout.encodeSlot(f, v, plan.plain);
        plan.slotChanged[fi] = slotDiffers(plan, f);
        plan.counter = std::max(plan.counter, static_cast<std::int32_t>(v.asInteger()));
    } else {
        m_layout.encodeSlot(f, b.value(), plan.plain);
        plan.slotChanged[fi] = slotDiffers(plan, f);
    }
    if (plan.slotChanged[fi] || plan.blobChanged[fi]) {
        const auto at = std::lower_bound(plan.changed.begin(), plan.changed.end(), f);
        if (at == plan.changed.end() || *at != f)
            plan.changed.insert(at, f);
    }
}

// Whether field f's slot in the changed plain image differs from the stored one. A cursor hands
// over every field of the record it edits; only the slots whose bytes change are written again
// (and encrypted again), and only the indexes over them need new keys.
bool TableStorage::slotDiffers(const UpdatePlan& plan, int f) const
{
    const auto at = static_cast<std::ptrdiff_t>(m_layout.offset(f));
    const auto size = static_cast<std::ptrdiff_t>(m_layout.slotSize(f));
    return !std::equal(plan.plain.begin() + at, plan.plain.begin() + at + size, plan.before.begin() + at);
}

// New keys, with the stored content of blob key fields that stay; a primary or unique index must
// not hold one of them for another record.
void TableStorage::makeUpdatedKeys(UpdatePlan& plan)
{
    const std::size_t indexCount = m_header.indexes.size();
    plan.keys.resize(indexCount);
    plan.keySame.assign(indexCount, true);
    for (std::size_t k = 0; k < indexCount; ++k) {
        for (int f : m_keyFields[k]) {
            const auto fi = static_cast<std::size_t>(f);
            if (plan.slotChanged[fi] || plan.blobChanged[fi])
                plan.keySame[k] = false;
        }
    }
    for (std::size_t k = 0; k < indexCount; ++k) {
        if (plan.keySame[k])
            continue;
        for (int f : m_keyFields[k]) {
            if (isBlobType(m_layout.field(f).type) && !plan.blobChanged[static_cast<std::size_t>(f)]
                && plan.blobs[static_cast<std::size_t>(f)].empty())
                plan.blobs[static_cast<std::size_t>(f)] = loadBlob(std::int64_t(plan.item.offset) + m_layout.offset(f), f);
        }
    }
    const std::vector<std::string_view> blobViews(plan.blobs.begin(), plan.blobs.end());
    for (std::size_t k = 0; k < indexCount; ++k) {
        if (!plan.keySame[k])
            makeKey(static_cast<int>(k), plan.plain, blobViews, plan.keys[k]);
    }
    checkUnique(plan.keys, {}, plan.r, &plan.keySame);
}

// Where the record is in each index list now and where its new key puts it.
void TableStorage::placeUpdatedKeys(UpdatePlan& plan)
{
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
        const int index = static_cast<int>(k);
        if (plan.keySame[k]) {
            // The key stays. A record placed again among records of an equal key may move within
            // them (as any update does); with neighbours of other keys it stays where it is -- and
            // where no key equals another, it stays without being looked for.
            if (keyKnownAlone(index)) {
                plan.oldPositions.push_back(-1);
                plan.newPositions.push_back(-1);
                continue;
            }
            const int old = positionOf(index + 1, plan.r);
            const bool alone = old < 0 || !hasEqualNeighbour(index, old);
            plan.oldPositions.push_back(old);
            if (alone) {
                plan.newPositions.push_back(old);
                continue;
            }
            plan.keys[k].assign(recordKey(index, plan.r));
            plan.newPositions.push_back(search(index, plan.keys[k], 0, false, old).insertionPosition());
            continue;
        }
        const int old = positionOf(static_cast<int>(k) + 1, plan.r);
        plan.oldPositions.push_back(old);
        plan.newPositions.push_back(old < 0 ? -1 : search(static_cast<int>(k), plan.keys[k], 0, false, old).insertionPosition());
    }
}

// Blobs: reuse the old area when the new bytes fit, grow it in place when it ends the file,
// else take a new area at the end.
void TableStorage::writeChangedBlobs(TableWriteLog& log, UpdatePlan& plan)
{
    for (const int f : plan.changed) {
        if (!plan.blobChanged[static_cast<std::size_t>(f)])
            continue;
        const std::string& content = plan.blobs[static_cast<std::size_t>(f)];
        Bytes stored = processBlob(f, content);
        const auto length = static_cast<std::int64_t>(stored.size());
        const BlobHeader old = BlobHeader::decode(plan.plain.data() + m_layout.offset(f));
        const std::int64_t fileLength = m_file.fileLength();
        const bool oldAreaSound = old.offset >= format::kFrontSize && old.areaSize > 0 && old.storedSize >= 0
            && std::int64_t(old.offset) + old.areaSize <= fileLength;
        BlobHeader h;
        if (oldAreaSound && length < old.areaSize && format::blobAreaSize(length) <= old.areaSize) {
            h = {old.offset, static_cast<std::int32_t>(length), old.areaSize};
        } else {
            const std::int64_t at = oldAreaSound && std::int64_t(old.offset) + old.areaSize == fileLength ? old.offset : fileLength;
            if (at + format::blobAreaSize(length) > format::kMaxFileSize)
                throw tooLarge(m_file.fileName());
            h = {static_cast<std::int32_t>(at), static_cast<std::int32_t>(length), static_cast<std::int32_t>(format::blobAreaSize(length))};
        }
        if (std::int64_t(h.offset) + h.areaSize <= log.startLength()) {
            // Rewritten in place: the file's length stays, so the areas placed after this one are
            // placed as if it had been written.
            plan.held.push_back({h.offset, f, std::move(stored)});
        } else {
            log.write(h.offset, blobArea(stored));
            verifyBlob(log, h.offset, f, content, std::move(stored));
        }
        h.encode(plan.plain.data() + m_layout.offset(f));
        h.encode(plan.image.data() + m_layout.offset(f));
    }
}

// The held blob areas not written with the record image, then every held area read back -- but
// those that went with an image the file holds back: its run is read back when it goes out.
void TableStorage::writeHeldBlobs(TableWriteLog& log, UpdatePlan& plan)
{
    for (UpdatePlan::HeldBlob& held : plan.held) {
        if (!held.written)
            log.write(held.offset, blobArea(held.stored));
    }
    for (UpdatePlan::HeldBlob& held : plan.held) {
        if (!(held.written && plan.imageHeld))
            verifyBlob(log, held.offset, held.field, plan.blobs[static_cast<std::size_t>(held.field)], std::move(held.stored));
    }
}

// The record image, rewritten in place; only changed slots are encrypted again.
void TableStorage::rewriteRecordImage(TableWriteLog& log, UpdatePlan& plan)
{
    for (const int f : plan.changed) {
        if (!plan.slotChanged[static_cast<std::size_t>(f)])
            continue;
        const auto at = static_cast<std::size_t>(m_layout.offset(f));
        std::copy_n(plan.plain.begin() + static_cast<std::ptrdiff_t>(at), m_layout.slotSize(f), plan.image.begin() + static_cast<std::ptrdiff_t>(at));
    }
    encryptSlots(plan.image, &plan.slotChanged);
    // Only the bytes from the first to the last that differ: an update of one field (a blob's
    // header, a flag) writes a few bytes, not the whole image. Only the slots copied above and the
    // headers of rewritten blobs can differ; they are looked at, from both ends.
    std::size_t lo = plan.image.size();
    std::size_t hi = 0;
    for (const int f : plan.changed) {
        lo = std::min(lo, static_cast<std::size_t>(m_layout.offset(f)));
        hi = std::max(hi, static_cast<std::size_t>(m_layout.offset(f) + m_layout.slotSize(f)));
    }
    if (lo >= hi)
        return;
    const auto begin = plan.image.begin() + static_cast<std::ptrdiff_t>(lo);
    const auto end = plan.image.begin() + static_cast<std::ptrdiff_t>(hi);
    const auto rawBegin = plan.raw.begin() + static_cast<std::ptrdiff_t>(lo);
    const auto first = std::mismatch(begin, end, rawBegin);
    if (first.first == end)
        return;
    const auto last = std::mismatch(std::make_reverse_iterator(end), std::make_reverse_iterator(begin),
                                    std::make_reverse_iterator(plan.raw.begin() + static_cast<std::ptrdiff_t>(hi)));
    const auto from = static_cast<std::size_t>(first.first - plan.image.begin());
    const auto to = static_cast<std::size_t>(last.first.base() - plan.image.begin());
    const std::span<const std::uint8_t> image(plan.image), raw(plan.raw);
    const std::int64_t at = std::int64_t(plan.item.offset) + static_cast<std::int64_t>(from);
    // Held blob areas near the changed bytes go out with them in one write, the file's bytes between
    // them written back as they are -- when the file's map shows those (no read is added).
    constexpr std::int64_t kJoinGap = 4096;
    std::int64_t spanLo = at;
    std::int64_t spanHi = at + static_cast<std::int64_t>(to - from);
    bool joins = false;
    for (const UpdatePlan::HeldBlob& held : plan.held) {
        const std::int64_t areaEnd = held.offset + format::blobAreaSize(static_cast<std::int64_t>(held.stored.size()));
        if (held.offset - spanHi <= kJoinGap && spanLo - areaEnd <= kJoinGap) {
            spanLo = std::min(spanLo, held.offset);
            spanHi = std::max(spanHi, areaEnd);
            joins = true;
        }
    }
    // The changed bytes and the held areas inside [lo, lo + out.size()) laid over `out`.
    const auto layOver = [&](std::span<std::uint8_t> out, std::int64_t outLo) {
        std::copy(image.begin() + static_cast<std::ptrdiff_t>(from), image.begin() + static_cast<std::ptrdiff_t>(to),
                  out.begin() + (at - outLo));
        const std::int64_t outHi = outLo + static_cast<std::int64_t>(out.size());
        for (UpdatePlan::HeldBlob& held : plan.held) {
            const std::int64_t size = format::blobAreaSize(static_cast<std::int64_t>(held.stored.size()));
            if (held.offset < outLo || held.offset + size > outHi)
                continue;
            const auto area = out.begin() + (held.offset - outLo);
            std::fill(area, area + size, std::uint8_t(0));
            std::copy(held.stored.begin(), held.stored.end(), area);
            held.written = true;
        }
    };
    // In a batch that writes through, the file holds the rewrite back to write it with those of the
    // next records (the log keeps the bytes it replaces).
    if (const std::span<std::uint8_t> kept = joins ? log.holdRewrite(spanLo, spanHi - spanLo) : log.holdRewrite(at, static_cast<std::int64_t>(to - from));
        !kept.empty()) {
        layOver(kept, joins ? spanLo : at);
        plan.imageHeld = true;
        return;
    }
    const std::span<const std::uint8_t> shown = joins && spanHi <= log.startLength() ? m_file.viewed(spanLo, spanHi - spanLo) : std::span<const std::uint8_t>();
    if (shown.empty()) {
        log.write(at, image.subspan(from, to - from), raw.subspan(from, to - from));
        return;
    }
    Bytes joined(shown.begin(), shown.end());
    layOver(joined, spanLo);
    // The log keeps the old bytes from the map before anything is written.
    log.write(spanLo, joined, shown);
}

// Index chains: a record whose position changes is unlinked and linked at its new place.
void TableStorage::relinkMovedItems(TableWriteLog& log, const UpdatePlan& plan)
{
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
        const int old = plan.oldPositions[k];
        const int now = plan.newPositions[k];
        if (old < 0 || old == now)
            continue;
        const int index = static_cast<int>(k);
        IndexChain& chain = m_chains[k];
        const std::int32_t after = chain.next[static_cast<std::size_t>(plan.r)];
        if (old > 0)
            writeNext(log, index, m_lists[k + 1][old - 1].recordNumber, after);
        else
            setHead(index, after);
        linkAfter(log, index, plan.r, now, old);
    }
}

// The file holds the update: bring memory in step -- counter, blob generation, keys, lists
// (telling the caller), hashes.
void TableStorage::adoptUpdated(const UpdatePlan& plan, const Notify& notify)
{
    const std::int32_t r = plan.r;
    m_header.autoIncCounter = plan.counter;
    if (std::any_of(plan.changed.begin(), plan.changed.end(), [&](int f) { return plan.blobChanged[static_cast<std::size_t>(f)]; }))
        m_blobGeneration[static_cast<std::size_t>(r)] = ++m_generationCounter;
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
        if (!plan.keySame[k])   // else the key kept in memory is still the record's
            m_keys[k].set(r, keyPrefix(static_cast<int>(k), plan.keys[k]), plan.keys[k]);
        const int old = plan.oldPositions[k];
        const int now = plan.newPositions[k];
        if (old < 0 || old == now)
            continue;
        m_lists[k + 1].erase(old);
        m_lists[k + 1].insert(now, plan.item);
        if (notify)
            notify(static_cast<int>(k) + 1, old, now);
    }
    hashRemove(r);
    hashAdd(r, plan.plain);
}

// --- Deleting and emptying -----------------------------------------------------------------------

void TableStorage::deleteRecord(int position, bool flush, const Notify& notify)
{
    requireWritable();
    ++m_writes;
    if (position < 0 || position >= m_lists[0].count())
        throw std::out_of_range("TableStorage::deleteRecord: position out of range");
    FileLock::Guard guard(m_file.lock());
    const std::int32_t r = m_lists[0][position].recordNumber;
    std::vector<int> positions;
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k)
        positions.push_back(positionOf(static_cast<int>(k) + 1, r));

    TableWriteLog log(m_file);
    m_pages.clear();
    try {
        const std::uint8_t deleted = 1;
        const std::uint8_t live = 0;
        log.write(std::int64_t(m_recordBlocks[static_cast<std::size_t>(r / format::kItemsPerBlock)]) + 4
                      + std::int64_t(r % format::kItemsPerBlock) * format::kRecordTabItemSize + 4,
                  std::span<const std::uint8_t>(&deleted, 1), std::span<const std::uint8_t>(&live, 1));
    } catch (...) {
        failed(log);
        throw;
    }

    m_items[static_cast<std::size_t>(r)].deleted = true;
    m_lists[0].erase(position);
    if (notify)
        notify(0, position, -1);
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
        m_keys[k].forget(r);
        if (positions[k] < 0)
            continue;
        m_lists[k + 1].erase(positions[k]);
        if (notify)
            notify(static_cast<int>(k) + 1, positions[k], -1);
    }
    hashRemove(r);
    if (flush)
        m_file.flush();
    TOME_CHECK_INVARIANTS(*this);
}

namespace {

// Drops the items of the records marked in `gone` from `list`, the others kept in order, in one pass
// (erasing them one by one would shift the chunks after each): the items from the first one that
// goes are taken off the end and the kept ones put back.
void eraseGone(OrderList& list, const std::vector<bool>& gone)
{
    const auto goes = [&](const OrderItem& item) {
        const auto r = static_cast<std::size_t>(item.recordNumber);
        return item.recordNumber >= 0 && r < gone.size() && gone[r];
    };
    int first = 0;
    while (first < list.count() && !goes(list[first]))
        ++first;
    if (first == list.count())
        return;
    std::vector<OrderItem> kept;
    kept.reserve(static_cast<std::size_t>(list.count() - first));
    for (int p = first + 1; p < list.count(); ++p) {
        if (!goes(list[p]))
            kept.push_back(list[p]);
    }
    while (list.count() > first)
        list.erase(list.count() - 1);   // the last item: nothing shifts
    for (const OrderItem& item : kept)
        list.append(item);
}

} // namespace

int TableStorage::deleteRecords(const std::vector<std::int32_t>& recordNumbers, bool flush)
{
    requireWritable();
    ++m_writes;
    FileLock::Guard guard(m_file.lock());
    std::vector<bool> gone(m_items.size(), false);
    std::vector<std::int32_t> records;
    records.reserve(recordNumbers.size());
    for (const std::int32_t r : recordNumbers) {
        const auto at = static_cast<std::size_t>(r);
        if (r < 0 || at >= m_items.size() || m_items[at].deleted || gone[at])
            continue;
        gone[at] = true;
        records.push_back(r);
    }
    if (records.empty())
        return 0;

    // One log for every record: a failed write takes the earlier ones back too.
    TableWriteLog log(m_file);
    m_pages.clear();
    try {
        const std::uint8_t deleted = 1;
        const std::uint8_t live = 0;
        for (const std::int32_t r : records)
            log.write(std::int64_t(m_recordBlocks[static_cast<std::size_t>(r / format::kItemsPerBlock)]) + 4
                          + std::int64_t(r % format::kItemsPerBlock) * format::kRecordTabItemSize + 4,
                      std::span<const std::uint8_t>(&deleted, 1), std::span<const std::uint8_t>(&live, 1));
    } catch (...) {
        failed(log);
        throw;
    }

    for (const std::int32_t r : records) {
        m_items[static_cast<std::size_t>(r)].deleted = true;
        for (std::size_t k = 0; k < m_header.indexes.size(); ++k)
            m_keys[k].forget(r);
        hashRemove(r);
    }
    for (OrderList& list : m_lists)
        eraseGone(list, gone);
    if (flush)
        m_file.flush();
    TOME_CHECK_INVARIANTS(*this);
    return static_cast<int>(records.size());
}

void TableStorage::emptyTable()
{
    requireWritable();
    ++m_writes;
    FileLock::Guard guard(m_file.lock());
    TableWriteLog log(m_file);
    m_pages.clear();
    try {
        putHeaderInt(format::kHeaderRecordTabOffset, 0);
        putHeaderInt(format::kHeaderRecordTabCount, 0);
        putHeaderInt(format::kHeaderAutoIncCounter, 0);
        for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
            putHeaderInt(format::kHeaderIndexes + static_cast<int>(k) * format::kIndexEntrySize + format::kIndexEntryTabOffset, 0);
            putHeaderInt(format::kHeaderIndexes + static_cast<int>(k) * format::kIndexEntrySize + format::kIndexEntryHead, 0);
        }
        writeHeader(log);
        m_file.flush();
    } catch (...) {
        failed(log);
        throw;
    }
    m_header.recordTabOffset = 0;
    m_header.recordTabCount = 0;
    m_header.autoIncCounter = 0;
    for (std::size_t k = 0; k < m_header.indexes.size(); ++k) {
        m_header.indexes[k].tabOffset = 0;
        m_header.indexes[k].head = 0;
        m_chains[k].clear();
        m_keys[k].clear();
    }
    m_recordBlocks.clear();
    m_items.clear();
    m_blobGeneration.clear();
    for (OrderList& list : m_lists)
        list.clear();
    for (auto& [id, hash] : m_hashes)
        hash.clear();
    TOME_CHECK_INVARIANTS(*this);
}

// --- Self-check ----------------------------------------------------------------------------------

void TableStorage::checkInvariants() const
{
    if (!m_loaded)
        return;
    const char* const where = "TableStorage";
    const std::size_t indexCount = m_header.indexes.size();
    const auto records = static_cast<std::size_t>(m_header.recordTabCount);
    debug::require(m_lists.size() == indexCount + 1 && m_chains.size() == indexCount && m_keys.size() == indexCount,
                   where, "one order list per index and list 0, one chain and key store per index");
    // 2. The mirrors of the record tab and of the header follow the header's count.
    debug::require(m_items.size() == records && m_blobGeneration.size() == records, where,
                   "2. the record-tab mirror holds recordTabCount() items");
    debug::require(m_recordBlocks.size() == (records + format::kItemsPerBlock - 1) / format::kItemsPerBlock, where,
                   "2. one record-tab block per 1024 records");
    debug::require(m_committedHeader.size() == static_cast<std::size_t>(format::kTableHeaderSize)
                       && getInt32(m_committedHeader.data() + format::kHeaderRecordTabCount) == m_header.recordTabCount,
                   where, "2. recordTabCount() equals the header's count");
    // 3. Nothing at or beyond 2 GiB.
    debug::require(m_file.fileLength() <= format::kMaxFileSize, where, "3. the file stays below 2 GiB");
    for (const OrderList& list : m_lists)
        debug::require(list.count() <= m_lists[0].count(), where, "1. an index list holds only live records");
    if (records > 256 && !std::has_single_bit(records))
        return;

    // 1. List 0: exactly the live records, ascending; index lists: live records, each at most once.
    std::size_t live = 0;
    for (const RecordItem& item : m_items)
        live += item.deleted ? 0 : 1;
    debug::require(live == static_cast<std::size_t>(m_lists[0].count()), where, "1. list 0 holds every live record");
    std::vector<std::uint8_t> seen(records);
    for (std::size_t l = 0; l < m_lists.size(); ++l) {
        std::fill(seen.begin(), seen.end(), 0);
        const OrderList& list = m_lists[l];
        for (int p = 0; p < list.count(); ++p) {
            const OrderItem& item = list[p];
            const auto r = static_cast<std::size_t>(item.recordNumber);
            debug::require(item.recordNumber >= 0 && r < records, where, "1. a listed record lies in the record tab");
            debug::require(!m_items[r].deleted && m_items[r].offset == item.offset, where,
                           "1. a listed record is live, at its body offset");
            debug::require(!seen[r], where, "1. a record appears once in a list");
            seen[r] = 1;
            if (l == 0 && p > 0)
                debug::require(list[p - 1].recordNumber < item.recordNumber, where, "1. list 0 ascends by record number");
        }
    }
}

// --- Equality hashes -----------------------------------------------------------------------------

bool TableStorage::hashableType(FieldType type)
{
    return isIntegerType(type) || type == FieldType::Boolean || type == FieldType::Date || type == FieldType::Time || isTextType(type);
}

std::optional<std::string> TableStorage::hashKey(int field, const Value& value, bool caseInsensitive) const
{
    const FieldType type = m_layout.field(field).type;
    if (isTextType(type)) {
        std::string key = "t";
        std::string sortKey;
        m_collation->sortKey(value.bytes(), caseInsensitive, sortKey);
        return key + sortKey;
    }
    std::string key(9, 'i');
    const std::int64_t v = value.asInteger();
    std::memcpy(key.data() + 1, &v, sizeof v);
    return key;
}

void TableStorage::hashAdd(std::int32_t recordNumber, std::span<const std::uint8_t> plainImage)
{
    for (auto& [id, hash] : m_hashes) {
        if (auto key = hashKey(id.field, m_layout.decodeSlot(id.field, plainImage), id.caseInsensitive))
            hash.add(recordNumber, std::move(*key));
    }
}

void TableStorage::hashRemove(std::int32_t recordNumber)
{
    for (auto& [id, hash] : m_hashes)
        hash.remove(recordNumber);
}

const std::vector<std::int32_t>& TableStorage::recordsEqualTo(int field, const Value& value, bool caseInsensitive)
{
    static const std::vector<std::int32_t> none;
    requireOpen();
    if (field < 0 || field >= m_layout.fieldCount() || !hashableType(m_layout.field(field).type))
        throw std::invalid_argument("TableStorage::recordsEqualTo: field cannot be hashed");
    const FieldType type = m_layout.field(field).type;
    // A value no slot of this field can hold equals no record.
    const Value stored = m_layout.normalize(field, value);
    if (compareValues(stored, value, *m_collation, {caseInsensitive, false}) != 0)
        return none;
    const HashId id{field, isTextType(type) && caseInsensitive};
    auto it = m_hashes.find(id);
    if (it == m_hashes.end()) {
        FileLock::Guard guard(m_file.lock());
        EqualityHash hash;
        for (const OrderItem& item : m_lists[0].items()) {
            Bytes image = readImage(item.offset);
            decryptSlots(image);
            if (auto key = hashKey(field, m_layout.decodeSlot(field, image), id.caseInsensitive))
                hash.add(item.recordNumber, std::move(*key));
        }
        it = m_hashes.emplace(id, std::move(hash)).first;
    }
    const auto key = hashKey(field, stored, id.caseInsensitive);
    return key ? it->second.find(*key) : none;
}

std::vector<std::int32_t> TableStorage::recordsMatching(const std::vector<std::pair<int, Value>>& equalities, bool caseInsensitive)
{
    requireOpen();
    if (equalities.empty()) {
        std::vector<std::int32_t> all;
        all.reserve(static_cast<std::size_t>(m_lists[0].count()));
        for (const OrderItem& item : m_lists[0].items())
            all.push_back(item.recordNumber);
        return all;
    }
    std::vector<std::int32_t> result = recordsEqualTo(equalities[0].first, equalities[0].second, caseInsensitive);
    for (std::size_t i = 1; i < equalities.size() && !result.empty(); ++i) {
        const std::vector<std::int32_t>& more = recordsEqualTo(equalities[i].first, equalities[i].second, caseInsensitive);
        std::vector<std::int32_t> both;
        std::set_intersection(result.begin(), result.end(), more.begin(), more.end(), std::back_inserter(both));
        result = std::move(both);
    }
    return result;
}

} // namespace tome
