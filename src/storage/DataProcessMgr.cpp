// DataProcessMgr: module holder shared by CompressMgr and EncryptMgr. See DataProcessMgr.h.
#include "storage/DataProcessMgr.h"

#include "storage/CompressAlgo.h"
#include "storage/Error.h"

namespace tome {

// Takes the pipeline lock, so the handlers cannot be swapped while an encode or decode holds it
// and reports progress. The stored copies let a module installed later receive the same handlers.
void DataProcessMgr::setProgressHandlers(ProgressCallback onEncode, ProgressCallback onDecode)
{
    const auto lock = pipelineLock();
    m_onEncode = std::move(onEncode);
    m_onDecode = std::move(onDecode);
    if (m_module) {
        m_module->setEncodeProgress(m_onEncode);
        m_module->setDecodeProgress(m_onDecode);
    }
}

void DataProcessMgr::install(std::unique_ptr<DataProcessAlgo> module, std::string name)
{
    // With a null module, the held instance and its connected handlers stay as they are, but
    // m_name still takes the new name.
    if (module) {
        m_module = std::move(module);
        m_module->setEncodeProgress(m_onEncode);
        m_module->setDecodeProgress(m_onDecode);
    }
    m_name = std::move(name);
}

DataProcessAlgo& DataProcessMgr::module() const
{
    if (!m_module)
        throw Error("General error");
    return *m_module;
}

// A default-constructed unique_lock owns no mutex, so a manager without an owner locks and unlocks
// nothing. The mutex is recursive, so a caller already holding it can still call encode or decode.
std::unique_lock<std::recursive_mutex> DataProcessMgr::pipelineLock() const
{
    if (!m_owner.pipeline)
        return {};
    return std::unique_lock<std::recursive_mutex>(*m_owner.pipeline);
}

void DataProcessMgr::corrupt(const CorruptDataError& e) const
{
    // Without an owner file name, the module's own message is raised as a plain Error.
    if (m_owner.fileName)
        throw damagedFileError(*m_owner.fileName);
    throw Error(e.what());
}

Bytes DataProcessMgr::encode(std::span<const std::uint8_t> source)
{
    const auto lock = pipelineLock();
    DataProcessAlgo& m = module();
    // The guard is built after the lock, so it is destroyed first: afterOperation runs whether the
    // module returns or throws, and still under the pipeline lock.
    struct After {
        DataProcessMgr* mgr;
        ~After() { mgr->afterOperation(); }
    } after{this};
    return m.encode(source);
}

Bytes DataProcessMgr::decode(std::span<const std::uint8_t> source)
{
    const auto lock = pipelineLock();
    DataProcessAlgo& m = module();
    struct After {
        DataProcessMgr* mgr;
        ~After() { mgr->afterOperation(); }
    } after{this};
    // Only CorruptDataError is translated; corrupt() is [[noreturn]] and always throws, so control
    // never reaches the end of the function without a value.
    try {
        return m.decode(source);
    } catch (const CorruptDataError& e) {
        corrupt(e);
    }
}

} // namespace tome
