#include "collection/CollectionFileCopy.h"

#include "collection/FileBytes.h"

#include "storage/Error.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace shelfwise {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Gives the descriptor up without closing it.
    void release() { m_fd = -1; }
    bool valid() const { return m_fd >= 0; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The byte locked on a temporary file while it is written: the 2 GiB offset, which no collection file
// reaches (the engine locks bytes 0 and 1, the working copy lock the same byte on another file).
constexpr off_t kTemporaryLockByte = off_t{1} << 31;

// F_OFD_SETLK with F_WRLCK takes the lock; F_OFD_GETLK asks whether another holds it (true: free).
bool lockByte(int fd, int command, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kTemporaryLockByte;
    fl.l_len = 1;
    if (::fcntl(fd, command, &fl) != 0)
        return false;
    return command != F_OFD_GETLK || fl.l_type == F_UNLCK;
}

// ".NAME.swsave-": the start of the name of every temporary file of a save to NAME.
std::string temporaryPrefix(const std::string& target)
{
    const auto slash = target.rfind('/');
    const std::string_view name = std::string_view(target).substr(slash == std::string::npos ? 0 : slash + 1);
    std::string prefix;
    prefix.reserve(name.size() + 9);
    prefix.append(".").append(name).append(".swsave-");
    return prefix;
}

// When this process started, in seconds since the epoch (from /proc; the first call's time when that
// cannot be read). No temporary file older than that belongs to a save of this process.
std::time_t processStart()
{
    static const std::time_t start = [] {
        const std::time_t now = std::time(nullptr);
        std::ifstream statFile("/proc/self/stat");
        std::string line;
        std::getline(statFile, line);
        const auto close = line.rfind(')');
        std::ifstream systemStat("/proc/stat");
        std::string key;
        long long bootTime = -1;
        while (systemStat >> key) {
            if (key == "btime") {
                systemStat >> bootTime;
                break;
            }
        }
        const long ticks = ::sysconf(_SC_CLK_TCK);
        if (close == std::string::npos || bootTime < 0 || ticks <= 0)
            return now;
        std::istringstream fields(line.substr(close + 1));
        std::string field;
        for (int i = 0; i < 20 && fields >> field; ++i) {
        }   // the state (field 3) up to the start time (field 22)
        char* end = nullptr;
        const unsigned long long started = std::strtoull(field.c_str(), &end, 10);
        if (field.empty() || *end != '\0')
            return now;
        return static_cast<std::time_t>(bootTime + static_cast<long long>(started / static_cast<unsigned long long>(ticks)));
    }();
    return start;
}

// Removes the temporary files that saves to `target` left behind when they were killed: ours by
// name, regular files, older than this process and not locked by a save that is still writing.
void removeStaleTemporaries(const std::string& target)
{
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, std::max<std::size_t>(slash, 1));
    const std::string prefix = temporaryPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::time_t started = processStart();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_mtime >= started)
            continue;
        Fd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (!file.valid() || ::fstat(file.get(), &opened) != 0 || opened.st_ino != info.st_ino
            || opened.st_dev != info.st_dev || !lockByte(file.get(), F_OFD_GETLK, F_WRLCK))
            continue;
        ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Gives the new file the owner and group of the file it replaces. Only the superuser may give a file
// away; anyone may give it one of their groups. What the system refuses stays as it is.
void keepOwner(int fd, const struct stat& replaced)
{
    struct stat own {};
    if (::fstat(fd, &own) != 0 || (own.st_uid == replaced.st_uid && own.st_gid == replaced.st_gid))
        return;
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && own.st_gid != replaced.st_gid)
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
}

mode_t defaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// The end of every copy: sync the temporary file, check its length, give it the target's
// permissions, close it and rename it over the target, then sync the folder. Closes `fd` and, on
// failure, removes the temporary file.
bool finishCopy(int fd, const std::string& temp, const std::string& target, long long expected, long long written,
                const std::function<bool(CollectionFileCopy::Step)>& fails, FileCalls& calls,
                const CollectionFileCopy::Verify& verify = {})
{
    using Step = CollectionFileCopy::Step;
    Fd out(fd);
    auto abandon = [&] {
        out.reset();
        calls.unlink(temp.c_str());
        return false;
    };
    if (fails(Step::Sync) || calls.fsync(out.get()) != 0)
        return abandon();
    // The saved file is not read again soon: nothing of it need stay in the page cache.
    ::posix_fadvise(out.get(), 0, 0, POSIX_FADV_DONTNEED);
    struct stat info {};
    if (fails(Step::Check) || ::fstat(out.get(), &info) != 0 || info.st_size != written || written != expected)
        return abandon();
    if (verify && !verify(temp))
        return abandon();
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing)
        keepOwner(out.get(), existing);
    const mode_t mode = replacing ? (existing.st_mode & 07777) : defaultFileMode();
    if (::fchmod(out.get(), mode) != 0)
        return abandon();
    if (!out.close()) {
        calls.unlink(temp.c_str());
        return false;
    }
    if (fails(Step::Rename) || calls.rename(temp.c_str(), target.c_str()) != 0) {
        calls.unlink(temp.c_str());
        return false;
    }
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, std::max<std::size_t>(slash, 1));
    calls.syncFolder(folder.c_str());   // the rename is done; a folder that cannot be synced changes nothing
    return true;
}

// A new, empty temporary file beside `target` (its absolute path, links followed), locked, or -1.
// Stale temporary files of earlier saves to the same target are removed first.
int makeTemporary(const std::string& target, std::string& temp, FileCalls& calls)
{
    removeStaleTemporaries(target);
    const auto slash = target.rfind('/');
    temp = target.substr(0, slash + 1) + temporaryPrefix(target) + "XXXXXX";
    const int fd = calls.createTemporary(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!lockByte(fd, F_OFD_SETLK, F_WRLCK)) {
        ::close(fd);
        calls.unlink(temp.c_str());
        return -1;
    }
    return fd;
}

// The target of a copy with its links followed, or "" when it is no regular file (or missing).
std::string resolvedTarget(const QString& target)
{
    const CollectionFileCopy::Target found = CollectionFileCopy::target(target);
    using Kind = CollectionFileCopy::Target::Kind;
    if (found.kind != Kind::Regular && found.kind != Kind::Missing)
        return {};
    return native(found.path);
}

} // namespace

CollectionFileCopy::Target CollectionFileCopy::target(const QString& path)
{
    Target found;
    std::string name = native(QFileInfo(path).absoluteFilePath());
    struct stat info {};
    for (int links = 0;; ++links) {
        if (::lstat(name.c_str(), &info) != 0) {
            found.kind = errno == ENOENT ? Target::Kind::Missing : Target::Kind::Unresolved;
            found.path = QFile::decodeName(QByteArray::fromStdString(name));
            return found;
        }
        if (!S_ISLNK(info.st_mode))
            break;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.c_str(), link.data(), link.size());
        if (links == 40 || n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            found.kind = Target::Kind::Unresolved;
            found.path = QFile::decodeName(QByteArray::fromStdString(name));
            return found;
        }
        link.resize(static_cast<std::size_t>(n));
        name = link.front() == '/' ? link : name.substr(0, name.rfind('/') + 1) + link;
    }
    found.path = QFile::decodeName(QByteArray::fromStdString(name));
    if (S_ISREG(info.st_mode)) {
        found.kind = Target::Kind::Regular;
        // The superuser may write any file; a file without a single write bit is still read-only.
        found.readOnly = (info.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0;
    } else if (S_ISDIR(info.st_mode)) {
        found.kind = Target::Kind::Folder;
    } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        found.kind = Target::Kind::Device;
    } else if (S_ISFIFO(info.st_mode)) {
        found.kind = Target::Kind::Fifo;
    } else if (S_ISSOCK(info.st_mode)) {
        found.kind = Target::Kind::Socket;
    } else {
        found.kind = Target::Kind::Unresolved;
    }
    return found;
}

bool CollectionFileCopy::copy(const QString& source, const QString& target, const Verify& verify) const
{
    auto fails = [this](Step step) { return failAt && failAt(step); };

    Fd in(::open(native(source).c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return false;
    struct stat sourceInfo {};
    if (::fstat(in.get(), &sourceInfo) != 0)
        return false;

    const std::string targetPath = resolvedTarget(target);
    std::string temp;
    if (targetPath.empty() || fails(Step::Create))
        return false;
    Fd out(makeTemporary(targetPath, temp, *calls));
    if (!out.valid())
        return false;
    const long long copied = copyFileBytesDirect(in.get(), out.get(), [&] { return fails(Step::Write); }, *calls);
    if (copied < 0) {
        out.reset();
        calls->unlink(temp.c_str());
        return false;
    }
    const int fd = out.get();
    out.release();
    return finishCopy(fd, temp, targetPath, sourceInfo.st_size, copied, fails, *calls, verify);
}

// --- Stream ----------------------------------------------------------------------------------------

namespace {

constexpr std::int64_t kHead = 4096;                      // kept until commit(), then written
constexpr std::size_t kAlign = 4096;                      // direct I/O alignment (buffers, offsets)
constexpr std::size_t kBlock = std::size_t(8) << 20;      // bytes gathered per write
constexpr std::size_t kBlocks = 4;                        // blocks at most (being filled or written)
constexpr std::size_t kPiece = std::size_t(128) << 10;    // bytes per ordinary write (small cache pages)

struct FreeDeleter {
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using BlockBytes = std::unique_ptr<std::uint8_t, FreeDeleter>;

bool pwriteAll(FileCalls& calls, int fd, const std::uint8_t* data, std::size_t size, std::int64_t offset,
               std::size_t piece)
{
    while (size > 0) {
        const ssize_t n = calls.pwrite(fd, data, std::min(size, piece), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

} // namespace

// The helper thread and its blocks. The stream fills one block at a time and queues it when it is
// full; the thread writes queued blocks in order and gives them back.
class CollectionFileCopy::Stream::Writer {
public:
    Writer(int fd, FileCalls& calls) : m_fd(fd), m_calls(calls), m_direct(setDirect(fd, true))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Writer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_failed = true;   // what is still queued is not wanted any more
        }
        stop();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Adds bytes at file offset `offset` (the end of what was added before); false when an earlier
    // write failed.
    bool add(std::int64_t offset, std::span<const std::uint8_t> data)
    {
        while (!data.empty()) {
            if (!m_current.bytes) {
                if (!takeBlock())
                    return false;
                m_current.offset = offset;
            }
            const std::size_t n = std::min(data.size(), kBlock - m_current.used);
            std::memcpy(m_current.bytes.get() + m_current.used, data.data(), n);
            m_current.used += n;
            data = data.subspan(n);
            offset += static_cast<std::int64_t>(n);
            if (m_current.used == kBlock)
                queue();
        }
        std::lock_guard lock(m_mutex);
        return !m_failed;
    }

    // Writes what is left and waits for the thread; false when any write failed.
    bool finish()
    {
        if (m_current.bytes && m_current.used > 0)
            queue();
        stop();
        return !m_failed;
    }

private:
    struct Block {
        BlockBytes bytes;
        std::size_t used = 0;
        std::int64_t offset = 0;
    };

    bool takeBlock()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_failed || !m_free.empty() || m_made < kBlocks; });
        if (m_failed)
            return false;
        if (!m_free.empty()) {
            m_current = std::move(m_free.back());
            m_free.pop_back();
        } else {
            m_current.bytes.reset(static_cast<std::uint8_t*>(std::aligned_alloc(kAlign, kBlock)));
            if (!m_current.bytes) {
                m_failed = true;
                return false;
            }
            ++m_made;
        }
        m_current.used = 0;
        return true;
    }

    void queue()
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(m_current));
        }
        m_current = {};
        m_work.notify_one();
    }

    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    void run()
    {
        for (;;) {
            Block block;
            bool skip = false;
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                block = std::move(m_queue.front());
                m_queue.pop_front();
                skip = m_failed;
            }
            const bool ok = skip || write(block);
            {
                std::lock_guard lock(m_mutex);
                m_failed = m_failed || !ok;
                m_free.push_back(std::move(block));
            }
            m_idle.notify_one();
        }
    }

    // One block: directly where the file allows it (the last block's unaligned end excepted), else
    // through the page cache, handed to the disk at once and dropped from the cache a few blocks
    // later.
    bool write(const Block& block)
    {
        std::size_t done = 0;
        if (m_direct && block.offset % static_cast<std::int64_t>(kAlign) == 0) {
            const std::size_t aligned = block.used - block.used % kAlign;
            if (aligned > 0 && !pwriteAll(m_calls, m_fd, block.bytes.get(), aligned, block.offset, aligned)) {
                if (errno != EINVAL || !setDirect(m_fd, false))
                    return false;
                m_direct = false;   // refused: written the ordinary way from here on
            } else {
                done = aligned;
            }
        }
        if (done < block.used) {
            if (m_direct) {
                m_direct = false;
                if (!setDirect(m_fd, false))
                    return false;
            }
            const std::int64_t at = block.offset + static_cast<std::int64_t>(done);
            const std::size_t size = block.used - done;
            if (!pwriteAll(m_calls, m_fd, block.bytes.get() + done, size, at, kPiece)
                || ::sync_file_range(m_fd, at, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE) != 0)
                return false;
            m_written.push_back({at, static_cast<std::int64_t>(size)});
            if (m_written.size() > kBlocks) {
                const auto [oldAt, oldSize] = m_written.front();
                m_written.pop_front();
                if (::sync_file_range(m_fd, oldAt, oldSize,
                                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)
                    != 0)
                    return false;
                ::posix_fadvise(m_fd, oldAt, oldSize, POSIX_FADV_DONTNEED);
            }
        }
        return true;
    }

    int m_fd;
    FileCalls& m_calls;
    bool m_direct;                      // the thread's, once it runs
    std::deque<std::pair<std::int64_t, std::int64_t>> m_written;   // the thread's: ranges in the cache
    Block m_current;                    // the stream's: the block being filled
    std::size_t m_made = 0;             // blocks allocated (under m_mutex)
    std::mutex m_mutex;
    std::condition_variable m_work;     // a block was queued, or stop
    std::condition_variable m_idle;     // a block came back
    std::deque<Block> m_queue;
    std::vector<Block> m_free;
    bool m_failed = false;
    bool m_stopping = false;
    std::thread m_thread;
};

std::unique_ptr<CollectionFileCopy::Stream> CollectionFileCopy::stream(const QString& target) const
{
    if (failAt && failAt(Step::Create))
        return nullptr;
    const std::string targetPath = resolvedTarget(target);
    if (targetPath.empty())
        return nullptr;
    std::string temp;
    const int fd = makeTemporary(targetPath, temp, *calls);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<Stream>(new Stream(fd, std::move(temp), targetPath, failAt, *calls));
}

CollectionFileCopy::Stream::Stream(int fd, std::string temp, std::string target, std::function<bool(Step)> failAt,
                                   FileCalls& calls)
    : m_fd(fd), m_temp(std::move(temp)), m_target(std::move(target)), m_failAt(std::move(failAt)), m_calls(calls),
      m_end(kHead), m_writer(std::make_unique<Writer>(fd, calls))
{
}

CollectionFileCopy::Stream::~Stream()
{
    m_writer.reset();
    if (m_committed)
        return;
    ::close(m_fd);
    m_calls.unlink(m_temp.c_str());
}

void CollectionFileCopy::Stream::fail() const
{
    throw tome::Error("Cannot write file " + m_temp);
}

std::int64_t CollectionFileCopy::Stream::size() const
{
    return m_end > kHead ? m_end : static_cast<std::int64_t>(m_head.size());
}

void CollectionFileCopy::Stream::read(std::int64_t, std::span<std::uint8_t>)
{
    throw tome::Error("Cannot read file " + m_temp);
}

void CollectionFileCopy::Stream::truncate(std::int64_t)
{
    fail();
}

void CollectionFileCopy::Stream::write(std::int64_t offset, std::span<const std::uint8_t> data)
{
    if (m_committed || offset < 0 || (m_failAt && m_failAt(Step::Write)))
        fail();
    if (offset < kHead) {
        const std::size_t inHead = std::min(data.size(), static_cast<std::size_t>(kHead - offset));
        const auto end = static_cast<std::size_t>(offset) + inHead;
        if (m_head.size() < end)
            m_head.resize(end, 0);
        std::copy_n(data.begin(), inHead, m_head.begin() + offset);
        data = data.subspan(inHead);
        offset += static_cast<std::int64_t>(inHead);
    }
    if (data.empty())
        return;
    if (offset != m_end)
        fail();   // only the head may be written again
    if (!m_writer->add(offset, data))
        fail();
    m_end += static_cast<std::int64_t>(data.size());
}

bool CollectionFileCopy::Stream::commit()
{
    if (m_committed)
        return false;
    auto fails = [this](Step step) { return m_failAt && m_failAt(step); };
    const std::int64_t length = size();
    bool written = m_writer->finish();
    m_writer.reset();
    written = written && setDirect(m_fd, false) && pwriteAll(m_calls, m_fd, m_head.data(), m_head.size(), 0, kPiece);
    m_committed = true;   // from here the file is closed (and removed on failure) by finishCopy
    if (!written) {
        ::close(m_fd);
        m_calls.unlink(m_temp.c_str());
        return false;
    }
    return finishCopy(m_fd, m_temp, m_target, length, length, fails, m_calls);
}

} // namespace shelfwise
