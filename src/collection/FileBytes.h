// Byte-level file helpers shared by the working-copy and save code: whole writes and whole copies
// that retry on interruption and report failure instead of writing half.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace shelfwise {

// Writes all `size` bytes to `fd`; false on any error.
bool writeAll(int fd, const char* data, std::size_t size);

// Turns direct I/O (O_DIRECT) on or off for `fd`; false when the file refuses the change.
bool setDirect(int fd, bool on);

// Copies the rest of `in` to `out` from their current offsets: in the kernel where it can
// (copy_file_range), through a buffer where it cannot. Before each chunk `failWrite`, when given and
// true, makes the copy fail as a failed write would (tests). The number of bytes copied, or -1.
long long copyFileBytes(int in, int out, const std::function<bool()>& failWrite = {});

// The same, for a copy that is synced right after and not read again soon (a saved file): the bytes
// go to `out` with direct I/O (O_DIRECT) where the file system allows it, so the copy neither fills
// the page cache nor leaves the sync much to write; the last partial block, and everything on a file
// system without direct I/O, is written the ordinary way. `out` must be empty and at offset 0.
long long copyFileBytesDirect(int in, int out, const std::function<bool()>& failWrite = {});

// Closes the descriptors (-1 is skipped) on a helper thread. When one is the last reference to a file
// that was replaced or removed, closing it frees the file's blocks, and a file system that discards
// freed blocks at once waits for the device meanwhile: nobody need wait for that.
void closeInBackground(std::vector<int> fds);

} // namespace shelfwise
