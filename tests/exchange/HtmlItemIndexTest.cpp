// The items of the site: which are taken, in which order, and what is counted.
#include "HtmlTestPrinters.h"

#include "exchange/HtmlItemIndex.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using Include = HtmlExportOptions::Include;
using Folder = HtmlItemIndex::FolderEntry;
using Dvd = HtmlItemIndex::DvdEntry;

// Wishlist items get a trailing '*' so that one string list can show both the order and the area.
QStringList names(const HtmlItemIndex& index)
{
    QStringList out;
    for (const HtmlItem& item : index.items())
        out << item.name + (item.wishlist ? QStringLiteral("*") : QString());
    return out;
}

TEST(HtmlItemIndex, SortKeysDropLeadingArticles)
{
    // The first argument, when it is not empty, is used instead of the title; the third case shows
    // it. Otherwise a leading "The " or "A " is dropped in any case and the key is uppercased. "A
    // X" is kept whole and "Theory" has no article to drop.
    EXPECT_EQ(HtmlItemIndex::sortKey({}, QStringLiteral("The Matrix")), QStringLiteral("MATRIX"));
    EXPECT_EQ(HtmlItemIndex::sortKey({}, QStringLiteral("a Bug's Life")), QStringLiteral("BUG'S LIFE"));
    EXPECT_EQ(HtmlItemIndex::sortKey(QStringLiteral("Zed"), QStringLiteral("The Matrix")), QStringLiteral("ZED"));
    EXPECT_EQ(HtmlItemIndex::sortKey({}, QStringLiteral("A X")), QStringLiteral("A X")); // 3 characters: kept
    EXPECT_EQ(HtmlItemIndex::sortKey({}, QStringLiteral("Theory")), QStringLiteral("THEORY"));
}

// My Collection: DVDs "The Matrix", "Alien", a folder with "Heat", a box set "Box" with two DVDs,
// a locked folder with "Secret"; My Wishlist: "Wanted" and a folder below it with "Later".
struct Sample {
    // Folders with a root parent of 0 (collection) or -1 (wishlist), per the comment above. The
    // third field marks a box set and the fourth a locked folder. 15 and 16 are each other's
    // parent, so neither reaches a root. 17 sits inside box 11, and 14 is a box inside locked
    // folder 12.
    std::vector<Folder> folders = {
        {10, 0, false, false, QStringLiteral("Folder"), {}},
        {11, 0, true, false, QStringLiteral("Box"), {}},
        {12, 0, false, true, QStringLiteral("Locked"), {}},
        {13, -1, false, false, QStringLiteral("Wish folder"), {}},
        {14, 12, true, false, QStringLiteral("Hidden box"), {}},
        {15, 16, false, false, QStringLiteral("Circle 1"), {}},
        {16, 15, false, false, QStringLiteral("Circle 2"), {}},
        {17, 11, false, false, QStringLiteral("Folder in a box"), {}},
    };
    // The last field is a sort title. Beta's "Aaa" puts it before Zulu inside box 11, which
    // boxContents shows as {5, 4}. Folder 99 does not exist, 15 is in the loop, and 17 is below a
    // box.
    std::vector<Dvd> dvds = {
        {1, 0, QStringLiteral("The Matrix"), {}},  {2, 0, QStringLiteral("Alien"), {}},
        {3, 10, QStringLiteral("Heat"), {}},       {4, 11, QStringLiteral("Zulu"), {}},
        {5, 11, QStringLiteral("Beta"), QStringLiteral("Aaa")}, {6, 12, QStringLiteral("Secret"), {}},
        {7, -1, QStringLiteral("Wanted"), {}},     {8, 13, QStringLiteral("Later"), {}},
        {9, 14, QStringLiteral("In hidden box"), {}}, {20, 99, QStringLiteral("Orphan"), {}},
        {21, 15, QStringLiteral("Lost in a circle"), {}}, {22, 17, QStringLiteral("Below a box"), {}},
    };
};

TEST(HtmlItemIndex, AreasLockedFoldersAndBoxSets)
{
    const Sample s;
    const HtmlItemIndex collection = HtmlItemIndex::build(s.folders, s.dvds, Include::Collection, false);
    // Sorted by key, ALIEN, BOX, HEAT, MATRIX. The box set is one item and its two DVDs are not.
    // Secret (locked), Orphan, "Lost in a circle" and "Below a box" are all left out.
    EXPECT_EQ(names(collection), (QStringList{"Alien", "Box", "Heat", "The Matrix"}));
    EXPECT_EQ(collection.boxCount(), 1);
    // The five counted are The Matrix, Alien, Heat, Zulu and Beta. "Below a box" is in neither the
    // list nor the count.
    EXPECT_EQ(collection.dvdCount(), 5); // the two in the box set counted
    EXPECT_EQ(collection.boxContents(11), (std::vector<int>{5, 4}));

    const HtmlItemIndex wish = HtmlItemIndex::build(s.folders, s.dvds, Include::Wishlist, false);
    // Later is reached through folder 13 under the wishlist root. Both items sort by key, LATER
    // before WANTED.
    EXPECT_EQ(names(wish), (QStringList{"Later*", "Wanted*"}));
    EXPECT_EQ(wish.dvdCount(), 2);
    EXPECT_EQ(wish.boxCount(), 0);

    const HtmlItemIndex both = HtmlItemIndex::build(s.folders, s.dvds, Include::Both, false);
    // Both areas are merged into one list and sorted together, so LATER falls between HEAT and
    // MATRIX.
    EXPECT_EQ(names(both), (QStringList{"Alien", "Box", "Heat", "Later*", "The Matrix", "Wanted*"}));

    const HtmlItemIndex unlocked = HtmlItemIndex::build(s.folders, s.dvds, Include::Collection, true);
    // With the last argument true, the locked folder's contents appear: Secret, and the box set
    // inside it as an item. Secret's key SECRET sorts after MATRIX.
    EXPECT_EQ(names(unlocked), (QStringList{"Alien", "Box", "Heat", "Hidden box", "The Matrix", "Secret"}));
    EXPECT_EQ(unlocked.boxContents(14), (std::vector<int>{9}));
}

TEST(HtmlItemIndex, EmptyArea)
{
    const Sample s;
    // The only DVD given sits in the collection root, so the wishlist has no items and counts
    // zero.
    const HtmlItemIndex wish = HtmlItemIndex::build(s.folders, {s.dvds.front()}, Include::Wishlist, false);
    EXPECT_TRUE(wish.items().empty());
    EXPECT_EQ(wish.dvdCount(), 0);
}

} // namespace
} // namespace shelfwise
