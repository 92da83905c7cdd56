// FaultInjectingMedium: the storage tests' failing device. It passes everything to a real medium,
// except that it can
//   - fail writes: the k-th one (1-based, counted from construction), or every one from the k-th on
//     -- the way a full disk behaves; half of the bytes of a failing write reach the medium first,
//     and while it fails for good, cutting the file fails too;
//   - change the bytes of a write before they land (tamper);
//   - add a pretend number of bytes to the reported size (extraSize).
#pragma once

#include "storage/Error.h"
#include "storage/Medium.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tome::testing {

class FaultInjectingMedium : public Medium {
public:
    // failAt: the write that fails (0 = none); keepFailing: every later write fails too.
    explicit FaultInjectingMedium(std::unique_ptr<Medium> inner, int failingWrite = 0, bool failAfterwards = false)
        : failAt(failingWrite), keepFailing(failAfterwards), m_inner(std::move(inner))
    {
    }

    int writes = 0;                 // writes seen so far
    int failAt = 0;                 // 1-based write number that fails, 0 = none
    bool keepFailing = false;       // writes after failAt fail too
    std::int64_t extraSize = 0;     // added to size()
    bool showView = false;          // hands on the real medium's view (a disk file's map)
    std::function<void(std::int64_t offset, std::vector<std::uint8_t>& bytes)> tamper;

    // Fail the k-th write from now on.
    void failWriteFromNow(int k, bool andAfter = false)
    {
        failAt = writes + k;
        keepFailing = andAfter;
    }
    // No more faults, tampering or pretend size.
    void healthy()
    {
        failAt = 0;
        keepFailing = false;
        tamper = nullptr;
        extraSize = 0;
    }

    const std::string& name() const override { return m_inner->name(); }
    bool readOnly() const override { return m_inner->readOnly(); }
    std::int64_t size() const override { return m_inner->size() + extraSize; }
    void read(std::int64_t offset, std::span<std::uint8_t> out) override { m_inner->read(offset, out); }
    void write(std::int64_t offset, std::span<const std::uint8_t> data) override
    {
        ++writes;
        if (failAt > 0 && (writes == failAt || (keepFailing && writes > failAt))) {
            m_inner->write(offset, data.first(data.size() / 2));
            throw Error("Cannot write file " + name());
        }
        if (tamper) {
            std::vector<std::uint8_t> copy(data.begin(), data.end());
            tamper(offset, copy);
            m_inner->write(offset, copy);
            return;
        }
        m_inner->write(offset, data);
    }
    void truncate(std::int64_t size) override
    {
        if (failAt > 0 && keepFailing && writes >= failAt)
            throw Error("Cannot write file " + name());
        m_inner->truncate(size);
    }
    void flush() override { m_inner->flush(); }
    const std::uint8_t* view() override { return showView ? m_inner->view() : nullptr; }
    bool tryLock() override { return m_inner->tryLock(); }
    void unlock() override { m_inner->unlock(); }

private:
    std::unique_ptr<Medium> m_inner;
};

} // namespace tome::testing
