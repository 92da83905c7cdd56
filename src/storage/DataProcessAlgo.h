// DataProcessAlgo: the base of every compression and encryption module.
//
// A module turns a byte string into another (encode) and back (decode). It may report progress
// through two callbacks, one per direction, each called with a percentage. The managers
// (CompressMgr, EncryptMgr) connect these callbacks to the database's progress events.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tome {

class DBFileIO;

using ProgressCallback = std::function<void(int percent)>;
using Bytes = std::vector<std::uint8_t>;

class DataProcessAlgo {
public:
    DataProcessAlgo() = default;
    DataProcessAlgo(const DataProcessAlgo&) = delete;
    DataProcessAlgo& operator=(const DataProcessAlgo&) = delete;
    virtual ~DataProcessAlgo() = default;

    // The file-access object of the open database that uses the module, or null.
    DBFileIO* owner() const { return m_owner; }
    void setOwner(DBFileIO* owner) { m_owner = owner; }

    void setEncodeProgress(ProgressCallback callback) { m_onEncode = std::move(callback); }
    void setDecodeProgress(ProgressCallback callback) { m_onDecode = std::move(callback); }

    virtual Bytes encode(std::span<const std::uint8_t> source) = 0;
    virtual Bytes decode(std::span<const std::uint8_t> source) = 0;

protected:
    void reportEncode(int percent) const
    {
        if (m_onEncode)
            m_onEncode(percent);
    }
    void reportDecode(int percent) const
    {
        if (m_onDecode)
            m_onDecode(percent);
    }

private:
    DBFileIO* m_owner = nullptr;
    ProgressCallback m_onEncode;
    ProgressCallback m_onDecode;
};

} // namespace tome
