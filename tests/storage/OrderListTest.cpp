// OrderList against a plain vector: inserts, erases and appends anywhere, across many chunks (a
// chunk holds 1024 items), read back by position, as one array and by the two searches.
#include "storage/OrderList.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tome {
namespace {

void expectSame(const OrderList& list, const std::vector<OrderItem>& model, const char* when)
{
    ASSERT_EQ(list.count(), static_cast<int>(model.size())) << when;
    for (int p = 0; p < list.count(); ++p)
        ASSERT_EQ(list[p], model[static_cast<std::size_t>(p)]) << when << ", position " << p;
    ASSERT_EQ(list.items(), model) << when;
}

TEST(OrderList, MatchesAVectorUnderRandomInsertsAndErases)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        OrderList list;
        std::vector<OrderItem> model;
        std::int32_t next = 0;
        auto item = [&] { return OrderItem{next * 10, next++}; };
        // Grow to a few chunks with inserts at the front, the back, chunk boundaries and anywhere,
        // then shrink with erases, then grow again.
        for (const auto& [steps, eraseShare] : {std::pair{5000, 0}, std::pair{4000, 8}, std::pair{3000, 3}}) {
            for (int step = 0; step < steps; ++step) {
                const auto n = static_cast<int>(model.size());
                if (n > 0 && static_cast<int>(rng() % 10) < eraseShare) {
                    const int p = static_cast<int>(rng() % static_cast<unsigned>(n));
                    list.erase(p);
                    model.erase(model.begin() + p);
                } else {
                    int p = 0;
                    switch (rng() % 5) {
                    case 0: p = 0; break;
                    case 1: p = n; break;
                    case 2: p = std::min(n, 1024 * static_cast<int>(rng() % 5)); break;
                    default: p = static_cast<int>(rng() % static_cast<unsigned>(n + 1)); break;
                    }
                    const OrderItem it = item();
                    if (p == n && rng() % 2 == 0)
                        list.append(it);
                    else
                        list.insert(p, it);
                    model.insert(model.begin() + p, it);
                }
                if (step % 997 == 0)
                    expectSame(list, model, "during the run");
            }
            expectSame(list, model, "after a phase");
        }
        for (std::size_t i = 0; i < model.size(); i += 37)
            EXPECT_EQ(list.findLinear(model[i].recordNumber), static_cast<int>(i));
        EXPECT_EQ(list.findLinear(-5), -1);
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(list.items().empty());
    }
}

TEST(OrderList, FindSortedInAnAscendingList)
{
    OrderList list;
    for (std::int32_t r = 0; r < 3000; r += 2)
        list.append({r, r});
    for (std::int32_t r = 0; r < 3000; ++r)
        EXPECT_EQ(list.findSorted(r), r % 2 == 0 ? r / 2 : -1) << r;
    EXPECT_EQ(list.findSorted(5000), -1);
    EXPECT_EQ(OrderList().findSorted(0), -1);
}

} // namespace
} // namespace tome
