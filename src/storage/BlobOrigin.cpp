/*
 * Serves a blob's bytes through the loader the origin was given, or raises the no-longer-available
 * error once detach() has cleared that loader.
 */
#include "storage/BlobOrigin.h"

#include "storage/Error.h"

namespace tome {

std::string BlobOrigin::load(std::int64_t headerOffset, int field) const
{
    std::string out;
    loadInto(headerOffset, field, out);
    return out;
}

void BlobOrigin::loadInto(std::int64_t headerOffset, int field, std::string& out) const
{
    if (!m_loader)
        throw Error("Blob data of table '" + m_tableName + "' is no longer available");
    m_loader(headerOffset, field, out);
}

} // namespace tome
