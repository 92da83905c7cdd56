// FaultyMedium: a test double that passes everything to a real medium but fails the k-th write
// (1-based) and, optionally, every write after it -- the way a full disk behaves.
#pragma once

#include "storage/Error.h"
#include "storage/Medium.h"

#include <memory>

namespace tome::testing {

class FaultyMedium : public Medium {
public:
    FaultyMedium(std::unique_ptr<Medium> inner, int failAt, bool keepFailing = true)
        : m_inner(std::move(inner)), m_failAt(failAt), m_keepFailing(keepFailing)
    {
    }

    int writes() const { return m_writes; }

    const std::string& name() const override { return m_inner->name(); }
    bool readOnly() const override { return m_inner->readOnly(); }
    std::int64_t size() const override { return m_inner->size(); }
    void read(std::int64_t offset, std::span<std::uint8_t> out) override { m_inner->read(offset, out); }
    void write(std::int64_t offset, std::span<const std::uint8_t> data) override
    {
        ++m_writes;
        if (m_writes == m_failAt || (m_keepFailing && m_failAt > 0 && m_writes > m_failAt)) {
            // Half of the bytes reach the medium before the failure.
            m_inner->write(offset, data.first(data.size() / 2));
            throw Error("Cannot write file " + name());
        }
        m_inner->write(offset, data);
    }
    void truncate(std::int64_t size) override { m_inner->truncate(size); }
    void flush() override { m_inner->flush(); }
    bool tryLock() override { return m_inner->tryLock(); }
    void unlock() override { m_inner->unlock(); }

private:
    std::unique_ptr<Medium> m_inner;
    int m_failAt;
    bool m_keepFailing;
    int m_writes = 0;
};

} // namespace tome::testing
