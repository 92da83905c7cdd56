// PageCache: pages of the file that one table has read, kept in memory.
//
// The pages are kPageSize bytes at multiples of kPageSize, at most kPages of them, all slots of one
// block of memory that is mapped when the first page is added and unmapped by release(). Past its
// first 2 MiB the block asks for huge pages: a large table read in index order touches its pages in
// random order, and small pages cost a fault and a TLB miss each. A full cache
// makes room by dropping an arbitrary page. What the bytes mean, and when they are stale, is the
// owner's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tome {

class PageCache {
public:
    static constexpr std::int64_t kPageSize = 65536;
    static constexpr std::size_t kPages = 512;   // 32 MiB

    struct Page {
        std::uint8_t* bytes = nullptr;   // kPageSize bytes of room
        std::int64_t length = 0;         // bytes read so far
    };

    PageCache() = default;
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // Page number p (at offset p * kPageSize), or null.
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
    // A new, empty page numbered p (which must not be cached). Raises std::bad_alloc.
    Page& add(std::int64_t p);
    // Drops every page; the memory stays for the next ones.
    void clear();
    // Drops every page and gives the memory back.
    void release();

private:
    std::uint8_t* m_block = nullptr;
    std::size_t m_handedOut = 0;   // slots of the block used since the last clear()
    std::unordered_map<std::int64_t, Page> m_pages;
};

} // namespace tome
