// WorkingCopyLock: claims the working copy of an open collection for this program instance.
//
// A working copy is held by an open-file-description write lock (F_OFD_SETLK) on one byte at the
// 2 GiB offset, a byte no database file can reach (the engine's own locks are on bytes 0 and 1, so
// the two never meet). The lock lives as long as this object keeps the file open, and the system
// drops it when the process ends however it ends. So a working copy that exists but that nobody
// locks was left by an instance that did not close it: unsaved work that can be recovered.
//
// Claiming a path:
//   - Created: the file did not exist; it was made exclusively (O_EXCL, mode 0600), empty, and is
//     locked.
//   - Stale: the file existed and nobody held it; it is locked now and its content is untouched.
//   - InUse: another instance holds it; nothing was changed.
//   - Failed: the file could not be made or opened.
// Whoever holds the lock checks afterwards that the path still names the locked file (a holder
// that was closing may have removed it in between) and claims again when it does not.
//
// Compaction replaces the working copy by renaming a new file over it, which leaves the lock on the
// old one: relock() moves the lock to the file the path names now.
#pragma once

#include <QString>

#include <functional>

namespace shelfwise {

class WorkingCopyLock {
public:
    enum class Claim { Created, Stale, InUse, Failed };

    WorkingCopyLock() = default;
    ~WorkingCopyLock();
    WorkingCopyLock(const WorkingCopyLock&) = delete;
    WorkingCopyLock& operator=(const WorkingCopyLock&) = delete;

    // Releases any lock held, then claims `path` as described above.
    Claim claim(const QString& path);
    // Creates a file of a unique name "<prefix>XXXXXX<suffix>" in `folder` exclusively and locks it;
    // the path, or "" on failure.
    QString claimUnique(const QString& folder, const QString& prefix, const QString& suffix);

    // Replaces the content of the held file by the bytes of `source`; false on any read or write
    // failure (the held file may then be partly written).
    bool fillFrom(const QString& source);

    // Moves the lock to the file that the held path names now; false when that file is missing or
    // held by someone else (the old lock is kept then).
    bool relock();

    // Removes the held file, then releases the lock.
    void removeAndRelease();
    void release();

    // The system's error number of the last claim or fill that failed (0 when none is known).
    int lastError() const { return m_error; }

    // Asked before a claim creates or opens its file; a non-zero error number makes the claim fail
    // with it, as the system would (tests).
    std::function<int()> failClaim;

    bool held() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }

    // Whether some open file (of any process, this one included) holds the lock on `path`.
    static bool isHeld(const QString& path);

private:
    int m_fd = -1;
    QString m_path;
    int m_error = 0;
};

} // namespace shelfwise
