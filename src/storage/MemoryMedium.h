// MemoryMedium: a database in a memory stream (see MemoryStreams). It takes no file lock and is
// never read-only; like a file, it cannot grow beyond 2 GiB.
#pragma once

#include "storage/Medium.h"
#include "storage/MemoryStreams.h"

#include <memory>

namespace tome {

class MemoryMedium : public Medium {
public:
    MemoryMedium(std::string name, std::shared_ptr<MemoryStream> stream);

    // Opens the stream of that name: "Invalid database name '%s'" for a bad name, "Cannot open file
    // %s" when no such stream exists.
    static std::unique_ptr<MemoryMedium> open(const std::string& name);

    const std::string& name() const override { return m_name; }
    bool readOnly() const override { return false; }
    std::int64_t size() const override;
    void read(std::int64_t offset, std::span<std::uint8_t> out) override;
    void write(std::int64_t offset, std::span<const std::uint8_t> data) override;
    void truncate(std::int64_t size) override;
    void flush() override {}
    bool tryLock() override { return true; }
    void unlock() override {}

private:
    std::string m_name;
    std::shared_ptr<MemoryStream> m_stream;
};

} // namespace tome
