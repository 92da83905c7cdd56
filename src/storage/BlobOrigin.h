// BlobOrigin: where the unloaded blobs read from one loaded table get their bytes.
//
// Table storage makes one each time it loads a table and detaches it when it drops the table (or
// goes away). A blob value read from a record keeps a reference to it and the place of the blob's
// header, nothing more, until its bytes are asked for; once the origin is detached, asking raises
// "Blob data of table '%s' is no longer available".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tome {

class BlobOrigin {
public:
    // Reads and decodes the blob whose 20-byte header lies at `headerOffset`, of field `field`, into
    // `out` (replacing what it held, in its room).
    using Loader = std::function<void(std::int64_t headerOffset, int field, std::string& out)>;

    BlobOrigin(std::string tableName, Loader loader) : m_tableName(std::move(tableName)), m_loader(std::move(loader)) {}

    std::string load(std::int64_t headerOffset, int field) const;
    // The same into `out`: a reader of many blobs in turn reuses one string's room.
    void loadInto(std::int64_t headerOffset, int field, std::string& out) const;
    void detach() { m_loader = nullptr; }
    void rename(std::string tableName) { m_tableName = std::move(tableName); }

private:
    std::string m_tableName;
    Loader m_loader;
};

} // namespace tome
