/*
 * Makes blobs that are ready in memory or that load through a loader, and loads a lazy blob once
 * on first access.
 */
#include "storage/Blob.h"

namespace tome {

std::shared_ptr<Blob> Blob::fromBytes(std::string bytes)
{
    // No loader, so loaded() is true at once; the source keeps its defaults.
    auto blob = std::make_shared<Blob>();
    blob->m_bytes = std::move(bytes);
    return blob;
}

std::shared_ptr<Blob> Blob::lazy(Loader loader, Source source)
{
    auto blob = std::make_shared<Blob>();
    blob->m_loader = std::move(loader);
    blob->m_source = source;
    return blob;
}

std::shared_ptr<Blob> Blob::loaded(std::string bytes, Source source)
{
    auto blob = std::make_shared<Blob>();
    blob->m_bytes = std::move(bytes);
    blob->m_source = source;
    return blob;
}

const std::string& Blob::bytes()
{
    if (m_loader) {
        m_bytes = m_loader();
        // Dropped only after the loader returned, so a throw leaves it in place for the next try.
        m_loader = nullptr;
    }
    return m_bytes;
}

} // namespace tome
