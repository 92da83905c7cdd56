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
// The source must be locked by the caller for the whole run. Every structure read is bounds-checked;
// a damaged source raises the damaged-file error and the caller discards the new medium.
#pragma once

#include "storage/DataProcessAlgo.h"
#include "storage/TableHeader.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tome {

class DBFileIO;
class Medium;

class CompactWriter {
public:
    // Called with (table number, percent) after each record copied.
    using Progress = std::function<void(int table, int percent)>;

    CompactWriter(DBFileIO& source, Medium& target, Progress progress = {});
    CompactWriter(const CompactWriter&) = delete;
    CompactWriter& operator=(const CompactWriter&) = delete;

    // Writes the whole new file and, with `sync`, flushes it to stable storage.
    void run(bool sync = true);

private:
    void put(std::span<const std::uint8_t> bytes);
    void putZeros(std::size_t count);
    void patch(std::int64_t offset, std::span<const std::uint8_t> bytes);
    void flushOut();
    std::span<const std::uint8_t> fetch(std::int64_t offset, std::size_t size);

    std::int32_t writeTable(int table);
    std::vector<IndexEntry> newIndexes(const TableHeader& old) const;
    std::vector<std::int32_t> walkIndex(const TableHeader& old, const IndexEntry& index,
                                        const std::vector<std::uint8_t>& deleted);
    std::int32_t readAutoInc(const std::uint8_t* slot, bool encrypted);
    void storeAutoInc(std::uint8_t* slot, std::int32_t value, bool encrypted);

    DBFileIO& m_source;
    Medium& m_target;
    Progress m_progress;
    std::int64_t m_sourceLength = 0;

    // Output: bytes not yet written start at file offset m_outStart.
    std::vector<std::uint8_t> m_out;
    std::int64_t m_outStart = 0;

    // Input window over the source file.
    std::vector<std::uint8_t> m_window;
    std::int64_t m_windowStart = 0;
    std::vector<std::uint8_t> m_large;
    // Source ranges the window moves past are released from the system's cache (Medium::releaseCache).
    bool m_releaseBehind = false;
};

} // namespace tome
