// Database::compact: builds the compacted file beside the database and swaps it in.
//
// Steps: (1) lock the file and let the cursors remember their records; (2) write the new file with
// CompactWriter into a unique temporary file "TDB......" in the database's own folder (same
// permissions as the database), sync it (unless the caller keeps a durable copy itself) and hand it
// to the caller's beforeReplace; (3) rename it over the database file and sync the folder;
// (4) reopen the database, accept the same password again, reload every table storage and let the
// cursors find their records again. Until step 3 the database file is not touched: a failure there
// removes the temporary file and raises; a failing rename or a refusal of beforeReplace returns
// false. A memory database gets its new bytes swapped into its stream at step 3.
#include "storage/Database.h"

#include "storage/CompactWriter.h"
#include "storage/DatabaseClient.h"
#include "storage/DatabaseMedium.h"
#include "storage/DiskMedium.h"
#include "storage/Error.h"
#include "storage/MemoryMedium.h"
#include "storage/MemoryStreams.h"
#include "storage/Session.h"
#include "storage/TableStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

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

// A unique, empty file in `folder`; raises when none can be made.
std::string makeTemporary(const std::string& folder)
{
    std::string pattern = folder + "/TDBXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw Error("Cannot write file " + folder + "/TDB");
    ::close(fd);
    return pattern;
}

} // namespace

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

    std::string temporary;
    std::shared_ptr<MemoryStream> newStream;
    try {
        FileLock::Guard guard(source.lock());
        std::unique_ptr<Medium> target;
        if (m_mediumType == MediumType::Disk) {
            struct stat st {};
            const bool haveMode = ::stat(name.c_str(), &st) == 0;
            temporary = makeTemporary(folderOf(name));
            if (haveMode)
                ::chmod(temporary.c_str(), st.st_mode & 07777);
            if (options.syncNewFile)
                target = std::make_unique<WritebackMedium>(DiskMedium::create(temporary), temporary);
            else
                target = DiskMedium::create(temporary);
        } else {
            newStream = std::make_shared<MemoryStream>();
            target = std::make_unique<MemoryMedium>(name, newStream);
        }
        if (m_compactWrapper)
            target = m_compactWrapper(std::move(target));
        CompactWriter(source, *target, progress).run(options.syncNewFile);
        target.reset();

        if (options.beforeReplace && !options.beforeReplace(temporary)) {
            if (!temporary.empty())
                ::unlink(temporary.c_str());
            temporary.clear();
            tellCompacted(false);
            return false;
        }
        if (m_mediumType == MediumType::Disk) {
            if (::rename(temporary.c_str(), name.c_str()) != 0) {
                ::unlink(temporary.c_str());
                temporary.clear();
                tellCompacted(false);
                return false;
            }
            temporary.clear();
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
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        tellCompacted(false);
        throw;
    }

    // The new file takes the old one's place; the file-access object, its key and the table storage
    // objects stay, only the medium under them changes.
    try {
        if (m_mediumType == MediumType::Disk)
            m_medium->replace(DatabaseMedium::openInner(name, m_mediumType, m_exclusive));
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
