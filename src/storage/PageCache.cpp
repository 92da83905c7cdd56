// PageCache: slots of one mapped block. See PageCache.h.
#include "storage/PageCache.h"

#include <new>
#include <stdexcept>

#include <sys/mman.h>

namespace tome {

namespace {

constexpr std::size_t kSmallPart = std::size_t(2) << 20;

} // namespace

PageCache::~PageCache()
{
    release();
}

void PageCache::setPageSize(std::int64_t size)
{
    if (size < 4096 || static_cast<std::size_t>(size) > kBlockSize || (size & (size - 1)) != 0)
        throw std::invalid_argument("PageCache: page size");
    clear();
    m_pageSize = size;
}

PageCache::Page& PageCache::add(std::int64_t p)
{
    std::uint8_t* slot = nullptr;
    const auto size = static_cast<std::size_t>(m_pageSize);
    if ((m_handedOut + 1) * size <= kBlockSize) {
        if (!m_block) {
            void* block = ::mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            // A hint: fewer page faults and TLB misses when many pages are touched. Not for the
            // first 2 MiB of slots, so that a small table never holds a whole huge page. Failure is
            // harmless.
            (void)::madvise(static_cast<std::uint8_t*>(block) + kSmallPart, kBlockSize - kSmallPart, MADV_HUGEPAGE);
            m_block = static_cast<std::uint8_t*>(block);
        }
        slot = m_block + m_handedOut * size;
        ++m_handedOut;
    } else {
        const auto victim = m_pages.begin();   // an arbitrary page makes room
        slot = victim->second.bytes;
        m_pages.erase(victim);
    }
    Page& page = m_pages[p];
    page.bytes = slot;
    page.length = 0;
    return page;
}

void PageCache::clear()
{
    // clear() zeroes the map's whole bucket array, which a table read once keeps large; every
    // write of a table clears, mostly with few pages cached since.
    if (m_pages.size() * 16 < m_pages.bucket_count()) {
        for (auto it = m_pages.begin(); it != m_pages.end();)
            it = m_pages.erase(it);
    } else {
        m_pages.clear();
    }
    m_handedOut = 0;
    m_pageSize = 0;
}

void PageCache::release()
{
    clear();
    if (m_block) {
        ::munmap(m_block, kBlockSize);
        m_block = nullptr;
    }
}

} // namespace tome
