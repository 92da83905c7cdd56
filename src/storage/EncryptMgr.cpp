// EncryptMgr: module selection from the encryption registry, buffer operations, state reset.
#include "storage/EncryptMgr.h"

#include "storage/Error.h"
#include "storage/ModuleRegistry.h"

#include <typeinfo>

namespace tome {

void EncryptMgr::select(std::string_view name)
{
    // The registry entry's type is compared with the held module's dynamic type. When they match,
    // install gets null and no new module is created.
    const auto lock = pipelineLock();
    const auto entry = encryptionModules().find(name);
    if (!entry)
        throw Error("Encryption algorithm module '" + std::string(name) + "' not found");
    const DataProcessAlgo* held = current();
    if (held && std::type_index(typeid(*held)) == entry->type)
        install(nullptr, entry->name);
    else
        install(entry->create(), entry->name);
}

EncryptAlgo& EncryptMgr::encryptAlgo() const
{
    // The cast assumes that every module installed here came from the encryption registry in
    // select.
    return static_cast<EncryptAlgo&>(module());
}

void EncryptMgr::setMode(int mode)
{
    const auto lock = pipelineLock();
    encryptAlgo().setMode(mode);
}

void EncryptMgr::initKey(std::string_view password)
{
    const auto lock = pipelineLock();
    encryptAlgo().initKey(password);
}

void EncryptMgr::encodeBuffer(std::span<std::uint8_t> data)
{
    const auto lock = pipelineLock();
    EncryptAlgo& algo = encryptAlgo();
    // The guard is declared after the lock, so it is destroyed first: the chaining state goes back
    // to the IV while the pipeline is still locked, even when encodeBuffer throws.
    struct Reset {
        EncryptAlgo& a;
        ~Reset() { a.reset(); }
    } reset{algo};
    algo.encodeBuffer(data);
}

void EncryptMgr::decodeBuffer(std::span<std::uint8_t> data)
{
    const auto lock = pipelineLock();
    EncryptAlgo& algo = encryptAlgo();
    // Because of the reset, each in-place decode starts from the IV, matching an encode that also
    // started there.
    struct Reset {
        EncryptAlgo& a;
        ~Reset() { a.reset(); }
    } reset{algo};
    algo.decodeBuffer(data);
}

void EncryptMgr::afterOperation()
{
    // With no module selected there is nothing to reset, so this hook does nothing.
    if (EncryptAlgo* a = algo())
        a->reset();
}

} // namespace tome
