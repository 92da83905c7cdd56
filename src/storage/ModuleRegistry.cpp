// ModuleRegistry: the two module registries with the built-in modules. See ModuleRegistry.h.
#include "storage/ModuleRegistry.h"

#include "storage/BlowfishAlgo.h"
#include "storage/GostAlgo.h"
#include "storage/NameText.h"
#include "storage/TwofishAlgo.h"
#include "storage/ZlibCompressAlgo.h"

namespace tome {

// Linear scan under the lock, returning a copy of the first entry whose name matches by
// sameName(), so the caller can use it after the lock is released.
template<class Base>
std::optional<typename ModuleRegistry<Base>::Entry> ModuleRegistry<Base>::find(std::string_view name) const
{
    std::lock_guard lock(m_mutex);
    for (const Entry& e : m_entries) {
        if (sameName(e.name, name))
            return e;
    }
    return std::nullopt;
}

template<class Base>
std::vector<std::string> ModuleRegistry<Base>::names() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const Entry& e : m_entries)
        out.push_back(e.name);
    return out;
}

// Explicit instantiations for the two bases, matching the extern template declarations in the
// header.
template class ModuleRegistry<CompressAlgo>;
template class ModuleRegistry<EncryptAlgo>;

ModuleRegistry<CompressAlgo>& compressionModules()
{
    static ModuleRegistry<CompressAlgo> registry;
    // A function-local static's initializer runs exactly once, even under concurrent first calls,
    // so the built-ins are in place before any caller gets the registry.
    static const bool filled = [] {
        registry.add<ZlibCompressAlgo>("ZLIB");
        return true;
    }();
    (void)filled;
    return registry;
}

ModuleRegistry<EncryptAlgo>& encryptionModules()
{
    static ModuleRegistry<EncryptAlgo> registry;
    static const bool filled = [] {
        registry.add<BlowfishAlgo>("Blowfish");
        registry.add<TwofishAlgo>("Twofish");
        registry.add<GostAlgo>("Gost");
        return true;
    }();
    (void)filled;
    return registry;
}

} // namespace tome
