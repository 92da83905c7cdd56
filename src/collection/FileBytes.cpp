#include "collection/FileBytes.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace shelfwise {

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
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

long long copyFileBytes(int in, int out, const std::function<bool()>& failWrite)
{
    constexpr std::size_t kKernelChunk = std::size_t(8) << 20;
    long long total = 0;
    for (;;) {
        if (failWrite && failWrite())
            return -1;
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return total; // end of the source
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
        if ((failWrite && failWrite()) || !writeAll(out, buffer.data(), static_cast<std::size_t>(n)))
            return -1;
        total += n;
    }
}

} // namespace shelfwise
