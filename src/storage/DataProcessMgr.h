// DataProcessMgr: the base of the compression and encryption managers of an open database.
//
// A manager holds at most one module instance, chosen by name from its registry. Selecting the
// name of the class already held keeps the instance. The manager's two progress handlers are
// connected to every module it selects. Encoding and decoding without a module raise
// "General error"; a module's CorruptDataError becomes the owner's damaged-file error.
//
// A manager that belongs to an open database takes that database's pipeline mutex
// (DBFileIO::pipelineMutex, recursive) around every call into its module, so cursors of one process
// may share the database; a caller may hold the same mutex to keep several calls together. All it
// knows of that database is a DataProcessContext: the mutex and the file name for the damaged-file
// error.
#pragma once

#include "storage/CompressAlgo.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tome {

// What a manager knows of the open database it belongs to; empty for a manager of its own.
struct DataProcessContext {
    std::recursive_mutex* pipeline = nullptr;   // taken around every module call
    const std::string* fileName = nullptr;      // named in the damaged-file error
};

class DataProcessMgr {
public:
    // A manager of its own, not part of an open database.
    DataProcessMgr() = default;
    explicit DataProcessMgr(DataProcessContext owner) : m_owner(owner) {}
    DataProcessMgr(const DataProcessMgr&) = delete;
    DataProcessMgr& operator=(const DataProcessMgr&) = delete;
    virtual ~DataProcessMgr() = default;

    // Selects the module registered under `name`; raises the registry's not-found message.
    virtual void select(std::string_view name) = 0;
    bool hasModule() const { return m_module != nullptr; }
    const std::string& moduleName() const { return m_name; }

    void setProgressHandlers(ProgressCallback onEncode, ProgressCallback onDecode);

    Bytes encode(std::span<const std::uint8_t> source);
    Bytes decode(std::span<const std::uint8_t> source);

protected:
    void install(std::unique_ptr<DataProcessAlgo> module, std::string name);
    DataProcessAlgo& module() const;
    // The owner's pipeline mutex, locked; an empty lock without an owner.
    std::unique_lock<std::recursive_mutex> pipelineLock() const;
    DataProcessAlgo* current() const { return m_module.get(); }
    // Called after each encode and decode.
    virtual void afterOperation() {}

private:
    [[noreturn]] void corrupt(const CorruptDataError& e) const;

    DataProcessContext m_owner;
    std::unique_ptr<DataProcessAlgo> m_module;
    std::string m_name;
    ProgressCallback m_onEncode;
    ProgressCallback m_onDecode;
};

} // namespace tome
