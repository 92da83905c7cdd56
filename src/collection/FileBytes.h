// Byte-level file helpers shared by the working-copy and save code: whole writes and whole copies
// that retry on interruption and report failure instead of writing half.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <sys/types.h>

namespace shelfwise {

// The file-system calls by which a save puts its bytes on the disk and its file in place: those that
// decide what survives a crash. The save makes them all through one object, so that a test can
// stand in for it and watch them in order (tests/support/PowerLossJournal.h); calls come from the
// save's helper thread too. system() makes the real calls. Each has the system call's contract.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    // mkostemp: a new file, named after `name` with its "XXXXXX" end replaced in place.
    virtual int createTemporary(char* name, int flags);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset);
    // copy_file_range from and to the descriptors' offsets.
    virtual ssize_t copyFileRange(int in, int out, std::size_t size);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    // Syncs `folder` so that the names made, renamed or removed in it survive a crash; false when
    // it cannot be opened or synced.
    virtual bool syncFolder(const char* folder);

    static FileCalls& system();
};

// Writes all `size` bytes to `fd`; false on any error.
bool writeAll(int fd, const char* data, std::size_t size, FileCalls& calls = FileCalls::system());

// Turns direct I/O (O_DIRECT) on or off for `fd`; false when the file refuses the change.
bool setDirect(int fd, bool on);

// Copies the rest of `in` to `out` from their current offsets: in the kernel where it can
// (copy_file_range), through a buffer where it cannot. Before each chunk `failWrite`, when given and
// true, makes the copy fail as a failed write would (tests). The number of bytes copied, or -1.
long long copyFileBytes(int in, int out, const std::function<bool()>& failWrite = {},
                        FileCalls& calls = FileCalls::system());

// The same, for a copy that is synced right after and not read again soon (a saved file): the bytes
// go to `out` with direct I/O (O_DIRECT) where the file system allows it, so the copy neither fills
// the page cache nor leaves the sync much to write; the last partial block, and everything on a file
// system without direct I/O, is written the ordinary way. `out` must be empty and at offset 0.
long long copyFileBytesDirect(int in, int out, const std::function<bool()>& failWrite = {},
                              FileCalls& calls = FileCalls::system());

// Closes the descriptors (-1 is skipped) on a helper thread. When one is the last reference to a file
// that was replaced or removed, closing it frees the file's blocks, and a file system that discards
// freed blocks at once waits for the device meanwhile: nobody need wait for that.
void closeInBackground(std::vector<int> fds);

} // namespace shelfwise
