#include "storage/BlobOrigin.h"

#include "storage/Error.h"

namespace tome {

std::string BlobOrigin::load(std::int64_t headerOffset, int field) const
{
    if (!m_loader)
        throw Error("Blob data of table '" + m_tableName + "' is no longer available");
    return m_loader(headerOffset, field);
}

} // namespace tome
