// DatabaseMedium: the medium a connected database reads and writes through -- a forwarder to the
// real disk file or memory stream that can be pointed at another one.
//
// Compaction replaces the database file by a new one; the database keeps its file-access object
// (and with it every table storage and the encryption key) and only swaps the medium underneath.
#pragma once

#include "storage/Medium.h"

#include <memory>

namespace tome {

class DatabaseMedium : public Medium {
public:
    explicit DatabaseMedium(std::unique_ptr<Medium> inner) : m_inner(std::move(inner)) {}

    // Opens the named disk file or memory stream (a disk file read-only when asked). Messages as
    // DBFileIO::open: "Invalid database name '%s'" (memory), "Cannot open file %s".
    static std::unique_ptr<Medium> openInner(const std::string& name, MediumType type, bool exclusive, bool readOnly = false);

    // Puts another medium in place of the current one, which is closed.
    void replace(std::unique_ptr<Medium> inner) { m_inner = std::move(inner); }
    Medium& inner() { return *m_inner; }
    // Puts wrapper(current medium) in its place (the wrapper owns the current one from then on).
    template <typename Wrapper>
    void wrap(Wrapper&& wrapper)
    {
        m_inner = wrapper(std::move(m_inner));
    }

    const std::string& name() const override { return m_inner->name(); }
    bool readOnly() const override { return m_inner->readOnly(); }
    std::int64_t size() const override { return m_inner->size(); }
    void read(std::int64_t offset, std::span<std::uint8_t> out) override { m_inner->read(offset, out); }
    void write(std::int64_t offset, std::span<const std::uint8_t> data) override { m_inner->write(offset, data); }
    void truncate(std::int64_t size) override { m_inner->truncate(size); }
    void flush() override { m_inner->flush(); }
    const std::uint8_t* view() override { return m_inner->view(); }
    bool tryLock() override { return m_inner->tryLock(); }
    void unlock() override { m_inner->unlock(); }

private:
    std::unique_ptr<Medium> m_inner;
};

} // namespace tome
