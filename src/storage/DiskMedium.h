// DiskMedium: a database file on disk, read and written with pread/pwrite.
//
// Sharing: while open, the medium holds an open-file-description lock on byte 0 -- a read lock when
// shared, a write lock when exclusive -- so an exclusive open and any other open of the same file
// exclude each other, across processes and within one. The file lock of the engine (tryLock) is a
// write lock on byte 1. Both are OFD locks (F_OFD_SETLK): they belong to this open file, not to the
// process, so two connections inside one process also exclude each other.
//
// The file's length: while this medium holds the lock on byte 1, no other connection writes, so the
// length is taken once when the lock is won and then kept up to date by this medium's own writes and
// truncations (the range checks above ask for it before every read). Without the lock, or after a
// write that failed part way, every size() asks the system again.
//
// A reader that passes over much of the file once (compaction) may map it instead of copying it out
// piece by piece: map() gives a read-only view. Reading past the end of a file that someone shortened
// would stop the program, so the reader holds the file lock for as long as it uses the view: every
// connection that writes takes that lock first.
#pragma once

#include "storage/Medium.h"

#include <memory>
#include <span>

namespace tome {

// A read-only view of the first bytes of a disk file, unmapped when destroyed.
class FileMap {
public:
    FileMap(const std::uint8_t* data, std::size_t size, int fd) : m_data(data), m_size(size), m_fd(fd) {}
    ~FileMap();
    FileMap(const FileMap&) = delete;
    FileMap& operator=(const FileMap&) = delete;

    std::span<const std::uint8_t> bytes() const { return {m_data, m_size}; }
    // DiskMedium::releaseCache for a range read through this view (its pages are unmapped first).
    void release(std::int64_t offset, std::int64_t size) const;

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    int m_fd;
};

class DiskMedium : public Medium {
public:
    // Opens an existing file: read-write, or read-only when asked or when the file is not writable
    // for us. Raises "Cannot open file %s" when it does not exist or cannot be opened or shared.
    static std::unique_ptr<DiskMedium> open(const std::string& path, bool exclusive, bool readOnly = false);
    // Creates (or empties) a file for writing. Raises "Cannot write file %s" on failure.
    static std::unique_ptr<DiskMedium> create(const std::string& path);

    ~DiskMedium() override;

    const std::string& name() const override { return m_path; }
    bool readOnly() const override { return m_readOnly; }
    std::int64_t size() const override;
    void read(std::int64_t offset, std::span<std::uint8_t> out) override;
    void write(std::int64_t offset, std::span<const std::uint8_t> data) override;
    void truncate(std::int64_t size) override;
    void flush() override;
    // One shared read-only map as long as the largest file the format allows, made at the first call:
    // the bytes the file gains later show in it without mapping again. Null when the system gives none.
    const std::uint8_t* view() override;
    // Hands back the memory pages of the view read so far: the bytes stay in the system's file
    // cache and the next read through the view maps them again.
    void releaseView();
    // A hint that the range will not be read again soon: the system may drop the pages it caches
    // for it (changed pages are written first). The contents never change.
    void releaseCache(std::int64_t offset, std::int64_t size);
    // A view of the first `length` bytes (at most the file's length), or null when the system gives
    // none. It must not outlive this medium; see above for the lock its reader holds.
    std::unique_ptr<FileMap> map(std::int64_t length) const;
    bool tryLock() override;
    void unlock() override;

    // Turns the shared hold on byte 0 into the exclusive one: false (and still shared) when any other
    // open of the file -- in this process or another -- holds it. share() turns it back.
    bool tryExclusive();
    void share();

private:
    DiskMedium(int fd, std::string path, bool readOnly);

    int m_fd;
    std::string m_path;
    bool m_readOnly;
    // The length known while the lock on byte 1 is held; -1 when it must be asked for.
    std::int64_t m_knownSize = -1;
    const std::uint8_t* m_view = nullptr;
    bool m_viewTried = false;
};

} // namespace tome
