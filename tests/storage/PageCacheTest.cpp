// PageCache: more pages than it holds -- every page found holds its own bytes (no two share a slot),
// a full cache drops one page to take the next, clear() and release() drop all.
#include "storage/PageCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tome {
namespace {

TEST(PageCache, PagesKeepTheirOwnBytesThroughEvictionAndClearing)
{
    PageCache cache;
    auto mark = [](std::int64_t p) { return static_cast<std::uint8_t>(p * 7 + 1); };
    auto expectOwnBytes = [&](std::int64_t upTo) {
        std::size_t found = 0;
        for (std::int64_t q = 0; q < upTo; ++q) {
            if (const PageCache::Page* page = cache.find(q)) {
                ++found;
                ASSERT_EQ(page->length, PageCache::kPageSize) << q;
                ASSERT_EQ(page->bytes[0], mark(q)) << q;
                ASSERT_EQ(page->bytes[PageCache::kPageSize - 1], mark(q)) << q;
            }
        }
        ASSERT_EQ(found, std::min<std::size_t>(static_cast<std::size_t>(upTo), PageCache::kPages));
    };
    for (int round = 0; round < 2; ++round) {
        const std::int64_t pages = static_cast<std::int64_t>(PageCache::kPages) + 90;
        for (std::int64_t p = 0; p < pages; ++p) {
            PageCache::Page& page = cache.add(p);
            EXPECT_EQ(page.length, 0);
            std::memset(page.bytes, mark(p), static_cast<std::size_t>(PageCache::kPageSize));
            page.length = PageCache::kPageSize;
            if (p % 97 == 0 || p == pages - 1)
                expectOwnBytes(p + 1);
        }
        EXPECT_NE(cache.find(pages - 1), nullptr);   // the page just added stays
        if (round == 0)
            cache.clear();
        else
            cache.release();
        EXPECT_EQ(cache.find(pages - 1), nullptr);
    }
}

} // namespace
} // namespace tome
