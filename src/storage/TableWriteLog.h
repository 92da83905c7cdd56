// TableWriteLog: the undo log of one table write operation.
//
// Every byte a write operation changes goes through the log. Bytes written inside the file as it
// was when the operation began are read first and kept; bytes written beyond it need no copy. When
// the operation fails, rollback() puts the kept bytes back in reverse order and cuts the file back
// to its old length, so the file is exactly as before the operation.
//
// Invariants:
//   1. startLength() is the file length when the log was made.
//   2. After rollback() returns, the file's bytes equal those at the start.
#pragma once

#include "storage/DataProcessAlgo.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tome {

class DBFileIO;

class TableWriteLog {
public:
    explicit TableWriteLog(DBFileIO& file);
    // When the caller has just asked for the file length.
    TableWriteLog(DBFileIO& file, std::int64_t startLength) : m_file(file), m_startLength(startLength) {}

    std::int64_t startLength() const { return m_startLength; }
    void write(std::int64_t offset, std::span<const std::uint8_t> data);
    // Same, when the caller knows the bytes it overwrites (`old` is as long as `data`).
    void write(std::int64_t offset, std::span<const std::uint8_t> data, std::span<const std::uint8_t> old);
    // The operation's first write, when it is an in-place rewrite of [offset, offset + size) inside
    // the file: held back to go out with the next ones (DBFileIO::holdRewrite). The bytes to lay the
    // new ones over at once, holding the file's (which are kept). Empty when it cannot be held --
    // the operation wrote before, or the file does not hold it back -- and nothing is kept then.
    std::span<std::uint8_t> holdRewrite(std::int64_t offset, std::int64_t size);
    // Undoes every write; raises when the file cannot be restored.
    void rollback();

private:
    // The kept bytes of every write lie in one pool, so that an operation's few small writes cost
    // no allocation each.
    struct Undo {
        std::int64_t offset;
        std::size_t at;     // in m_old
        std::size_t size;
    };
    void keep(std::int64_t offset, std::span<const std::uint8_t> old);

    DBFileIO& m_file;
    std::int64_t m_startLength;
    std::vector<Undo> m_undo;
    Bytes m_old;
};

} // namespace tome
