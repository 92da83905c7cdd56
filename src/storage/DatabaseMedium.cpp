// DatabaseMedium: opening the real medium. See DatabaseMedium.h.
#include "storage/DatabaseMedium.h"

#include "storage/DiskMedium.h"
#include "storage/Error.h"
#include "storage/MemoryMedium.h"
#include "storage/MemoryStreams.h"

namespace tome {

// A memory stream's name is checked before anything opens, so a bad one raises the invalid-name
// error; every other medium type is a disk file, which DiskMedium::open may still open read-only
// when it is not writable.
std::unique_ptr<Medium> DatabaseMedium::openInner(const std::string& name, MediumType type, bool exclusive, bool readOnly)
{
    if (type == MediumType::Memory) {
        if (!MemoryStreams::isValidName(name))
            throw Error("Invalid database name '" + name + "'");
        return MemoryMedium::open(name);
    }
    return DiskMedium::open(name, exclusive, readOnly);
}

} // namespace tome
