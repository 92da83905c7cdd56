// PageCache: more pages than it holds, of either size -- every page found holds its own bytes (no
// two share a slot), a full cache drops one page to take the next, clear() drops all (and the page
// size), release() gives the memory back.
#include "storage/PageCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tome {
namespace {

TEST(PageCache, PagesKeepTheirOwnBytesThroughEvictionAndClearing)
{
    PageCache cache;
    EXPECT_EQ(cache.pageSize(), 0);
    auto mark = [](std::int64_t p) { return static_cast<std::uint8_t>(p * 7 + 1); };
    for (const std::int64_t size : {std::int64_t(65536), std::int64_t(4096)}) {
        cache.setPageSize(size);
        const auto slots = static_cast<std::int64_t>(PageCache::kBlockSize) / size;
        auto expectOwnBytes = [&](std::int64_t upTo) {
            std::int64_t found = 0;
            for (std::int64_t q = 0; q < upTo; ++q) {
                if (const PageCache::Page* page = cache.find(q)) {
                    ++found;
                    ASSERT_EQ(page->length, size) << q;
                    ASSERT_EQ(page->bytes[0], mark(q)) << q;
                    ASSERT_EQ(page->bytes[size - 1], mark(q)) << q;
                }
            }
            ASSERT_EQ(found, std::min(upTo, slots));
        };
        const std::int64_t pages = slots + slots / 8;
        for (std::int64_t p = 0; p < pages; ++p) {
            PageCache::Page& page = cache.add(p);
            EXPECT_EQ(page.length, 0);
            std::memset(page.bytes, mark(p), static_cast<std::size_t>(size));
            page.length = size;
            if (p % (slots / 4) == 0 || p == pages - 1)
                expectOwnBytes(p + 1);
        }
        EXPECT_NE(cache.find(pages - 1), nullptr);   // the page just added stays
        if (size == 65536) {
            cache.clear();
            EXPECT_EQ(cache.pageSize(), 0);
        } else {
            cache.release();
        }
        EXPECT_EQ(cache.find(pages - 1), nullptr);
    }
    EXPECT_THROW(cache.setPageSize(3000), std::invalid_argument);
}

} // namespace
} // namespace tome
