// MemoryStreams: the process-wide table of memory streams that hold databases on the memory medium.
//
// A memory database is named ":" followed by one or more hexadecimal digits (letter case of the
// digits does not matter). A stream lives until it is removed; every MemoryMedium on it shares the
// same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tome {

struct MemoryStream {
    std::mutex mutex;
    std::vector<std::uint8_t> bytes;
};

class MemoryStreams {
public:
    static bool isValidName(std::string_view name);

    // Raise "Invalid database name '%s'" for a name of the wrong form.
    static std::shared_ptr<MemoryStream> create(std::string_view name);   // new, empty (replaces)
    static std::shared_ptr<MemoryStream> find(std::string_view name);     // null when absent
    static void remove(std::string_view name);
};

} // namespace tome
