// Database::compact: builds the compacted file beside the database and swaps it in.
//
// Steps: (1) lock the file, make sure no other connection has it open (the hold on byte 0 turns
// exclusive) and let the cursors remember their records; (2) write the new file with CompactWriter
// into a unique temporary file ".<name>.tdbcompact-......" in the database's own folder (same
// permissions as the database; stale ones of ours are removed first), sync it (unless the caller
// keeps a durable copy itself) and hand it to the caller's beforeReplace; (3) rename it over the
// database file and sync the folder; (4) reopen the database, accept the same password again,
// reload every table storage and let the cursors find their records again. Until step 3 the database file is not touched: a failure there
// removes the temporary file and raises; a failing rename or a refusal of beforeReplace returns
// false. A memory database gets its new bytes swapped into its stream at step 3.
#include "storage/Database.h"

#include "storage/CompactWriter.h"
#include "storage/DatabaseClient.h"
#include "storage/DatabaseMedium.h"
#include "storage/DiskMedium.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/MemoryMedium.h"
#include "storage/MemoryStreams.h"
#include "storage/Session.h"
#include "storage/TableStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace tome {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The temporary file's medium: after each write it asks the kernel to start writing those bytes
// back, so that the final sync finds little left to do and the disk works while the next chunk is
// being built.
class WritebackMedium : public Medium {
public:
    WritebackMedium(std::unique_ptr<Medium> inner, const std::string& path)
        : m_inner(std::move(inner)), m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~WritebackMedium() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WritebackMedium(const WritebackMedium&) = delete;
    WritebackMedium& operator=(const WritebackMedium&) = delete;

    const std::string& name() const override { return m_inner->name(); }
    bool readOnly() const override { return m_inner->readOnly(); }
    std::int64_t size() const override { return m_inner->size(); }
    void read(std::int64_t offset, std::span<std::uint8_t> out) override { m_inner->read(offset, out); }
    void write(std::int64_t offset, std::span<const std::uint8_t> data) override
    {
        m_inner->write(offset, data);
        if (m_fd >= 0)
            ::sync_file_range(m_fd, offset, static_cast<off_t>(data.size()), SYNC_FILE_RANGE_WRITE);
    }
    void truncate(std::int64_t size) override { m_inner->truncate(size); }
    void flush() override { m_inner->flush(); }
    bool tryLock() override { return m_inner->tryLock(); }
    void unlock() override { m_inner->unlock(); }

private:
    std::unique_ptr<Medium> m_inner;
    int m_fd;
};

// The new file's medium when only the copy is wanted: keeps nothing but the length written.
class DiscardMedium : public Medium {
public:
    explicit DiscardMedium(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const override { return m_name; }
    bool readOnly() const override { return false; }
    std::int64_t size() const override { return m_size; }
    void read(std::int64_t, std::span<std::uint8_t>) override { throw Error("Cannot read file " + m_name); }
    void write(std::int64_t offset, std::span<const std::uint8_t> data) override
    {
        m_size = std::max(m_size, offset + static_cast<std::int64_t>(data.size()));
    }
    void truncate(std::int64_t size) override { m_size = size; }
    void flush() override {}
    bool tryLock() override { return true; }
    void unlock() override {}

private:
    std::string m_name;
    std::int64_t m_size = 0;
};

// The compaction's temporary file: ".<name>.tdbcompact-XXXXXX" beside the database, made
// exclusively. While a compaction works on it, it holds an open-file-description lock on byte
// kMaxFileSize (past any database byte, and not the byte a working copy is claimed by), so that a
// cleaner can tell a file in use from one left behind. Dropped (and the file removed unless it took
// the database's place) when the object goes.
class CompactTemporary {
public:
    explicit CompactTemporary(const std::string& database)
    {
        std::string pattern = temporaryPrefix(database) + "XXXXXX";
        m_fd = ::mkstemp(pattern.data());
        if (m_fd < 0)
            throw Error("Cannot write file " + pattern);
        m_path = std::move(pattern);
        ::fcntl(m_fd, F_SETFD, FD_CLOEXEC);
        lockByte(m_fd);
    }
    ~CompactTemporary()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
        ::close(m_fd);
    }
    CompactTemporary(const CompactTemporary&) = delete;
    CompactTemporary& operator=(const CompactTemporary&) = delete;

    const std::string& path() const { return m_path; }
    // The file has become the database: it stays.
    void keep() { m_path.clear(); }

    static std::string temporaryPrefix(const std::string& database)
    {
        const auto slash = database.rfind('/');
        const std::string base = slash == std::string::npos ? database : database.substr(slash + 1);
        return folderOf(database) + "/." + base + ".tdbcompact-";
    }
    // Takes the byte that marks a temporary file in use; false when someone holds it.
    static bool lockByte(int fd)
    {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = format::kMaxFileSize;
        fl.l_len = 1;
        return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
    }

private:
    std::string m_path;
    int m_fd = -1;
};

// When this process started (near enough: when the engine was loaded).
const std::time_t kProcessStart = std::time(nullptr);

} // namespace

// A temporary file of ours for this database is left over when nobody holds it and it was last
// written before this process started (so no compaction of this process is making it, and one of
// another process that had not locked it yet would have written it just now).
void Database::removeStaleCompactFiles(const std::string& database)
{
    const std::string prefix = CompactTemporary::temporaryPrefix(database);
    const auto slash = prefix.rfind('/');
    const std::string folder = prefix.substr(0, slash);
    const std::string namePrefix = prefix.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != namePrefix.size() + 6 || name.compare(0, namePrefix.size(), namePrefix) != 0)
            continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < kProcessStart
            && CompactTemporary::lockByte(fd)) {
            // Ours now; removed only while the name still leads to the file we hold.
            struct stat named {};
            if (::lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
                ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

bool Database::compact(const CompactOptions& options)
{
    prepare();
    const std::string name = effectiveFileName();
    DBFileIO& source = *m_file;
    if (source.readOnly())
        return false;

    const std::vector<DatabaseClient*> clients = m_clients;
    auto tellCompacted = [&](bool ok) {
        for (DatabaseClient* c : clients) {
            if (std::find(m_clients.begin(), m_clients.end(), c) != m_clients.end())
                c->databaseCompacted(*this, ok);
        }
    };
    for (DatabaseClient* c : clients)
        c->databaseCompacting(*this);

    auto progress = [this](int, int percent) {
        if (onOperationProgress)
            onOperationProgress(*this, percent);
    };

    std::unique_ptr<CompactTemporary> temporary;
    std::shared_ptr<MemoryStream> newStream;
    // Replacing the file needs it to ourselves: the hold on byte 0 turns exclusive for the run and
    // back to shared when the database stays.
    struct ExclusiveHold {
        DiskMedium* disk = nullptr;
        bool share = false;
        ~ExclusiveHold()
        {
            if (disk && share)
                disk->share();
        }
    } hold;
    try {
        FileLock::Guard guard(source.lock());
        source.writeHeld();   // the file is read, and then replaced, as it stands
        std::unique_ptr<Medium> target;
        if (options.copyOnly && options.copyTo) {
            target = std::make_unique<DiscardMedium>(name);
            if (m_compactWrapper)
                target = m_compactWrapper(std::move(target));
            CompactWriter(source, *target, progress, options.copyTo).run(false);
            target.reset();
            const bool accepted = !options.beforeReplace || options.beforeReplace({});
            tellCompacted(false);   // the database is as it was: the cursors stay where they are
            return accepted;
        }
        if (m_mediumType == MediumType::Disk) {
            hold.disk = dynamic_cast<DiskMedium*>(&m_medium->inner());
            if (hold.disk && !hold.disk->tryExclusive()) {
                hold.disk = nullptr;
                throw Error("Database file '" + name + "' is in use");
            }
            hold.share = !m_exclusive;
            removeStaleCompactFiles(name);
            struct stat st {};
            const bool haveMode = ::stat(name.c_str(), &st) == 0;
            temporary = std::make_unique<CompactTemporary>(name);
            const std::string& path = temporary->path();
            if (haveMode)
                ::chmod(path.c_str(), st.st_mode & 07777);
            if (options.syncNewFile)
                target = std::make_unique<WritebackMedium>(DiskMedium::create(path), path);
            else
                target = DiskMedium::create(path);
        } else {
            newStream = std::make_shared<MemoryStream>();
            target = std::make_unique<MemoryMedium>(name, newStream);
        }
        if (m_compactWrapper)
            target = m_compactWrapper(std::move(target));
        CompactWriter(source, *target, progress, options.copyTo).run(options.syncNewFile);
        target.reset();

        if (options.beforeReplace && !options.beforeReplace(temporary ? temporary->path() : std::string())) {
            temporary.reset();
            tellCompacted(false);
            return false;
        }
        if (m_mediumType == MediumType::Disk) {
            if (::rename(temporary->path().c_str(), name.c_str()) != 0) {
                temporary.reset();
                tellCompacted(false);
                return false;
            }
            temporary->keep();
            temporary.reset();
            hold.disk = nullptr;   // the medium is replaced below; its hold goes with the old file
            if (options.syncNewFile)
                syncFolder(folderOf(name));
        } else {
            const std::shared_ptr<MemoryStream> stream = MemoryStreams::find(name);
            if (!stream) {
                tellCompacted(false);
                return false;
            }
            std::scoped_lock both(stream->mutex, newStream->mutex);
            stream->bytes.swap(newStream->bytes);
        }
    } catch (...) {
        temporary.reset();
        tellCompacted(false);
        throw;
    }

    // The new file takes the old one's place; the file-access object, its key and the table storage
    // objects stay, only the medium under them changes.
    try {
        if (m_mediumType == MediumType::Disk) {
            m_file->mapLoans().settleAll();   // the old file's map goes with it
            m_medium->replace(DatabaseMedium::openInner(name, m_mediumType, m_exclusive));
        }
        FileLock::Guard guard(m_file->lock());
        m_file->readDirectory();
        rebuildTables();
        for (const auto& storage : m_storages)
            storage->reload();
    } catch (...) {
        tellCompacted(false);
        disconnect();
        throw;
    }
    tellCompacted(true);
    return true;
}

} // namespace tome
