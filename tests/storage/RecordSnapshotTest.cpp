// A record snapshot either copies its image or borrows it from a file's map; settling the loans turns
// every borrowed image into a copy of the bytes it showed, before those bytes change. A snapshot
// that is copied, borrowed again or destroyed leaves the loans, so settling never touches it.
#include "storage/RecordSnapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tome {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::span<const std::uint8_t> image) { return Bytes(image.begin(), image.end()); }

TEST(RecordSnapshot, ABorrowedImageIsCopiedWhenTheLoansAreSettled)
{
    Bytes map = {1, 2, 3, 4, 5, 6};
    MapLoans loans;
    RecordSnapshot s;
    s.borrow(std::span<const std::uint8_t>(map).subspan(1, 3), loans);
    EXPECT_TRUE(s.borrowed());
    EXPECT_EQ(s.image().data(), map.data() + 1) << "no copy while lent";
    loans.settleAll();
    EXPECT_FALSE(s.borrowed());
    EXPECT_EQ(loans.count(), 0u);
    map.assign(6, 0);   // the file changes after the settlement
    EXPECT_EQ(bytesOf(s.image()), (Bytes{2, 3, 4}));
}

TEST(RecordSnapshot, OnlyBorrowersAreRegisteredAndEachOnce)
{
    const Bytes map = {7, 8, 9};
    const Bytes copied = {5, 5};
    struct Case {
        const char* name;
        void (*run)(RecordSnapshot&, MapLoans&, const Bytes& map, const Bytes& copied);
        std::size_t registered;
        Bytes image;
    };
    const Case cases[] = {
        {"borrowed twice", [](RecordSnapshot& s, MapLoans& l, const Bytes& m, const Bytes&) { s.borrow(m, l); s.borrow(m, l); }, 1, {7, 8, 9}},
        {"borrowed, then copied", [](RecordSnapshot& s, MapLoans& l, const Bytes& m, const Bytes& c) { s.borrow(m, l); s.keep(c); }, 0, {5, 5}},
        {"copied, then borrowed", [](RecordSnapshot& s, MapLoans& l, const Bytes& m, const Bytes& c) { s.keep(c); s.borrow(m, l); }, 1, {7, 8, 9}},
        {"borrowed from another file, then from this one",
         [](RecordSnapshot& s, MapLoans& l, const Bytes& m, const Bytes&) {
             MapLoans other;
             s.borrow(m, other);
             s.borrow(m, l);
             EXPECT_EQ(other.count(), 0u);
         },
         1, {7, 8, 9}},
        {"settled, then borrowed again",
         [](RecordSnapshot& s, MapLoans& l, const Bytes& m, const Bytes&) {
             s.borrow(m, l);
             l.settleAll();
             s.borrow(std::span<const std::uint8_t>(m).first(2), l);
         },
         1, {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapLoans loans;
        RecordSnapshot s;
        c.run(s, loans, map, copied);
        EXPECT_EQ(loans.count(), c.registered);
        EXPECT_EQ(s.borrowed(), c.registered == 1);
        EXPECT_EQ(bytesOf(s.image()), c.image);
        loans.settleAll();
        EXPECT_EQ(bytesOf(s.image()), c.image);
    }
}

TEST(RecordSnapshot, ADestroyedBorrowerLeavesTheLoansAndTheOthersStayLent)
{
    Bytes map = {1, 2, 3};
    MapLoans loans;
    RecordSnapshot kept;
    kept.borrow(map, loans);
    {
        auto gone = std::make_unique<RecordSnapshot>();
        gone->borrow(map, loans);
        EXPECT_EQ(loans.count(), 2u);
    }
    EXPECT_EQ(loans.count(), 1u);
    loans.settleAll();   // would touch freed memory had the destroyed one stayed
    map[0] = 9;
    EXPECT_EQ(bytesOf(kept.image()), (Bytes{1, 2, 3}));
}

TEST(RecordSnapshot, LoansGoingAwaySettleTheirBorrowers)
{
    Bytes map = {4, 5};
    RecordSnapshot s;
    {
        MapLoans loans;
        s.borrow(map, loans);
    }
    EXPECT_FALSE(s.borrowed());
    map[1] = 0;
    EXPECT_EQ(bytesOf(s.image()), (Bytes{4, 5}));
}

} // namespace
} // namespace tome
