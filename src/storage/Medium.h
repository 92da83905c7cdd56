// Medium: where the bytes of one database live -- a disk file (DiskMedium) or a memory stream
// (MemoryMedium). The file-access layer (DBFileIO) reads and writes only through this interface,
// so a test can put a medium in between that fails the k-th write.
//
// Contract:
//   1. read() fills the whole buffer or throws tome::Error; callers check ranges first (DBFileIO).
//   2. write() writes the whole buffer or throws tome::Error ("Cannot write file %s"); a failed write
//      may have written a prefix.
//   3. tryLock()/unlock() take and drop the exclusive one-byte file lock; a medium without sharing
//      (memory) always succeeds.
//   4. view(), when not null, shows the medium's bytes at addresses that never change while the
//      medium lives, and shows every write at once. Only bytes below size() may be touched, and only
//      while the file lock is held: past the end of a file someone shortened, a reader would stop.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tome {

enum class MediumType { Disk, Memory };

class Medium {
public:
    Medium() = default;
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;
    virtual ~Medium() = default;

    // The file name (disk) or stream name (memory), for messages.
    virtual const std::string& name() const = 0;
    virtual bool readOnly() const = 0;
    virtual std::int64_t size() const = 0;
    virtual void read(std::int64_t offset, std::span<std::uint8_t> out) = 0;
    virtual void write(std::int64_t offset, std::span<const std::uint8_t> data) = 0;
    virtual void truncate(std::int64_t size) = 0;
    // Pushes written bytes to stable storage.
    virtual void flush() = 0;
    // The medium's bytes, read-only, without copying them out (see 4.); null when it has no such view.
    virtual const std::uint8_t* view() { return nullptr; }

    virtual bool tryLock() = 0;
    virtual void unlock() = 0;
};

} // namespace tome
