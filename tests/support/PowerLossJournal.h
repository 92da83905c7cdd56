// PowerLossJournal: a FileCalls double that makes the real calls and records, in the order they were
// made (from any thread), each one that changed something, with the bytes written; it then tells what
// a power loss right after any of them could leave under a name.
//
// What survives a power loss is what a program may count on and no more:
//   - a file keeps the bytes it held at its last fsync; whatever was written after that is lost, and
//     a file that was never synced is empty;
//   - the names made, renamed and removed in a folder are on the disk once the folder was synced;
//     until then any first part of those changes, in their order, may have reached it (none of them,
//     all of them, or some in between), so each is an outcome.
// The files that exist before the recording starts are told with existing(), as synced.
//
// The recording checks itself: at every fsync the bytes it has rebuilt from the recorded writes must
// be what the file holds; a write, sync or name change the double missed shows up in problems().
#pragma once

#include "collection/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace shelfwise::test {

class PowerLossJournal : public FileCalls {
public:
    struct Operation {
        enum class Kind { Create, Write, Sync, Rename, Unlink, SyncFolder };
        Kind kind;
        int file = -1;            // Create, Write, Sync: the journal's number of the file
        std::string path;         // Create, Unlink, SyncFolder; Rename: the old name
        std::string to;           // Rename: the new name
        std::int64_t offset = 0;  // Write
        std::string bytes;        // Write
    };

    // A file that is on the disk, synced, before the recording starts.
    void existing(const std::string& path)
    {
        std::lock_guard lock(m_mutex);
        std::ifstream in(path, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const int file = m_files++;
        m_start.names[path] = file;
        m_start.durableNames[path] = file;
        m_start.current[file] = bytes;
        m_start.synced[file] = bytes;
        m_live = m_start;
    }

    std::vector<Operation> operations() const
    {
        std::lock_guard lock(m_mutex);
        return m_operations;
    }
    std::vector<std::string> problems() const
    {
        std::lock_guard lock(m_mutex);
        return m_problems;
    }

    // What `path` may hold after a power loss that follows the first `done` operations: each
    // possible content once, std::nullopt for no file by that name.
    std::vector<std::optional<std::string>> survivors(const std::string& path, std::size_t done) const
    {
        std::lock_guard lock(m_mutex);
        Disk disk = m_start;
        for (std::size_t i = 0; i < done && i < m_operations.size(); ++i)
            disk.apply(m_operations[i]);
        std::vector<std::optional<std::string>> out;
        for (std::size_t reached = 0; reached <= disk.pending.size(); ++reached) {
            std::map<std::string, int> names = disk.durableNames;
            for (std::size_t i = 0; i < reached; ++i)
                Disk::rename(names, disk.pending[i]);
            std::optional<std::string> content;
            if (const auto found = names.find(path); found != names.end()) {
                const auto synced = disk.synced.find(found->second);
                content = synced == disk.synced.end() ? std::string() : synced->second;
            }
            if (std::find(out.begin(), out.end(), content) == out.end())
                out.push_back(content);
        }
        return out;
    }

    // --- FileCalls ----------------------------------------------------------------------------------

    int createTemporary(char* name, int flags) override
    {
        std::lock_guard lock(m_mutex);
        const int fd = system().createTemporary(name, flags);
        if (fd >= 0) {
            m_open[fd] = m_files;
            record({Operation::Kind::Create, m_files++, name, {}, 0, {}});
        }
        return fd;
    }

    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        std::lock_guard lock(m_mutex);
        const ssize_t n = system().write(fd, data, size);
        if (n > 0)
            recordWrite(fd, ::lseek(fd, 0, SEEK_CUR) - n, static_cast<const char*>(data), n);
        return n;
    }

    ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) override
    {
        std::lock_guard lock(m_mutex);
        const ssize_t n = system().pwrite(fd, data, size, offset);
        if (n > 0)
            recordWrite(fd, offset, static_cast<const char*>(data), n);
        return n;
    }

    ssize_t copyFileRange(int in, int out, std::size_t size) override
    {
        std::lock_guard lock(m_mutex);
        const off_t from = ::lseek(in, 0, SEEK_CUR);
        const off_t to = ::lseek(out, 0, SEEK_CUR);
        const ssize_t n = system().copyFileRange(in, out, size);
        if (n > 0) {
            std::string bytes(static_cast<std::size_t>(n), '\0');
            if (::pread(in, bytes.data(), bytes.size(), from) != n)
                m_problems.push_back("the bytes of a copied range could not be read back");
            recordWrite(out, to, bytes.data(), n);
        }
        return n;
    }

    int fsync(int fd) override
    {
        std::lock_guard lock(m_mutex);
        const int result = system().fsync(fd);
        if (result != 0)
            return result;
        const auto found = m_open.find(fd);
        if (found == m_open.end()) {
            m_problems.push_back("fsync of a file the journal did not see made");
            return result;
        }
        if (contentOf(fd) != m_live.current[found->second])
            m_problems.push_back("file " + std::to_string(found->second)
                                 + " holds other bytes at its fsync than its recorded writes put there");
        record({Operation::Kind::Sync, found->second, {}, {}, 0, {}});
        return result;
    }

    int rename(const char* from, const char* to) override
    {
        std::lock_guard lock(m_mutex);
        const int result = system().rename(from, to);
        if (result == 0)
            record({Operation::Kind::Rename, -1, from, to, 0, {}});
        return result;
    }

    int unlink(const char* path) override
    {
        std::lock_guard lock(m_mutex);
        const int result = system().unlink(path);
        if (result == 0)
            record({Operation::Kind::Unlink, -1, path, {}, 0, {}});
        return result;
    }

    bool syncFolder(const char* folder) override
    {
        std::lock_guard lock(m_mutex);
        const bool synced = system().syncFolder(folder);
        if (synced)
            record({Operation::Kind::SyncFolder, -1, folder, {}, 0, {}});
        return synced;
    }

private:
    // The files' bytes and the folders' names, as the program sees them and as the disk has them.
    struct Disk {
        std::map<int, std::string> current;
        std::map<int, std::string> synced;          // a file missing here was never synced
        std::map<std::string, int> names;           // what the program sees
        std::map<std::string, int> durableNames;    // what the disk has for certain
        std::vector<Operation> pending;             // name changes since the folder's last sync

        static std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

        static void rename(std::map<std::string, int>& names, const Operation& op)
        {
            using Kind = Operation::Kind;
            if (op.kind == Kind::Create) {
                names[op.path] = op.file;
            } else if (op.kind == Kind::Unlink) {
                names.erase(op.path);
            } else if (op.kind == Kind::Rename) {
                const auto from = names.find(op.path);
                if (from == names.end())
                    return;
                const int file = from->second;
                names.erase(from);
                names[op.to] = file;
            }
        }

        void apply(const Operation& op)
        {
            using Kind = Operation::Kind;
            switch (op.kind) {
            case Kind::Write: {
                std::string& bytes = current[op.file];
                const auto at = static_cast<std::size_t>(op.offset);
                if (bytes.size() < at + op.bytes.size())
                    bytes.resize(at + op.bytes.size(), '\0');
                std::copy(op.bytes.begin(), op.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            }
            case Kind::Sync:
                synced[op.file] = current[op.file];
                break;
            case Kind::Create:
                current[op.file].clear();
                [[fallthrough]];
            case Kind::Rename:
            case Kind::Unlink:
                rename(names, op);
                pending.push_back(op);
                break;
            case Kind::SyncFolder: {
                // The changes in that folder reach the disk; those elsewhere stay pending.
                std::vector<Operation> elsewhere;
                for (const Operation& change : pending) {
                    const bool here = folderOf(change.path) == op.path
                        && (change.kind != Kind::Rename || folderOf(change.to) == op.path);
                    if (here)
                        rename(durableNames, change);
                    else
                        elsewhere.push_back(change);
                }
                pending = std::move(elsewhere);
                break;
            }
            }
        }
    };

    void record(Operation op)
    {
        m_live.apply(op);
        m_operations.push_back(std::move(op));
    }

    void recordWrite(int fd, std::int64_t offset, const char* data, ssize_t size)
    {
        const auto found = m_open.find(fd);
        if (found == m_open.end()) {
            m_problems.push_back("a write to a file the journal did not see made");
            return;
        }
        record({Operation::Kind::Write, found->second, {}, {}, offset,
                std::string(data, static_cast<std::size_t>(size))});
    }

    // The file's bytes as they are now, read through a description of its own (no direct I/O).
    static std::string contentOf(int fd)
    {
        std::ifstream in("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    mutable std::mutex m_mutex;
    int m_files = 0;
    std::map<int, int> m_open;   // descriptor -> file, from its creation on (a reused descriptor is remade)
    Disk m_start;
    Disk m_live;
    std::vector<Operation> m_operations;
    std::vector<std::string> m_problems;
};

} // namespace shelfwise::test
