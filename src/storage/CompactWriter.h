// CompactWriter: writes the compacted image of an open database to a new, empty medium.
//
// The new file holds the same front (tag "2.0", the comment block as stored, the options with fresh
// filler bytes) and, for each table in directory order, what appending its live records one by one
// to a freshly created table would have produced:
//   - the header with the same fields; its indexes are, for a table with an ftAutoInc field, first
//     the primary index named like that field on that field alone, then every old index whose first
//     key field is not that field; for any other table, the old indexes;
//   - the live records renumbered in the order of the table's default cursor (its first primary
//     index, else append order), each record body followed by its blob areas, a record-tab block
//     before every 1024th record and, after it, one index-tab block per index;
//   - each index chain in the old index's order (equal keys keep their old relative order), the
//     automatic primary index in ascending ftAutoInc order;
//   - the auto-increment counter set to the highest value present (a stored 0 gets the next value,
//     as an append would give it).
// Stored bytes are copied as they are: the new file uses the same modules and password, so the
// processed field slots, blobs and the comment stay valid without being decoded again. Only an
// encrypted ftAutoInc slot is decrypted, to order the records by it.
//
// The file is written front to back in one pass: a first pass over each table's record bodies
// finds the auto-increment values and the blob sizes, from which every offset of the table is known
// before its header is written. Only the table directory in the front is written again at the end.
// So a second medium (`copy`) can take the same bytes as they come, in order, with only the first
// 4 KiB rewritten last.
//
// The source is read through a map of the file where the medium offers one (the caller holds the
// file lock, so nobody shortens it), else through a window; the pages of the source that the copying
// pass has left behind are released from the system's cache, so that the new file can take them
// instead of needing as much memory again.
//
// The writes themselves (to the target and the copy) are made in order by a helper thread while the
// next bytes are being put together; a write that fails there is raised here at the next hand-over,
// and run() returns only when every write is done.
//
// The source must be locked by the caller for the whole run. Every structure read is bounds-checked;
// a damaged source raises the damaged-file error and the caller discards the new medium.
#pragma once

#include "storage/DataProcessAlgo.h"
#include "storage/TableHeader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tome {

class DBFileIO;
class FileMap;
class Medium;

class CompactWriter {
public:
    // Called with (table number, percent) after each record copied.
    using Progress = std::function<void(int table, int percent)>;

    // `copy`, when given, receives every write made to `target` as well.
    CompactWriter(DBFileIO& source, Medium& target, Progress progress = {}, Medium* copy = nullptr);
    ~CompactWriter();
    CompactWriter(const CompactWriter&) = delete;
    CompactWriter& operator=(const CompactWriter&) = delete;

    // Writes the whole new file and, with `sync`, flushes the target to stable storage.
    void run(bool sync = true);
    // The length of the new file after run().
    std::int64_t length() const { return m_outStart + static_cast<std::int64_t>(m_out.size()); }

private:
    void put(std::span<const std::uint8_t> bytes);
    void putZeros(std::size_t count);
    void patch(std::int64_t offset, std::span<const std::uint8_t> bytes);
    void flushOut();
    void writeOut(std::int64_t offset, std::span<const std::uint8_t> bytes);
    class Output;
    std::span<const std::uint8_t> fetch(std::int64_t offset, std::size_t size);
    void releaseBehind(std::int64_t offset);

    std::int32_t writeTable(int table);
    // Copying one table, in its steps (see writeTable()).
    struct TablePlan;
    struct CopyBuffers;
    void readOldRecordTab(TablePlan& plan);
    void numberInDefaultOrder(TablePlan& plan);
    std::int32_t oldBodyOf(const TablePlan& plan, std::int32_t i) const;
    void measureRecords(TablePlan& plan);
    void orderNewIndexes(TablePlan& plan);
    void writeNewHeader(TablePlan& plan);
    void copyRecords(int table, const TablePlan& plan);
    void writeRecordTabBlock(CopyBuffers& buffers, std::int32_t first, std::int32_t last, std::int64_t nextRecordTabAt);
    void copyRecord(const TablePlan& plan, CopyBuffers& buffers, std::int32_t i, std::int64_t bodyStart);
    void writeIndexTabBlocks(const TablePlan& plan, CopyBuffers& buffers, std::int32_t first, std::int32_t last,
                             std::int64_t indexTabAt, std::int64_t nextRecordTabAt);
    std::vector<IndexEntry> newIndexes(const TableHeader& old) const;
    std::vector<std::int32_t> walkIndex(const TableHeader& old, const IndexEntry& index,
                                        const std::vector<std::uint8_t>& deleted);
    std::int32_t readAutoInc(const std::uint8_t* slot, bool encrypted);
    void storeAutoInc(std::uint8_t* slot, std::int32_t value, bool encrypted);

    DBFileIO& m_source;
    Medium& m_target;
    Medium* m_copy;
    Progress m_progress;
    std::int64_t m_sourceLength = 0;

    // Output: bytes not yet handed to m_output start at file offset m_outStart.
    std::vector<std::uint8_t> m_out;
    std::int64_t m_outStart = 0;
    std::unique_ptr<Output> m_output;

    // Input: the map of the source, else a window over it.
    std::unique_ptr<FileMap> m_map;
    std::vector<std::uint8_t> m_window;
    std::int64_t m_windowStart = 0;
    std::vector<std::uint8_t> m_large;
    // While the copying pass runs, it releases the source pages it moves past steadily, in steps
    // (m_releasedTo: where the next step starts; m_lastFetch: the offset read last).
    bool m_releaseBehind = false;
    std::int64_t m_releasedTo = 0;
    std::int64_t m_lastFetch = -1;
};

} // namespace tome
