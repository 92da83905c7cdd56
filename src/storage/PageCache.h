// PageCache: pages of the file that one table has read, kept in memory.
//
// The pages are pageSize() bytes at multiples of pageSize(), as many as fit kBlockSize, all slots of
// one block of memory that is mapped when the first page is added and unmapped by release(). Once
// every slot is in use, adding a page drops an arbitrary one. The owner chooses the page size while
// the cache is empty: large pages read a table that fits the cache in few reads, small ones keep
// more of the scattered pages of a larger table. Past its first 2 MiB the block asks for huge pages:
// a table read in index order touches its pages in random order, and small memory pages cost a fault
// and a TLB miss each. What the bytes mean, and when they are stale, is the owner's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace tome {

class PageCache {
public:
    static constexpr std::size_t kBlockSize = std::size_t(32) << 20;

    struct Page {
        std::uint8_t* bytes = nullptr;   // pageSize() bytes of room
        std::int64_t length = 0;         // bytes read so far
    };

    PageCache() = default;
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // The size of the pages, or 0 while none is chosen (after clear() and release()).
    std::int64_t pageSize() const { return m_pageSize; }
    // Chooses the page size: a power of two from 4 KiB to kBlockSize. Drops every page.
    void setPageSize(std::int64_t size);

    // Page number p (at offset p * pageSize()), or null.
    Page* find(std::int64_t p)
    {
        const auto it = m_pages.find(p);
        return it == m_pages.end() ? nullptr : &it->second;
    }
    const Page* find(std::int64_t p) const
    {
        const auto it = m_pages.find(p);
        return it == m_pages.end() ? nullptr : &it->second;
    }
    // A new, empty page numbered p (which must not be cached); a page size must be chosen. Raises
    // std::bad_alloc.
    Page& add(std::int64_t p);
    // Drops every page and the page size; the memory stays for the next ones.
    void clear();
    // Drops every page and gives the memory back.
    void release();

private:
    std::int64_t m_pageSize = 0;
    std::uint8_t* m_block = nullptr;
    std::size_t m_handedOut = 0;   // slots of the block used since the last clear()
    std::unordered_map<std::int64_t, Page> m_pages;
};

} // namespace tome
