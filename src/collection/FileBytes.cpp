/*
 * Copies the bytes of one open file into another and closes descriptors, with the write, copy and
 * sync calls made through a FileCalls object (system() gives the one that calls the OS).
 * copyFileBytes uses the kernel's file-range copy and, where that is refused, goes on through a 64
 * KiB read/write buffer. copyFileBytesDirect writes whole 4 KiB blocks from an aligned buffer with
 * O_DIRECT on the destination, and falls back to ordinary writes for a short last block or a
 * refused write. Both copies ask failWrite before each chunk and return the bytes copied, or -1.
 */
#include "collection/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace shelfwise {

int FileCalls::createTemporary(char* name, int flags) { return ::mkostemp(name, flags); }

ssize_t FileCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

ssize_t FileCalls::pwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

ssize_t FileCalls::copyFileRange(int in, int out, std::size_t size)
{
    return ::copy_file_range(in, nullptr, out, nullptr, size, 0);
}

int FileCalls::fsync(int fd) { return ::fsync(fd); }

int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }

int FileCalls::unlink(const char* path) { return ::unlink(path); }

bool FileCalls::syncFolder(const char* folder)
{
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// One function-local instance, created on first use and shared by every caller.
FileCalls& FileCalls::system()
{
    static FileCalls calls;
    return calls;
}

bool writeAll(int fd, const char* data, std::size_t size, FileCalls& calls)
{
    // A short write moves data and size forward and writes the rest; EINTR repeats the same call.
    while (size > 0) {
        const ssize_t n = calls.write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool setDirect(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return false;
    // When the flag already has the wanted value, F_SETFL is skipped, so switching direct I/O off
    // on a file that never had it still succeeds.
    const int wanted = on ? (flags | O_DIRECT) : (flags & ~O_DIRECT);
    return wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0;
}

long long copyFileBytes(int in, int out, const std::function<bool()>& failWrite, FileCalls& calls)
{
    constexpr std::size_t kKernelChunk = std::size_t(8) << 20;
    long long total = 0;
    for (;;) {
        // A true failWrite stops the copy with -1 and leaves the bytes already copied in `out`.
        if (failWrite && failWrite())
            return -1;
        const ssize_t n = calls.copyFileRange(in, out, kKernelChunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return total; // end of the source
        // With null offsets the kernel copy moves both file positions, so the buffered loop
        // carries on from where it stopped, and `total` already counts those bytes.
        if (n < 0)
            break; // not supported between these files: finish through a buffer
        total += n;
    }
    std::vector<char> buffer(std::size_t(1) << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            return total;
        if ((failWrite && failWrite()) || !writeAll(out, buffer.data(), static_cast<std::size_t>(n), calls))
            return -1;
        total += n;
    }
}

namespace {

// Direct I/O wants the buffer, the file offset and the length aligned to the device's logical
// block; 4 KiB covers every common one.
constexpr std::size_t kDirectAlign = 4096;
constexpr std::size_t kDirectChunk = std::size_t(8) << 20;

// Reads until `size` bytes or the end of `in`; the number read, or -1.
long long readFull(int in, char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(in, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

// Writes all of `data`, directly while `direct` holds; a direct write the file refuses, or one that
// stops short of a block boundary, switches the rest to ordinary writes.
bool writeAllDirect(int fd, const char* data, std::size_t size, bool& direct, FileCalls& calls)
{
    while (size > 0) {
        const ssize_t n = calls.write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (direct && errno == EINVAL) {
                direct = false;
                if (!setDirect(fd, false))
                    return false;
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        // Example: a write of 10000 bytes that returns 5000 leaves the file position off a 4096
        // boundary, so the remaining 5000 bytes go through ordinary writes.
        if (direct && size > 0 && static_cast<std::size_t>(n) % kDirectAlign != 0) {
            direct = false;
            if (!setDirect(fd, false))
                return false;
        }
    }
    return true;
}

} // namespace

long long copyFileBytesDirect(int in, int out, const std::function<bool()>& failWrite, FileCalls& calls)
{
    if (!setDirect(out, true))
        return copyFileBytes(in, out, failWrite, calls);
    // aligned_alloc needs a size that is a multiple of the alignment; 8 MiB is 2048 blocks of
    // 4096.
    std::unique_ptr<char, decltype(&std::free)> buffer(
        static_cast<char*>(std::aligned_alloc(kDirectAlign, kDirectChunk)), &std::free);
    // Without a buffer, direct I/O is switched off and the plain copy is used; if it cannot be
    // switched off the result is -1.
    if (!buffer)
        return setDirect(out, false) ? copyFileBytes(in, out, failWrite, calls) : -1;
    bool direct = true;
    long long total = 0;
    for (;;) {
        if (failWrite && failWrite()) {
            total = -1;
            break;
        }
        const long long n = readFull(in, buffer.get(), kDirectChunk);
        if (n <= 0) {
            if (n < 0)
                total = -1;
            break;
        }
        const auto size = static_cast<std::size_t>(n);
        // Example: a read of 10000 bytes gives whole = 8192, written directly; the other 1808 are
        // written after O_DIRECT is off. readFull returns fewer bytes than asked only at the end
        // of the source, so this partial block is the last.
        const std::size_t whole = direct ? size - size % kDirectAlign : size;
        if (!writeAllDirect(out, buffer.get(), whole, direct, calls)) {
            total = -1;
            break;
        }
        if (whole < size) {   // the last, partial block: the end of the source
            direct = false;
            if (!setDirect(out, false) || !writeAll(out, buffer.get() + whole, size - whole, calls)) {
                total = -1;
                break;
            }
        }
        total += n;
    }
    // Direct is still on only when every chunk was whole blocks; it is switched off before
    // returning, and a failure then gives -1 even though every byte was copied.
    if (direct && !setDirect(out, false))
        return -1;
    return total;
}

void closeInBackground(std::vector<int> fds)
{
    auto closeAll = [](const std::vector<int>& all) {
        for (const int fd : all) {
            if (fd >= 0)
                ::close(fd);
        }
    };
    try {
        // The thread takes its own copy of the list, so the caller does not wait for the closes;
        // negative entries are skipped.
        std::thread([fds, closeAll] { closeAll(fds); }).detach();
    } catch (const std::system_error&) {
        // When no thread can be started, the closes run on the caller's thread before returning.
        closeAll(fds);   // no thread to be had: closed here
    }
}

} // namespace shelfwise
