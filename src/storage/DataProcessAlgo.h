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

using ProgressCallback = std::function<void(int percent)>;
using Bytes = std::vector<std::uint8_t>;

class DataProcessAlgo {
public:
    DataProcessAlgo() = default;
    DataProcessAlgo(const DataProcessAlgo&) = delete;
    DataProcessAlgo& operator=(const DataProcessAlgo&) = delete;
    virtual ~DataProcessAlgo() = default;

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
    ProgressCallback m_onEncode;
    ProgressCallback m_onDecode;
};

} // namespace tome
