// Blob: the content of one blob-type field value, either held in memory or loaded on first use.
//
// A blob read from a record does not read its bytes: it keeps a loader that reads them from the
// file when bytes() is first called, then keeps them. A blob also remembers where it came from
// (table, record number, field) so that writing an unchanged blob back to the same place can be
// skipped.
//
// Invariants:
//   1. Once bytes() returned, the loader is dropped and the bytes never change.
//   2. A failing loader leaves the blob unloaded; the next bytes() tries again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tome {

class Blob {
public:
    using Loader = std::function<std::string()>;

    // Where a loaded blob lives: the table storage object's identity, record number and field, and
    // the record's blob generation at reading time (it changes whenever a blob of it is rewritten).
    struct Source {
        const void* table = nullptr;
        std::int32_t recordNumber = -1;
        int field = -1;
        std::uint64_t generation = 0;
        bool operator==(const Source&) const = default;
    };

    static std::shared_ptr<Blob> fromBytes(std::string bytes);
    static std::shared_ptr<Blob> lazy(Loader loader, Source source);
    // A blob read from `source` whose bytes are loaded already.
    static std::shared_ptr<Blob> loaded(std::string bytes, Source source);

    // The content, loaded now when it has not been yet. Raises what the loader raises.
    const std::string& bytes();
    bool loaded() const { return !m_loader; }
    const Source& source() const { return m_source; }

private:
    std::string m_bytes;
    Loader m_loader;
    Source m_source;
};

} // namespace tome
