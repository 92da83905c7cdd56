#include "collection/CollectionFileCopy.h"

#include "collection/FileBytes.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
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

mode_t defaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

bool CollectionFileCopy::copy(const QString& source, const QString& target) const
{
    auto fails = [this](Step step) { return failAt && failAt(step); };

    Fd in(::open(native(source).c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return false;
    struct stat sourceInfo {};
    if (::fstat(in.get(), &sourceInfo) != 0)
        return false;

    const QFileInfo targetInfo(target);
    const std::string folder = native(targetInfo.absolutePath());
    std::string temp = native(targetInfo.absoluteFilePath()) + ".XXXXXX";
    if (fails(Step::Create))
        return false;
    Fd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (!out.valid())
        return false;
    auto abandon = [&] {
        out.reset();
        ::unlink(temp.c_str());
        return false;
    };

    const long long copied = copyFileBytesDirect(in.get(), out.get(), [&] { return fails(Step::Write); });
    if (copied < 0)
        return abandon();
    if (fails(Step::Sync) || ::fsync(out.get()) != 0)
        return abandon();
    struct stat written {};
    if (fails(Step::Check) || ::fstat(out.get(), &written) != 0 || written.st_size != copied
        || copied != sourceInfo.st_size)
        return abandon();
    struct stat existing {};
    const mode_t mode = ::stat(native(target).c_str(), &existing) == 0 ? (existing.st_mode & 07777) : defaultFileMode();
    if (::fchmod(out.get(), mode) != 0)
        return abandon();
    if (!out.close()) {
        ::unlink(temp.c_str());
        return false;
    }
    if (fails(Step::Rename) || ::rename(temp.c_str(), native(target).c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());   // the rename is done; a folder that cannot be synced changes nothing
    return true;
}

bool CollectionFileCopy::copyToNewFile(const QString& source, const QString& target)
{
    Fd in(::open(native(source).c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return false;
    const std::string path = native(target);
    Fd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.valid())
        return false;
    if (copyFileBytes(in.get(), out.get(), {}) < 0 || !out.close()) {
        out.reset();
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

} // namespace shelfwise
