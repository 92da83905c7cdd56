// CollectionFileCopy: puts a copy of a collection file in place without ever exposing a half-written
// target.
//
// The bytes go to a new temporary file in the target's own folder, which is synced to disk, checked
// against the source's length, given the target's permission bits (or the default ones for a new
// file), and renamed over the target; then the folder is synced so the rename survives a crash.
// Every step's failure removes the temporary file and leaves the target exactly as it was.
//
// Only a regular file is replaced. A symbolic link is followed and its final target written (the
// temporary file then lives in that target's folder); a device, a named pipe, a socket or a folder
// is refused before anything is opened (target()). The replaced file's owner and group are given to
// the new one where the system allows it.
//
// The temporary file is named ".NAME.swsave-XXXXXX" after the target NAME, hidden in its folder,
// and locked (an open-file-description lock on the byte at 2 GiB, which no collection file reaches)
// for as long as it is written. A save that was killed leaves its temporary file behind unlocked:
// the next save of the same target removes such files of ours that are older than this process.
//
// The bytes come either from a finished file (copy) or from a producer that writes them while it
// makes them (stream): the compaction of the working copy writes the saved file as it goes, so the
// disk writes it while the compaction works on.
//
// A test may make any step fail through `failAt` to prove that, and watch every call that puts bytes
// on the disk or changes a name in the folder through `calls` (FileCalls, in FileBytes.h): all of the
// save's writes, syncs, creations, renames and removals of its own files. The permission and owner
// changes, the locks and the removal of earlier saves' leftovers are not among them.
#pragma once

#include "collection/FileBytes.h"
#include "storage/Medium.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace shelfwise {

class CollectionFileCopy {
public:
    enum class Step { Create, Write, Sync, Check, Rename };

    // Asked before each step; true makes that step fail.
    std::function<bool(Step)> failAt;

    // Makes the file-system calls of every copy and stream (streams made before a change keep theirs).
    FileCalls* calls = &FileCalls::system();

    // What a save would write to, found without opening it.
    struct Target {
        enum class Kind { Missing, Regular, Folder, Device, Fifo, Socket, Unresolved };
        Kind kind = Kind::Missing;
        // The file written: the target with its symbolic links followed (absolute).
        QString path;
        // A regular file that this process may not write (no write permission bit for it, or a
        // read-only file system), though the folder may let it be replaced.
        bool readOnly = false;
    };
    // Follows symbolic links (at most 40) with lstat and reads what they end at.
    static Target target(const QString& path);

    // Checks a finished temporary file (by its path) before it replaces the target; false abandons
    // the copy.
    using Verify = std::function<bool(const std::string& temporary)>;

    // False when any step failed or `verify` refused the copy; the target is then untouched and no
    // temporary file is left. A target that is no regular file (see target()) is refused.
    bool copy(const QString& source, const QString& target, const Verify& verify = {}) const;

    // Copies `source` to a file that must not exist yet (created with mode 0600). False when it
    // exists or any write fails; a partly written file is removed.
    static bool copyToNewFile(const QString& source, const QString& target);

    // The temporary file of a copy whose bytes are written as they are produced, through the
    // medium interface of the storage engine:
    //   - write() takes the bytes in order; only the first 4 KiB (a database's front, whose table
    //     directory is written last) may be written again, until commit(). A write out of order,
    //     or one that fails, raises "Cannot write file %s".
    //   - The bytes are gathered in blocks that a helper thread writes while the producer goes on:
    //     with direct I/O where the file system allows it (else written and handed to the disk at
    //     once, and let go of from the page cache once they are there), so the sync at the end has
    //     little left to do and the copy takes next to no page cache. A write that failed on the
    //     helper thread makes the next write() raise.
    //   - commit() syncs, checks the length, sets the permissions and renames over the target as
    //     copy() does; false when a step failed (the target is untouched).
    //   - A stream destroyed without a successful commit removes its temporary file.
    class Stream : public tome::Medium {
    public:
        ~Stream() override;
        bool commit();

        const std::string& name() const override { return m_temp; }
        bool readOnly() const override { return false; }
        std::int64_t size() const override;
        void read(std::int64_t offset, std::span<std::uint8_t> out) override;
        void write(std::int64_t offset, std::span<const std::uint8_t> data) override;
        void truncate(std::int64_t size) override;
        void flush() override {}
        bool tryLock() override { return true; }
        void unlock() override {}

    private:
        friend class CollectionFileCopy;
        class Writer;
        Stream(int fd, std::string temp, std::string target, std::function<bool(Step)> failAt, FileCalls& calls);
        [[noreturn]] void fail() const;

        int m_fd;
        std::string m_temp;
        std::string m_target;
        std::function<bool(Step)> m_failAt;
        FileCalls& m_calls;
        std::vector<std::uint8_t> m_head;   // the first bytes, written at commit()
        std::int64_t m_end;                 // bytes past the head received up to here
        std::unique_ptr<Writer> m_writer;
        bool m_committed = false;
    };

    // A stream to `target`, or null when its temporary file cannot be made (Step::Create) or the
    // target is no regular file.
    std::unique_ptr<Stream> stream(const QString& target) const;
};

} // namespace shelfwise
