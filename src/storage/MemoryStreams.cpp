// MemoryStreams: name -> stream map behind a mutex. See MemoryStreams.h.
#include "storage/MemoryStreams.h"

#include "storage/Error.h"

#include <cctype>
#include <map>

namespace tome {
namespace {

struct Table {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<MemoryStream>> streams;
};

Table& table()
{
    // Function-local static, built on first use.
    static Table t;
    return t;
}

// Validates and upper-cases the name, so ":1a" and ":1A" name the same stream; callers run it
// before locking, so a bad name throws without the mutex held.
std::string key(std::string_view name)
{
    if (!MemoryStreams::isValidName(name))
        throw Error("Invalid database name '" + std::string(name) + "'");
    std::string k(name);
    for (char& c : k)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

} // namespace

bool MemoryStreams::isValidName(std::string_view name)
{
    // A valid name is ":" followed by at least one hexadecimal digit and nothing else.
    if (name.size() < 2 || name[0] != ':')
        return false;
    for (char c : name.substr(1)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::shared_ptr<MemoryStream> MemoryStreams::create(std::string_view name)
{
    const std::string k = key(name);
    auto stream = std::make_shared<MemoryStream>();
    std::lock_guard lock(table().mutex);
    // Replaces any stream of that name; holders of the old shared_ptr keep its bytes, while later
    // find() calls get the new one.
    table().streams[k] = stream;
    return stream;
}

std::shared_ptr<MemoryStream> MemoryStreams::find(std::string_view name)
{
    const std::string k = key(name);
    std::lock_guard lock(table().mutex);
    auto it = table().streams.find(k);
    return it == table().streams.end() ? nullptr : it->second;
}

void MemoryStreams::remove(std::string_view name)
{
    const std::string k = key(name);
    std::lock_guard lock(table().mutex);
    // Only the table's reference goes; open media keep the stream alive through their own
    // shared_ptr.
    table().streams.erase(k);
}

} // namespace tome
