/*
 * Implements the working-copy lock with POSIX calls. A claim opens the file, or creates it
 * exclusively, then takes an open-file-description write lock on one byte. It then compares device
 * and inode to check that the path still names the opened file, and starts over when it does not.
 * The descriptor kept in m_fd is the lock: release() closes it, and removeAndRelease(), fillFrom()
 * and relock() all act through it, so they do nothing useful before a successful claim() or
 * claimUnique(). m_error keeps errno from the last failing claim or fill.
 */
#include "collection/WorkingCopyLock.h"

#include "collection/FileBytes.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace shelfwise {

namespace {

// The locked byte: the 2 GiB offset, which no database file reaches.
constexpr off_t kLockByte = off_t{1} << 31;
// How often a claim starts again when the file it locked was removed under it.
constexpr int kClaimAttempts = 8;

// Turns a QString path into the file system's byte form for the POSIX calls below.
std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Tries, without waiting, to write-lock the one byte at kLockByte; false with errno set otherwise.
// The lock belongs to the open file description, so it conflicts with other descriptions of the
// same file even inside this process, and closing this descriptor drops it.
bool lockFd(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockByte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether `path` still names the file open as `fd`.
bool samePath(int fd, const std::string& path)
{
    // Device and inode of the open file against those of whatever the path resolves to now; a
    // failing stat, as for a removed path, gives false.
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

} // namespace

WorkingCopyLock::~WorkingCopyLock() { release(); }

void WorkingCopyLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);   // drops the lock
    m_fd = -1;
    m_path.clear();
}

void WorkingCopyLock::removeAndRelease()
{
    // Unlinks only while the path still names the locked file, so a file that was renamed over it
    // is not removed.
    if (m_fd >= 0 && samePath(m_fd, native(m_path)))
        ::unlink(native(m_path).c_str());
    release();
}

WorkingCopyLock::Claim WorkingCopyLock::claim(const QString& path)
{
    // Whatever was held before is dropped first, so a failed claim leaves this object holding
    // nothing.
    release();
    m_error = 0;
    // The test hook runs before any file is touched.
    if (failClaim) {
        if (const int error = failClaim()) {
            m_error = error;
            return Claim::Failed;
        }
    }
    const std::string name = native(path);
    // Each pass that finds the file gone between steps starts over; after kClaimAttempts such
    // passes the claim fails with m_error still 0.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        // O_EXCL makes creation atomic: of several racing instances only one gets Created, and the
        // others fall through to opening the existing file.
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        Claim claim = Claim::Created;
        if (fd < 0) {
            if (errno != EEXIST) {
                m_error = errno;
                return Claim::Failed;
            }
            // The file exists. If it can be opened and locked, it is a Stale copy that nobody
            // holds.
            fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT)
                    continue;   // removed by its holder meanwhile
                m_error = errno;
                return Claim::Failed;
            }
            claim = Claim::Stale;
        }
        // EAGAIN or EACCES means another description holds the byte, and the file is left
        // untouched. For any other error, a file this pass just created is removed again.
        if (!lockFd(fd)) {
            // Saved before close(), which may overwrite errno.
            const int error = errno;
            ::close(fd);
            if (error == EAGAIN || error == EACCES)
                return Claim::InUse;
            if (claim == Claim::Created)
                ::unlink(name.c_str());
            m_error = error;
            return Claim::Failed;
        }
        // Checked only after locking: if the holder removed the file just before our lock, we
        // would be locking an unlinked inode.
        if (!samePath(fd, name)) {
            ::close(fd);   // the holder removed it between our open and our lock
            continue;
        }
        m_fd = fd;
        m_path = path;
        return claim;
    }
    return Claim::Failed;
}

QString WorkingCopyLock::claimUnique(const QString& folder, const QString& prefix, const QString& suffix)
{
    release();
    std::string pattern = native(folder);
    // For prefix "wc" and suffix ".db" the pattern is "<folder>/wcXXXXXX.db" with suffix length 3.
    // mkostemps replaces the six X's in place and creates the file exclusively.
    pattern.append("/").append(native(prefix)).append("XXXXXX");
    const std::string tail = native(suffix);
    pattern.append(tail);
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(tail.size()), O_CLOEXEC);   // mode 0600
    // m_error is left as it was; callers see only the empty path.
    if (fd < 0)
        return {};
    // If the new file cannot be locked, it is removed again so that no unlocked file of that name
    // remains.
    if (!lockFd(fd)) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return {};
    }
    m_fd = fd;
    // Decoded from the name mkostemps wrote back, so path() and relock() use the real file name.
    m_path = QFile::decodeName(QByteArray::fromStdString(pattern));
    return m_path;
}

bool WorkingCopyLock::fillFrom(const QString& source)
{
    m_error = 0;
    // Without a held file this fails and leaves m_error at 0.
    if (m_fd < 0)
        return false;
    const int in = ::open(native(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        m_error = errno;
        return false;
    }
    // Cleared so that m_error below reflects only a failure of this fill.
    errno = 0;
    struct stat info {};
    // Truncating and rewinding the held descriptor makes the copy replace the old content. The
    // count copyFileBytes returns must equal the source size taken before copying.
    bool ok = ::fstat(in, &info) == 0 && ::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0
        && copyFileBytes(in, m_fd) == info.st_size;
    struct stat written {};
    // Checking the held file's size afterwards also fails a result that is longer or shorter than
    // the source.
    ok = ok && ::fstat(m_fd, &written) == 0 && written.st_size == info.st_size;
    if (!ok)
        m_error = errno;   // 0 for a short copy: the disk was full or the source changed size
    ::close(in);
    return ok;
}

bool WorkingCopyLock::relock()
{
    if (m_fd < 0)
        return false;
    const std::string name = native(m_path);
    // Nothing was renamed over the path, so the current lock already covers the named file.
    if (samePath(m_fd, name))
        return true;
    const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The new file is locked and checked before the old descriptor is closed, so any failure keeps
    // the old lock.
    if (!lockFd(fd) || !samePath(fd, name)) {
        ::close(fd);
        return false;
    }
    ::close(m_fd);
    m_fd = fd;
    return true;
}

bool WorkingCopyLock::isHeld(const QString& path)
{
    const int fd = ::open(native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // F_OFD_GETLK asks whether a write lock on the byte could be placed and sets l_type to F_UNLCK
    // when nothing conflicts. The file is only opened to query, and a missing file counts as not
    // held.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockByte;
    fl.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace shelfwise
