// DiskMedium: POSIX file with open-file-description locks. See DiskMedium.h.
#include "storage/DiskMedium.h"

#include "storage/Error.h"
#include "storage/FileFormat.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tome {
namespace {

bool ofdLock(int fd, short type, off_t start)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    fl.l_pid = 0;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Large writes reach the page cache in pieces of this size. The system sizes the cache's pages
// after the write, and small ones come from memory freed moments ago (the pages a compaction lets
// go of behind it), while large ones are cut from free blocks that a virtual machine with free-page
// reporting has handed back to its host and must fault in again -- measured twenty times slower.
constexpr std::size_t kWritePiece = std::size_t(128) << 10;

// view()'s map covers every offset a database file may use. Mapping past the end of the file costs
// address space only; the pages beyond it fill in as the file grows.
constexpr std::size_t kViewSize = static_cast<std::size_t>(format::kMaxFileSize) + 1;

[[noreturn]] void cannotOpen(const std::string& path)
{
    throw Error("Cannot open file " + path);
}

} // namespace

DiskMedium::DiskMedium(int fd, std::string path, bool readOnly) : m_fd(fd), m_path(std::move(path)), m_readOnly(readOnly)
{
}

DiskMedium::~DiskMedium()
{
    if (m_view)
        ::munmap(const_cast<std::uint8_t*>(m_view), kViewSize);
    ::close(m_fd);   // drops both OFD locks
}

std::unique_ptr<DiskMedium> DiskMedium::open(const std::string& path, bool exclusive, bool readOnly)
{
    int fd = readOnly ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (readOnly || (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        readOnly = true;
    }
    if (fd < 0)
        cannotOpen(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        cannotOpen(path);
    }
    // A read-only descriptor cannot hold a write lock; it shares then.
    const short share = exclusive && !readOnly ? F_WRLCK : F_RDLCK;
    if (!ofdLock(fd, share, 0)) {
        ::close(fd);
        cannotOpen(path);
    }
    return std::unique_ptr<DiskMedium>(new DiskMedium(fd, path, readOnly));
}

std::unique_ptr<DiskMedium> DiskMedium::create(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw Error("Cannot write file " + path);
    return std::unique_ptr<DiskMedium>(new DiskMedium(fd, path, false));
}

std::int64_t DiskMedium::size() const
{
    if (m_knownSize >= 0)
        return m_knownSize;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        throw Error("Cannot read file " + m_path);
    return st.st_size;
}

void DiskMedium::read(std::int64_t offset, std::span<std::uint8_t> out)
{
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(m_fd, out.data() + done, out.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Error("Cannot read file " + m_path);
        done += static_cast<std::size_t>(n);
    }
}

void DiskMedium::write(std::int64_t offset, std::span<const std::uint8_t> data)
{
    if (m_readOnly)
        throw Error("Cannot write file " + m_path);
    std::size_t done = 0;
    while (done < data.size()) {
        const std::size_t piece = std::min(data.size() - done, kWritePiece);
        const ssize_t n = ::pwrite(m_fd, data.data() + done, piece, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_knownSize = -1;   // a prefix may have reached the file
            throw Error("Cannot write file " + m_path);
        }
        done += static_cast<std::size_t>(n);
    }
    if (m_knownSize >= 0)
        m_knownSize = std::max(m_knownSize, offset + static_cast<std::int64_t>(data.size()));
}

void DiskMedium::truncate(std::int64_t size)
{
    if (m_readOnly || ::ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        m_knownSize = -1;
        throw Error("Cannot write file " + m_path);
    }
    if (m_knownSize >= 0)
        m_knownSize = size;
}

void DiskMedium::flush()
{
    if (::fsync(m_fd) != 0 && !m_readOnly)
        throw Error("Cannot write file " + m_path);
}

const std::uint8_t* DiskMedium::view()
{
    if (!m_viewTried) {
        m_viewTried = true;
        void* at = ::mmap(nullptr, kViewSize, PROT_READ, MAP_SHARED, m_fd, 0);
        if (at != MAP_FAILED)
            m_view = static_cast<const std::uint8_t*>(at);
    }
    return m_view;
}

void DiskMedium::releaseView()
{
    // A shared, read-only mapping of the file: dropping its pages loses nothing.
    if (m_view)
        ::madvise(const_cast<std::uint8_t*>(m_view), kViewSize, MADV_DONTNEED);
}

void DiskMedium::releaseCache(std::int64_t offset, std::int64_t size)
{
    if (offset >= 0 && size > 0)
        ::posix_fadvise(m_fd, static_cast<off_t>(offset), static_cast<off_t>(size), POSIX_FADV_DONTNEED);
}

std::unique_ptr<FileMap> DiskMedium::map(std::int64_t length) const
{
    if (length <= 0 || length > size())
        return nullptr;
    void* at = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, m_fd, 0);
    if (at == MAP_FAILED)
        return nullptr;
    return std::make_unique<FileMap>(static_cast<const std::uint8_t*>(at), static_cast<std::size_t>(length), m_fd);
}

FileMap::~FileMap()
{
    ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
}

void FileMap::release(std::int64_t offset, std::int64_t size) const
{
    // Whole pages only: the system drops no page that is still mapped.
    const auto page = static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
    const std::int64_t first = (offset + page - 1) / page * page;
    const std::int64_t end = std::min<std::int64_t>(offset + size, static_cast<std::int64_t>(m_size)) / page * page;
    if (first >= end)
        return;
    ::madvise(const_cast<std::uint8_t*>(m_data) + first, static_cast<std::size_t>(end - first), MADV_DONTNEED);
    ::posix_fadvise(m_fd, static_cast<off_t>(first), static_cast<off_t>(end - first), POSIX_FADV_DONTNEED);
}

bool DiskMedium::tryLock()
{
    // A read-only descriptor can only take a read lock; it still waits out every writer.
    if (!ofdLock(m_fd, m_readOnly ? F_RDLCK : F_WRLCK, 1))
        return false;
    // Nobody else writes while we hold the lock: the length read now stays true but for our writes.
    struct stat st {};
    m_knownSize = ::fstat(m_fd, &st) == 0 ? st.st_size : -1;
    return true;
}

bool DiskMedium::tryExclusive()
{
    return !m_readOnly && ofdLock(m_fd, F_WRLCK, 0);
}

void DiskMedium::share()
{
    ofdLock(m_fd, F_RDLCK, 0);
}

void DiskMedium::unlock()
{
    m_knownSize = -1;
    ofdLock(m_fd, F_UNLCK, 1);
}

} // namespace tome
