// CompressMgr: module selection from the compression registry.
#include "storage/CompressMgr.h"

#include "storage/Error.h"
#include "storage/ModuleRegistry.h"

#include <typeinfo>

namespace tome {

void CompressMgr::select(std::string_view name)
{
    // The lock is held from the registry lookup through the install.
    const auto lock = pipelineLock();
    const auto entry = compressionModules().find(name);
    if (!entry)
        throw Error("Compression algorithm module '" + std::string(name) + "' not found");
    const DataProcessAlgo* held = current();
    // When the held module already has the entry's exact dynamic type, no new module is created
    // and install receives only the name.
    if (held && std::type_index(typeid(*held)) == entry->type)
        install(nullptr, entry->name);
    else
        install(entry->create(), entry->name);
}

} // namespace tome
