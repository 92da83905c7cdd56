// The box set's values against small generated collections, in the four uses of the dialog: what a
// new box set writes, an edit, a folder turned into a box set in place, a DVD turned into a new box
// set (with the questions for values its lists lack), and the checks before writing.
#include "editing/folders/BoxSetBuffer.h"

#include "collection/picklists/PickListStore.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"
#include "editing/folders/FolderTestCollection.h"
#include "images/ImageStore.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

class BoxSetBufferTest : public ::testing::Test {
protected:
    BoxSetBufferTest()
    {
        const QString path = QDir(c.dir.path()).filePath(QStringLiteral("dataitem.lst"));
        PickListStore::create(path, {{"Edition", "Special"}, {"Country", "UK"}, {"Region", "2"}, {"Store", "Shop"},
                                     {"Case", "Keep"}});
        store = std::make_unique<PickListStore>(path, QString(), c.ui);
        store->open();
    }

    test::FolderTestCollection c;
    std::unique_ptr<PickListStore> store;

    FolderRow folder(int id)
    {
        c.data->ttFolder.setFiltered(false);
        EXPECT_TRUE(c.data->ttFolder.locate(FolderRow::kFolderId, tome::Value::integer(id)));
        return FolderRow(c.data->ttFolder);
    }
    // The purchase rows of a box set.
    int purchasesOf(int folderId)
    {
        int n = 0;
        c.data->ttPurchase.setFiltered(false);
        for (c.data->ttPurchase.first(); !c.data->ttPurchase.eof(); c.data->ttPurchase.next())
            n += PurchaseRow(c.data->ttPurchase).folderId() == folderId;
        return n;
    }
    QString selected(BoxSetBuffer& b, const char* list)
    {
        PickListModel& m = b.values().list(QString::fromLatin1(list));
        return m.entries().at(m.currentRow()).text;
    }
    QStringList globalEntries(const char* list)
    {
        QStringList out;
        for (const auto& e : store->entries(QString::fromLatin1(list)))
            out << e.text;
        return out;
    }
};

TEST_F(BoxSetBufferTest, CaptionsNameTheUse)
{
    EXPECT_EQ(BoxSetBuffer::caption(BoxSetBuffer::Mode::New), "New Box Set...");
    EXPECT_EQ(BoxSetBuffer::caption(BoxSetBuffer::Mode::Edit), "Edit Box Set...");
    EXPECT_EQ(BoxSetBuffer::caption(BoxSetBuffer::Mode::ConvertFolder), "Convert Folder to Box Set...");
    EXPECT_EQ(BoxSetBuffer::caption(BoxSetBuffer::Mode::ConvertDvd), "Convert DVD to Box Set...");
}

// An empty title stops OK; a title of spaces passes (a DVD's would not), and the rate and IMDB
// checks still run behind it.
TEST_F(BoxSetBufferTest, TheTitleMayBeSpacesButNotEmpty)
{
    BoxSetBuffer b(*c.data, c.ui, store.get());
    b.startNew();
    auto problem = b.validate();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->text, "You must enter the title of this boxset.");
    EXPECT_EQ(problem->field, "title");
    b.values().title = "   ";
    EXPECT_FALSE(b.validate());
    b.values().imdb = "12345";
    problem = b.validate();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->text, "The IMDB number must be 7 digits.");
    EXPECT_EQ(b.values().title, "   ");
}

// A new box set under a folder, with its purchase and custom rows on its FOLDER_ID.
TEST_F(BoxSetBufferTest, ANewBoxSetWritesItsRowPurchaseAndCustomData)
{
    CollectionSettings s = c.data->settings();
    s.customData = true;
    ASSERT_EQ(CollectionSettingsStore(*c.data).writeSettings(s), CollectionSettingsStore::SettingsWrite::Written);
    c.data->readCollectionSettings();
    const int parent = c.seedFolder(0, "Parent", false, false, {}, false);

    BoxSetBuffer b(*c.data, c.ui, store.get());
    b.startNew();
    DvdBuffer& v = b.values();
    v.title = "Trilogy";
    v.sortName = "Trilogy, The";
    v.glyph = 2;
    v.list("Edition").setCurrentRow(v.list("Edition").findExact("Special"));
    v.list("Region").setChecked(v.list("Region").findExact("2"), true);
    v.purchase.save = true;
    v.purchase.notes = "gift";
    v.custom[0] = "shelf 3";
    ASSERT_TRUE(b.write(parent)) << c.ui.texts().join("\n").toStdString();
    const int id = b.folderId();
    FolderRow row = folder(id);
    EXPECT_TRUE(row.box());
    EXPECT_FALSE(row.locked());
    EXPECT_EQ(row.name(), "Trilogy");
    EXPECT_EQ(row.sortName(), "Trilogy, The");
    EXPECT_EQ(row.edition(), "Special");
    EXPECT_EQ(row.region(), "2");
    EXPECT_EQ(row.glyphId(), 2);
    EXPECT_EQ(row.parentId(), parent);
    EXPECT_EQ(row.level(), 2);
    ASSERT_TRUE(c.data->ttPurchase.locate(PurchaseRow::kFolderId, tome::Value::integer(id)));
    EXPECT_EQ(PurchaseRow(c.data->ttPurchase).dvdId(), -1);
    EXPECT_EQ(PurchaseRow(c.data->ttPurchase).purchaseNotes(), "gift");
    ASSERT_TRUE(c.data->ttCustom.locate(CustomRow::kFolderId, tome::Value::integer(id)));
    EXPECT_EQ(CustomRow(c.data->ttCustom).dvdId(), -1);
    EXPECT_EQ(CustomRow(c.data->ttCustom).discId(), -1);
    EXPECT_EQ(CustomRow(c.data->ttCustom).data(0), "shelf 3");
    EXPECT_TRUE(c.orphans().isEmpty());
}

// Edit shows the stored values; unticking the purchase removes its row.
TEST_F(BoxSetBufferTest, AnEditShowsTheStoredValuesAndWritesTheChanges)
{
    const int box = c.seedFolder(0, "Box", true);   // with a purchase row
    BoxSetBuffer b(*c.data, c.ui, store.get());
    ASSERT_TRUE(b.loadBoxSet(box, [](const QString&) { return MissingValueAnswer::Discard; }));
    EXPECT_EQ(b.values().title, "Box");
    EXPECT_TRUE(b.values().purchase.save);
    EXPECT_EQ(b.values().purchase.notes, "bought");
    b.values().title = "Renamed";
    b.values().purchase.save = false;
    ASSERT_TRUE(b.write(0));
    EXPECT_EQ(folder(box).name(), "Renamed");
    EXPECT_EQ(purchasesOf(box), 0);

    const int plain = c.seedFolder(0, "Plain");
    EXPECT_FALSE(b.loadBoxSet(plain, {})) << "a folder is no box set to edit";
}

struct FolderConversion {
    const char* name;
    int root;
    bool purchaseHidden;
    int purchaseRows;
};

class BoxSetConversionTest : public BoxSetBufferTest, public ::testing::WithParamInterface<FolderConversion> {};

// The folder becomes a box set in place; under My Wishlist the purchase part is hidden and no
// purchase row is written.
TEST_P(BoxSetConversionTest, AFolderBecomesABoxSetInPlace)
{
    const int parent = c.seedFolder(GetParam().root, "Parent", false, false, {}, false);
    const int f = c.seedFolder(parent, "Films", false, true, {}, false);
    const int dvd = c.seedDvd(f, "Inside");
    BoxSetBuffer b(*c.data, c.ui, store.get());
    ASSERT_TRUE(b.startFolderConversion(f));
    EXPECT_EQ(b.values().title, "Films");
    EXPECT_EQ(selected(b, "Edition"), "<none>");
    EXPECT_EQ(b.purchaseHidden(), GetParam().purchaseHidden);
    b.values().purchase.save = true;
    ASSERT_TRUE(b.write(-99));
    EXPECT_EQ(b.folderId(), f);
    const FolderRow row = folder(f);
    EXPECT_TRUE(row.box());
    EXPECT_FALSE(row.locked());
    EXPECT_EQ(row.parentId(), parent);
    EXPECT_EQ(row.level(), 2);
    EXPECT_EQ(row.glyphId(), 0);
    EXPECT_EQ(purchasesOf(f), GetParam().purchaseRows);
    c.data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(dvd));
    EXPECT_EQ(DvdRow(c.data->ttDVD).folderId(), f);
}

INSTANTIATE_TEST_SUITE_P(Roots, BoxSetConversionTest,
                         ::testing::Values(FolderConversion{"MyCollection", 0, false, 1},
                                           FolderConversion{"MyWishlist", -1, true, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// The DVD's values come across by the conversion rule: the plain column's first value, asked about
// when the list lacks it (No gives "<none>", Yes adds it to the global list at once); the DVD's own
// entries stay behind.
TEST_F(BoxSetBufferTest, ADvdBecomesABoxSetWithItsValues)
{
    const int parent = c.seedFolder(0, "Parent", false, false, {}, false);
    const int dvd = c.seedDvd(parent, "Trilogy", 3, 1);
    c.data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(dvd));
    c.data->ttDVD.edit();
    DvdRow row(c.data->ttDVD);
    row.setEditionLocal("Mine only");
    row.setCountry("Narnia|UK");
    row.setCaseName("Tin & Box");
    row.setRegion("2|9");
    row.setBarcode("123");
    c.data->ttDVD.post();

    QStringList asked;
    QList<bool> answers = {true, false, true};   // Case: yes, Country: no, Region 9: yes
    BoxSetBuffer b(*c.data, c.ui, store.get());
    ASSERT_TRUE(b.loadDvd(dvd, [&](const QString& q) {
        asked << q;
        return answers.takeFirst();
    }));
    EXPECT_EQ(asked, QStringList({"The Case type \"Tin && Box\" was not found in the list, would you like to add it?",
                                  "The Country type \"Narnia\" was not found in the list, would you like to add it?",
                                  "The Region type \"9\" was not found in the list, would you like to add it?"}));
    EXPECT_EQ(b.values().title, "Trilogy");
    EXPECT_EQ(selected(b, "Edition"), "<none>") << "EDITION_LOCAL is not read";
    EXPECT_EQ(selected(b, "Case"), "Tin & Box");
    EXPECT_EQ(selected(b, "Country"), "<none>");
    EXPECT_TRUE(globalEntries("Case").contains("Tin & Box")) << "added at once, before OK";
    EXPECT_TRUE(b.values().purchase.save) << "the DVD had a purchase";

    ASSERT_TRUE(b.write(-99));
    const FolderRow box = folder(b.folderId());
    EXPECT_TRUE(box.box());
    EXPECT_EQ(box.name(), "Trilogy");
    EXPECT_EQ(box.parentId(), parent);
    EXPECT_EQ(box.level(), 2);
    EXPECT_EQ(box.caseName(), "Tin & Box");
    EXPECT_EQ(box.region(), "2|9");
    EXPECT_EQ(box.barcode(), "123");
    EXPECT_EQ(purchasesOf(b.folderId()), 1);
    EXPECT_EQ(c.count(c.data->ttDVD), 0);
    EXPECT_EQ(c.count(c.data->ttDisc), 0);
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
}

// In file mode the converted DVD's image files are handed back for removal at the next save (the
// box set stores its pictures as files of its own).
TEST_F(BoxSetBufferTest, AConvertedDvdsImageFilesAreQueued)
{
    c.setImageFiles();
    const int dvd = c.seedDvd(0, "Pictured", 1, 0, {c.image("front.jpg"), c.image("back.jpg")});
    const ImageStore images(c.imagesDir());
    BoxSetBuffer b(*c.data, c.ui, store.get());
    b.setImageStore(&images);
    ASSERT_TRUE(b.loadDvd(dvd, [](const QString&) { return false; }));
    ASSERT_TRUE(b.write(0));
    QStringList queued = b.imageFilesToDelete();
    queued.sort();
    EXPECT_EQ(queued, QStringList({"back.jpg", "front.jpg"}));
}

} // namespace
} // namespace shelfwise
