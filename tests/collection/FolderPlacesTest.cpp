// Where an item sits: the root its container chain reaches and what the chain passes through,
// also for chains that name a missing folder or run in a circle.
#include "collection/FolderPlaces.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace shelfwise {
namespace {

struct Folder {
    int id;
    int parent;
    bool locked;
    bool box;
};

// 1 and 2 under My Collection (2 locked, under 1), 3 a box set in 1; 10 under My Wishlist with
// the box set 11 in it; 20 -> 21 -> 22 -> 20 a circle with 21 locked, 23 hangs below it;
// 30 names the missing folder 99; 31 sits under a box set's child (32 -> box 3).
const std::vector<Folder> kFolders = {
    {1, 0, false, false},  {2, 1, true, false},   {3, 1, false, true},   {10, -1, false, false},
    {11, 10, false, true}, {20, 22, false, false}, {21, 20, true, false}, {22, 21, false, false},
    {23, 20, false, false}, {30, 99, false, false}, {32, 3, false, false}, {31, 32, false, false},
    {40, -7, false, false},
};

struct Case {
    const char* what;
    int container;
    int root;
    bool complete;
    bool locked;
    bool throughBox;
};

class FolderPlacesTest : public ::testing::TestWithParam<Case> {};

TEST_P(FolderPlacesTest, placeOfAContainer)
{
    const Case& c = GetParam();
    FolderPlaces places;
    for (const Folder& f : kFolders)
        places.add(f.id, f.parent, f.locked, f.box);
    // Asked twice, and after a neighbour, the kept answers agree with a fresh walk.
    for (int round = 0; round < 2; ++round) {
        const FolderPlaces::Place p = places.place(c.container);
        EXPECT_EQ(p.root, c.root) << c.what;
        EXPECT_EQ(p.complete, c.complete) << c.what;
        EXPECT_EQ(p.locked, c.locked) << c.what;
        EXPECT_EQ(p.throughBox, c.throughBox) << c.what;
        EXPECT_EQ(p.inWishlist(), c.root == -1) << c.what;
        places.place(23);
        places.place(2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, FolderPlacesTest,
    ::testing::Values(Case{"My Collection itself", 0, 0, true, false, false},
                      Case{"My Wishlist itself", -1, -1, true, false, false},
                      Case{"a plain folder", 1, 0, true, false, false},
                      Case{"a locked folder", 2, 0, true, true, false},
                      Case{"a box set in the collection", 3, 0, true, false, true},
                      Case{"a box set in the wish list", 11, -1, true, false, true},
                      Case{"a circle", 22, 0, false, true, false},
                      Case{"below a circle", 23, 0, false, true, false},
                      Case{"a missing parent", 30, 0, false, false, false},
                      Case{"a missing container", 77, 0, false, false, false},
                      Case{"an id below -1", 40, 0, false, false, false},
                      Case{"through a box set's child", 31, 0, true, false, true}));

TEST(FolderPlaces, firstRowOfAnIdCounts)
{
    FolderPlaces places;
    places.add(5, -1, false, false);
    places.add(5, 0, true, false);
    EXPECT_EQ(places.place(5).root, -1);
    EXPECT_FALSE(places.place(5).locked);
    EXPECT_EQ(places.size(), 1);
}

TEST(FolderPlaces, addingAFolderForgetsKeptAnswers)
{
    FolderPlaces places;
    places.add(6, 7, false, false);
    EXPECT_FALSE(places.place(6).complete);
    places.add(7, -1, true, false);
    const FolderPlaces::Place p = places.place(6);
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(p.root, -1);
    EXPECT_TRUE(p.locked);
}

} // namespace
} // namespace shelfwise
