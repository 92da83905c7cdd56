#include "images/ImageFileBatch.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace shelfwise {

namespace {

// Attempts at a free name before giving up (each is a new random GUID).
constexpr int kNameAttempts = 100;

constexpr std::size_t kNameLength = ImageFileBatch::kNameLength;


// A program name: "img_" and the 32 upper-case hexadecimal digits of `random` made a (version 4) GUID.
std::array<char, kNameLength + 1> programName(const std::uint32_t* random)
{
    std::array<unsigned char, 16> id{};
    std::memcpy(id.data(), random, id.size());
    id[6] = static_cast<unsigned char>((id[6] & 0x0F) | 0x40);   // version 4
    id[8] = static_cast<unsigned char>((id[8] & 0x3F) | 0x80);   // the RFC 4122 variant
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::array<char, kNameLength + 1> name{};
    std::memcpy(name.data(), "img_", 4);
    for (std::size_t i = 0; i < id.size(); ++i) {
        name[4 + 2 * i] = kHex[id[i] >> 4];
        name[5 + 2 * i] = kHex[id[i] & 0x0F];
    }
    std::memcpy(name.data() + 36, ".jpg", 4);
    return name;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

enum class Placed { Done, Taken, Failed, Unsupported };

Placed outcome(int result)
{
    if (result == 0)
        return Placed::Done;
    if (errno == EEXIST)
        return Placed::Taken;
    return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EPERM || errno == ENOENT
               ? Placed::Unsupported
               : Placed::Failed;
}

// Gives the unnamed file `fd` the name `to` inside the folder; never replaces a file of that name.
Placed linkUnnamed(int fd, int dir, const char* to, bool byHandle)
{
    if (byHandle)
        return outcome(::linkat(fd, "", dir, to, AT_EMPTY_PATH));
    std::array<char, 32> self{};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", fd);
    return outcome(::linkat(AT_FDCWD, self.data(), dir, to, AT_SYMLINK_FOLLOW));
}

// Renames `from` to `to` inside the folder without replacing a file of that name.
Placed renameNew(int dir, const char* from, const char* to)
{
    const Placed renamed = outcome(::renameat2(dir, from, dir, to, RENAME_NOREPLACE));
    if (renamed != Placed::Unsupported)
        return renamed;
    // A file system without the no-replace rename: a hard link never replaces either.
    const Placed linked = outcome(::linkat(dir, from, dir, to, 0));
    if (linked == Placed::Done)
        ::unlinkat(dir, from, 0);
    return linked == Placed::Unsupported ? Placed::Failed : linked;
}

} // namespace

ImageFileBatch::ImageFileBatch(QString imagesDir, Temporary first) : m_imagesDir(std::move(imagesDir)), m_temporary(first) {}

ImageFileBatch::~ImageFileBatch()
{
    if (m_dir >= 0)
        ::close(m_dir);
}

bool ImageFileBatch::openFolder()
{
    if (m_dir >= 0)
        return true;
    if (m_folderFailed || m_imagesDir.isEmpty() || !QDir().mkpath(m_imagesDir)) {
        m_folderFailed = true;
        return false;
    }
    m_dir = ::open(QFile::encodeName(m_imagesDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_folderFailed = m_dir < 0;
    return !m_folderFailed;
}

// The system's random source is asked for many names' worth at a time.
std::array<char, kNameLength + 1> ImageFileBatch::newName()
{
    if (m_randomUsed == m_random.size()) {
        QRandomGenerator::system()->fillRange(m_random.data(), m_random.size());
        m_randomUsed = 0;
    }
    const std::uint32_t* random = m_random.data() + m_randomUsed;
    m_randomUsed += kRandomPerName;
    return programName(random);
}

std::optional<QString> ImageFileBatch::write(std::string_view bytes)
{
    if (bytes.empty() || !openFolder())
        return std::nullopt;
    while (m_temporary != Temporary::Named) {
        const std::optional<std::optional<QString>> written = writeUnnamed(bytes);
        if (written)
            return *written;
    }
    return writeNamed(bytes);
}

// The bytes go to an unnamed file in the folder, which is then linked under a fresh name: no
// partial file ever carries a name, and a failure leaves nothing at all. Nothing (outer) when the
// folder's file system or the process's rights do not allow it.
std::optional<std::optional<QString>> ImageFileBatch::writeUnnamed(std::string_view bytes)
{
    const int fd = ::openat(m_dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Not every file system (or kernel) makes unnamed files; a real fault shows again below.
        m_temporary = Temporary::Named;
        return std::nullopt;
    }
    std::optional<QString> result;
    bool unsupported = false;
    if (writeAll(fd, bytes)) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const auto name = newName();
            Placed placed = linkUnnamed(fd, m_dir, name.data(), m_temporary == Temporary::UnnamedLinkedByHandle);
            if (placed == Placed::Unsupported && m_temporary == Temporary::UnnamedLinkedByHandle) {
                // Linking by the handle needs a right the process may lack; through /proc it does not.
                m_temporary = Temporary::UnnamedLinkedThroughProc;
                placed = linkUnnamed(fd, m_dir, name.data(), false);
            }
            if (placed == Placed::Done) {
                result = QString::fromLatin1(name.data(), static_cast<qsizetype>(kNameLength));
                break;
            }
            if (placed == Placed::Unsupported) {
                // No /proc: the named temporary file remains.
                m_temporary = Temporary::Named;
                unsupported = true;
                break;
            }
            if (placed == Placed::Failed)
                break;
        }
    }
    // Linked, the file is whole once closed; close() reports a late write error, then the name goes.
    if (::close(fd) != 0 && result) {
        ::unlinkat(m_dir, result->toLatin1().constData(), 0);
        result.reset();
    }
    if (unsupported)
        return std::nullopt;
    return result;
}

// The bytes go to the hidden temporary file "." + name + ".part" of a fresh name, made exclusively,
// which then takes that name, or another fresh one should a file of that name appear meanwhile.
std::optional<QString> ImageFileBatch::writeNamed(std::string_view bytes)
{
    std::array<char, kNameLength + 1> name{};
    std::array<char, kNameLength + 7> temporary{};
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        name = newName();
        temporary[0] = '.';
        std::memcpy(temporary.data() + 1, name.data(), kNameLength);
        std::memcpy(temporary.data() + 1 + kNameLength, ".part", 6);
        fd = ::openat(m_dir, temporary.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return std::nullopt;
    }
    if (fd < 0)
        return std::nullopt;
    const bool written = writeAll(fd, bytes);
    if (::close(fd) != 0 || !written) {
        ::unlinkat(m_dir, temporary.data(), 0);
        return std::nullopt;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        if (attempt > 0)
            name = newName();
        const Placed renamed = renameNew(m_dir, temporary.data(), name.data());
        if (renamed == Placed::Done)
            return QString::fromLatin1(name.data(), static_cast<qsizetype>(kNameLength));
        if (renamed != Placed::Taken)
            break;
    }
    ::unlinkat(m_dir, temporary.data(), 0);
    return std::nullopt;
}

} // namespace shelfwise
