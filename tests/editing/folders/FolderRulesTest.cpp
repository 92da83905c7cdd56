// FolderRules against small generated collections: what a delete removes (and only that), the
// image files it queues, the all-or-nothing delete under failing writes, creating and editing
// folders, and the two conversions into a box set.
#include "editing/folders/FolderRules.h"

#include "collection/rows/FolderRow.h"
#include "editing/dvd/RowJournal.h"
#include "editing/folders/FolderTestCollection.h"
#include "images/ImageStore.h"
#include "storage/FilterBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace shelfwise {
namespace {

class FolderRulesTest : public ::testing::Test {
protected:
    test::FolderTestCollection c;
    ImageStore images{c.imagesDir()};
    FolderRules rules{*c.data, &images};

    // The values of one folder row.
    FolderRow folder(int id)
    {
        c.data->ttFolder.setFiltered(false);
        EXPECT_TRUE(c.data->ttFolder.locate(FolderRow::kFolderId, tome::Value::integer(id)));
        return FolderRow(c.data->ttFolder);
    }
    bool hasFolder(int id) { return c.ids(c.data->ttFolder, FolderRow::kFolderId).count(id) > 0; }
    bool hasDvd(int id) { return c.ids(c.data->ttDVD, DvdRow::kDvdId).count(id) > 0; }
};

TEST_F(FolderRulesTest, TheQuestionsAndMessagesReadAsTheUserSeesThem)
{
    EXPECT_EQ(FolderRules::deleteDvdQuestion(), "Are you sure you want to delete this DVD?");
    EXPECT_EQ(FolderRules::deleteContainerQuestion("folder", "Films"),
              "Are you sure you want to delete the folder 'Films' and all its contents?");
    EXPECT_EQ(FolderRules::deleteContainerQuestion("box set", "Trilogy"),
              "Are you sure you want to delete the box set 'Trilogy' and all its contents?");
    EXPECT_EQ(FolderRules::emptyNameText(), "You must enter a folder name.");
    EXPECT_EQ(FolderRules::holdsContainersText(),
              "This folder contains other folders and/or box-sets. You will have to move or delete them before "
              "converting.");
}

// A collection of every kind of item, three deletes in a row (a DVD, a box set, a nested folder),
// and after each every table is walked: nothing points at a removed row, and the items outside
// what was deleted keep every row.
TEST_F(FolderRulesTest, DeletesLeaveNoOrphanRowInAnyTable)
{
    const int keepFolder = c.seedFolder(0, "Keep");
    const int keepDvd = c.seedDvd(keepFolder, "Kept");
    const int keepRoot = c.seedDvd(0, "Kept too");
    const int wishBox = c.seedFolder(-1, "Wished box", true);
    c.seedDvd(wishBox, "Wished");

    const int lone = c.seedDvd(0, "Lone", 3, 4);
    const int box = c.seedFolder(0, "Box", true);
    c.seedDvd(box, "In box 1");
    c.seedDvd(box, "In box 2", 1, 0);
    const int outer = c.seedFolder(0, "Outer");
    const int inner = c.seedFolder(outer, "Inner", false, true);
    const int innerBox = c.seedFolder(inner, "Inner box", true);
    c.seedDvd(outer, "Outer DVD");
    c.seedDvd(inner, "Inner DVD");
    c.seedDvd(innerBox, "Inner box DVD");
    ASSERT_TRUE(c.orphans().isEmpty());

    const int kept = c.dump().size();
    const int removedLone = 1 + 3 + 12 + 3 + 1 + 1 + 1;   // DVD, discs, cast, disc customs, purchase, loan, custom
    const FolderRules::Outcome a = rules.deleteDvd(lone);
    ASSERT_TRUE(a.ok()) << a.message.toStdString();
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
    EXPECT_EQ(c.dump().size(), kept - removedLone);

    ASSERT_TRUE(rules.deleteFolder(box).ok());
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
    EXPECT_FALSE(hasFolder(box));

    ASSERT_TRUE(rules.deleteFolder(outer).ok());
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
    for (const int id : {outer, inner, innerBox})
        EXPECT_FALSE(hasFolder(id)) << id;

    // Only the items outside remain, with all their rows.
    EXPECT_EQ(c.ids(c.data->ttFolder, FolderRow::kFolderId), (std::set<int>{keepFolder, wishBox}));
    EXPECT_EQ(c.count(c.data->ttDVD), 3);
    EXPECT_TRUE(hasDvd(keepDvd) && hasDvd(keepRoot));
    EXPECT_EQ(c.count(c.data->ttDisc), 6);
    EXPECT_EQ(c.count(c.data->ttCastCrew), 18);
    EXPECT_EQ(c.count(c.data->ttPurchase), 5);   // three DVDs, two folders
    EXPECT_EQ(c.count(c.data->ttLoan), 5);
    EXPECT_EQ(c.count(c.data->ttCustom), 5 + 6);
}

// The plan lists contents before their containers and sees folders the tree would hide.
TEST_F(FolderRulesTest, AFolderPlanComesFromTheTablesContentsFirst)
{
    const int outer = c.seedFolder(0, "Outer");
    const int locked = c.seedFolder(outer, "Locked", false, true);
    const int box = c.seedFolder(locked, "Box", true);
    const int d1 = c.seedDvd(box, "A", 1, 1);
    const int d2 = c.seedDvd(outer, "B", 2, 0);
    c.seedDvd(0, "Outside");

    const FolderRules::Plan plan = rules.planFolder(outer);
    EXPECT_EQ(plan.folders, (std::vector<int>{box, locked, outer}));
    std::vector<int> dvds = plan.dvds;
    std::sort(dvds.begin(), dvds.end());
    EXPECT_EQ(dvds, (std::vector<int>{d1, d2}));
    EXPECT_EQ(plan.discs.size(), 3u);
    EXPECT_EQ(plan.castCrew.size(), 1u);
    EXPECT_EQ(plan.purchases.size(), 2u + 3u);
    EXPECT_TRUE(plan.holdsLockedFolders);

    EXPECT_FALSE(rules.planFolder(locked).holdsLockedFolders) << "the item itself is not counted";
    EXPECT_FALSE(rules.planFolder(box).holdsLockedFolders);
}

// A search result view filters TABLE_DVD: the delete still removes the DVDs it hides, and every
// shared cursor gets its filter back.
TEST_F(FolderRulesTest, DvdsHiddenByASearchAreDeletedAndFiltersAreKept)
{
    const int f = c.seedFolder(0, "F");
    c.seedDvd(f, "Found");
    c.seedDvd(f, "Not found");
    const std::string filter = tome::FilterBuilder().intEquals(DvdRow::kFilter, 1).text();
    c.data->ttDVD.setFilter(filter);
    c.data->ttDVD.setFiltered(true);
    c.data->ttDisc.setFilter(tome::FilterBuilder().intEquals(DiscRow::kDvdId, 99).text());
    c.data->ttDisc.setFiltered(true);

    ASSERT_TRUE(rules.deleteFolder(f).ok());
    EXPECT_EQ(c.count(c.data->ttDVD), 0);
    EXPECT_TRUE(c.data->ttDVD.filtered());
    EXPECT_EQ(c.data->ttDVD.filter(), filter);
    EXPECT_TRUE(c.data->ttDisc.filtered());
    EXPECT_TRUE(c.orphans().isEmpty());
}

// Deleting a folder holding a box set with two DVDs queues the existing image files: four per DVD,
// two per box set or folder; a name whose file is gone, or that is no bare name, is not queued.
TEST_F(FolderRulesTest, AFolderDeleteQueuesEveryExistingImageFile)
{
    c.setImageFiles();
    const int f = c.seedFolder(0, "F", false, false, {c.image("f1.jpg"), c.image("f2.jpg")});
    const int box = c.seedFolder(f, "Box", true, false, {c.image("b1.jpg"), c.image("gone.jpg", false)});
    c.seedDvd(box, "One", 1, 0, {c.image("a1.jpg"), c.image("a2.jpg"), c.image("a3.jpg"), c.image("a4.jpg")});
    c.seedDvd(box, "Two", 1, 0, {c.image("c1.jpg"), "../escape.jpg", c.image("c3.jpg"), ""});
    const FolderRules::Outcome out = rules.deleteFolder(f);
    ASSERT_TRUE(out.ok());
    QStringList queued = out.imageFiles;
    queued.sort();
    EXPECT_EQ(queued, QStringList({"a1.jpg", "a2.jpg", "a3.jpg", "a4.jpg", "b1.jpg", "c1.jpg", "c3.jpg", "f1.jpg",
                                   "f2.jpg"}));
}

TEST_F(FolderRulesTest, ImagesInsideTheCollectionQueueNoFile)
{
    const int d = c.seedDvd(0, "One", 1, 0, {c.image("a1.jpg")});
    const FolderRules::Outcome out = rules.deleteDvd(d);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(out.imageFiles.isEmpty()) << "the collection keeps its images inside";
}

// Missing items and the roots: nothing is touched.
TEST_F(FolderRulesTest, AMissingItemOrARootDeletesNothing)
{
    c.seedDvd(0, "A");
    c.seedFolder(0, "F");
    const QStringList before = c.dump();
    for (const int id : {0, -1, 9999})
        EXPECT_EQ(rules.deleteFolder(id).result, FolderRules::Result::NotFound) << id;
    EXPECT_EQ(rules.deleteDvd(9999).result, FolderRules::Result::NotFound);
    EXPECT_EQ(c.dump(), before);
}

// A damaged file where two folders name each other as parents: the walk ends.
TEST_F(FolderRulesTest, AParentCycleIsWalkedOnce)
{
    const int a = c.seedFolder(0, "A");
    const int b = c.seedFolder(a, "B");
    c.data->ttFolder.locate(FolderRow::kFolderId, tome::Value::integer(a));
    c.data->ttFolder.edit();
    FolderRow(c.data->ttFolder).setParentId(b);
    c.data->ttFolder.post();
    ASSERT_TRUE(rules.deleteFolder(a).ok());
    EXPECT_EQ(c.count(c.data->ttFolder), 0);
}

// Fails each write of a delete in turn: every row of the item stays, the outcome says so; the first
// run that does not fail removes it all.
struct FailingDelete {
    const char* name;
    bool folder;
};

class FolderRulesFaultTest : public FolderRulesTest, public ::testing::WithParamInterface<FailingDelete> {};

TEST_P(FolderRulesFaultTest, AFailedWriteAtAnyStepLeavesTheItemWhole)
{
    const int outer = c.seedFolder(0, "Outer");
    const int box = c.seedFolder(outer, "Box", true);
    const int dvd = c.seedDvd(box, "In box", 2, 2);
    c.seedDvd(outer, "Beside", 1, 1);
    c.seedDvd(0, "Outside", 1, 1);
    const QStringList before = c.dump();
    tome::testing::FaultInjectingMedium& medium = c.faulty();
    const auto run = [&] { return GetParam().folder ? rules.deleteFolder(outer) : rules.deleteDvd(dvd); };
    int k = 1;
    for (;; ++k) {
        medium.failWriteFromNow(k);
        const FolderRules::Outcome out = run();
        medium.healthy();
        if (out.ok())
            break;
        ASSERT_EQ(out.result, FolderRules::Result::Failed) << "write " << k;
        EXPECT_TRUE(out.message.startsWith(FolderRules::deleteFailedText(QString()))) << out.message.toStdString();
        EXPECT_TRUE(out.imageFiles.isEmpty());
        ASSERT_EQ(c.dump(), before) << "after failing write " << k;
    }
    // The batch writes nearby pieces out together, yet a delete still takes several writes.
    EXPECT_GT(k, 3) << "a delete takes several writes";
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
    EXPECT_FALSE(hasDvd(dvd));
    EXPECT_EQ(c.count(c.data->ttDVD), GetParam().folder ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Deletes, FolderRulesFaultTest,
                         ::testing::Values(FailingDelete{"Dvd", false}, FailingDelete{"Folder", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FolderRulesTest, CreatesAndEditsFoldersAtTheirLevel)
{
    const int top = rules.createFolder(0, {"Top", false, 2});
    const int wish = rules.createFolder(-1, {"Wish", false, 0});
    const int sub = rules.createFolder(top, {" ", true, 3});
    EXPECT_EQ(folder(top).level(), 1);
    EXPECT_EQ(folder(wish).parentId(), -1);
    EXPECT_EQ(folder(sub).level(), 2);
    EXPECT_EQ(folder(sub).parentId(), top);
    EXPECT_EQ(folder(sub).name(), " ") << "a name of spaces is kept";
    EXPECT_TRUE(folder(sub).locked());
    EXPECT_FALSE(folder(sub).box());
    EXPECT_EQ(folder(top).glyphId(), 2);

    ASSERT_TRUE(rules.editFolder(sub, {"Renamed", false, 1}));
    const std::optional<FolderRules::FolderValues> v = rules.folderValues(sub);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->name, "Renamed");
    EXPECT_FALSE(v->locked);
    EXPECT_EQ(v->glyph, 1);
    EXPECT_EQ(folder(sub).parentId(), top) << "an edit leaves the place alone";
    EXPECT_FALSE(rules.editFolder(9999, {"X", false, 0}));
    EXPECT_FALSE(rules.folderValues(9999));
}

TEST_F(FolderRulesTest, AFolderHoldingFoldersOrBoxSetsIsNotConverted)
{
    const int plain = c.seedFolder(0, "Plain");
    c.seedDvd(plain, "A");
    const int withBox = c.seedFolder(0, "With box");
    c.seedFolder(withBox, "Box", true);
    const int withHidden = c.seedFolder(0, "With hidden");
    c.seedFolder(withHidden, "Hidden", false, true);
    EXPECT_FALSE(rules.holdsContainers(plain));
    EXPECT_TRUE(rules.holdsContainers(withBox));
    EXPECT_TRUE(rules.holdsContainers(withHidden)) << "a hidden locked folder counts too";
}

// The folder becomes a box set in place: same id, parent, level and DVDs, no lock.
TEST_F(FolderRulesTest, ConvertingAFolderKeepsItsPlaceAndDvds)
{
    const int parent = c.seedFolder(0, "Parent");
    const int f = c.seedFolder(parent, "Locked", false, true, {}, false);
    const int d = c.seedDvd(f, "Inside");
    ASSERT_TRUE(rules.convertFolder(f, [](FolderRow& row) { row.setGlyphId(2); }, {}));
    const FolderRow row = folder(f);
    EXPECT_TRUE(row.box());
    EXPECT_FALSE(row.locked());
    EXPECT_EQ(row.parentId(), parent);
    EXPECT_EQ(row.level(), 2);
    EXPECT_EQ(row.glyphId(), 2);
    c.data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(d));
    EXPECT_EQ(DvdRow(c.data->ttDVD).folderId(), f);
}

// The DVD becomes a new box set where it stood; the DVD and everything it owns go. A failure at any
// write leaves the DVD and no box set.
TEST_F(FolderRulesTest, ConvertingADvdIsAllOrNothing)
{
    c.setImageFiles();
    const int parent = c.seedFolder(0, "Parent", false, false, {}, false);
    const int d = c.seedDvd(parent, "Trilogy", 2, 2, {c.image("front.jpg")});
    const QStringList before = c.dump();
    const auto fill = [](FolderRow& row) { row.setName("Trilogy"); };
    const auto after = [this](RowJournal& journal, int folderId) {
        PurchaseRow p(c.data->ttPurchase);
        journal.insert(c.data->ttPurchase, PurchaseRow::kPurchaseId, [&] {
            p.setDvdId(-1);
            p.setFolderId(folderId);
        });
    };
    tome::testing::FaultInjectingMedium& medium = c.faulty();
    std::optional<int> box;
    QStringList queued;
    for (int k = 1; !box; ++k) {
        medium.failWriteFromNow(k);
        QString error;
        box = rules.convertDvd(d, fill, after, &error, &queued);
        medium.healthy();
        if (!box) {
            EXPECT_FALSE(error.isEmpty());
            ASSERT_EQ(c.dump(), before) << "after failing write " << k;
        }
    }
    EXPECT_FALSE(hasDvd(d));
    const FolderRow row = folder(*box);
    EXPECT_TRUE(row.box());
    EXPECT_EQ(row.name(), "Trilogy");
    EXPECT_EQ(row.parentId(), parent);
    EXPECT_EQ(row.level(), 2);
    EXPECT_EQ(queued, QStringList({"front.jpg"}));
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
    EXPECT_EQ(c.count(c.data->ttPurchase), 1) << "the box set's own purchase";
}

} // namespace
} // namespace shelfwise
