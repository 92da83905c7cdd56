// ModuleRegistry: a process-wide list of (name, module class) pairs, one for compression modules and
// one for encryption modules.
//
// Registering a class that is already listed replaces its name; otherwise the pair is added. Names
// are looked up without regard to letter case. The built-in modules ("ZLIB"; "Blowfish", "Twofish",
// "Gost") are registered before the first use of either registry. The registries are guarded by a
// mutex, but are meant to be filled at start and only read afterwards.
#pragma once

#include "storage/CompressAlgo.h"
#include "storage/EncryptAlgo.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace tome {

template<class Base>
class ModuleRegistry {
public:
    struct Entry {
        std::type_index type;
        std::string name;
        std::function<std::unique_ptr<Base>()> create;
    };

    template<class Module>
    void add(std::string name)
    {
        std::lock_guard lock(m_mutex);
        const std::type_index type(typeid(Module));
        for (Entry& e : m_entries) {
            if (e.type == type) {
                e.name = std::move(name);
                return;
            }
        }
        m_entries.push_back({type, std::move(name), [] { return std::make_unique<Module>(); }});
    }

    // The entry registered under this name, if any.
    std::optional<Entry> find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

ModuleRegistry<CompressAlgo>& compressionModules();
ModuleRegistry<EncryptAlgo>& encryptionModules();

extern template class ModuleRegistry<CompressAlgo>;
extern template class ModuleRegistry<EncryptAlgo>;

} // namespace tome
