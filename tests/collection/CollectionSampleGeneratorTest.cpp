// The sample collection: the rows it promises, every reference pointing at a row that exists, the
// same rows for the same seed, and a collection that saves and opens like any other.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/TextCodec.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <set>
#include <vector>

namespace shelfwise {
namespace {

using test::ScriptedUi;

// Everything the reference checks need, read back through the cursors.
struct Snapshot {
    // Plain folders and box sets are both rows of the folder table, so this map holds both kinds;
    // the BOX field tells them apart.
    std::map<int, int> folderParent;   // FOLDER_ID -> PARENT_ID
    std::map<int, int> folderLevel;
    std::set<int> boxSets;
    std::set<int> lockedFolders;
    std::map<int, int> dvdFolder;      // DVD_ID -> FOLDER_ID
    std::map<int, int> dvdDiscCount;   // DVD_ID -> DISC_NUMBER
    // Sorted later and compared with 0 to DISC_NUMBER-1 of the DVD.
    std::map<int, std::vector<int>> discNumbers;   // DVD_ID -> DISC_NUMBER of its discs
    std::map<int, int> discDvd;        // DISC_ID -> DVD_ID
    // Number of cast and crew rows for each DISC_ID.
    std::map<int, int> castPerDisc;
    std::set<int> currencies;
    std::vector<std::pair<int, int>> purchases, loans;   // (DVD_ID, FOLDER_ID)
    std::vector<std::array<int, 3>> customs;
    // Currency IDs used by box-set and DVD retail prices and by purchases, each checked later
    // against the currency table.
    std::vector<int> priceCurrencies;
    int images = 0;
    bool multiValueSeen = false;
};

// Walks each table once from first to eof through its cursor, converting ID fields to int, and
// records what the reference checks need. Each cursor is left at its end.
Snapshot read(CollectionData& data)
{
    Snapshot s;
    auto each = [](tome::Table& t, const auto& f) {
        for (t.first(); !t.eof(); t.next())
            f(t);
    };
    auto i = [](tome::Table& t, const char* name) { return static_cast<int>(t.fieldByName(name).asInt()); };
    each(data.ttFolder, [&](tome::Table& t) {
        const int id = i(t, "FOLDER_ID");
        s.folderParent[id] = i(t, "PARENT_ID");
        s.folderLevel[id] = i(t, "LEVEL");
        if (t.fieldByName("BOX").asBool()) {
            s.boxSets.insert(id);
            s.priceCurrencies.push_back(i(t, "RRP_CURRENCY"));
        }
        if (t.fieldByName("LOCKED").asBool())
            s.lockedFolders.insert(id);
    });
    each(data.ttDVD, [&](tome::Table& t) {
        const int id = i(t, "DVD_ID");
        s.dvdFolder[id] = i(t, "FOLDER_ID");
        s.dvdDiscCount[id] = i(t, "DISC_NUMBER");
        s.priceCurrencies.push_back(i(t, "RRP_CURRENCY"));
        // Each non-empty IMAGE_1 or IMAGE_2 counts as one image, so one DVD can add up to two.
        if (!t.fieldByName("IMAGE_1").bytes().empty())
            ++s.images;
        if (!t.fieldByName("IMAGE_2").bytes().empty())
            ++s.images;
        // A GENRE text containing '|' counts as a multi-valued field.
        if (TextCodec::decode(t.fieldByName("GENRE").bytes()).contains(QLatin1Char('|')))
            s.multiValueSeen = true;
    });
    each(data.ttDisc, [&](tome::Table& t) {
        s.discDvd[i(t, "DISC_ID")] = i(t, "DVD_ID");
        s.discNumbers[i(t, "DVD_ID")].push_back(i(t, "DISC_NUMBER"));
    });
    each(data.ttCastCrew, [&](tome::Table& t) { ++s.castPerDisc[i(t, "DISC_ID")]; });
    each(data.ttCurrency, [&](tome::Table& t) { s.currencies.insert(i(t, "CURRENCY_ID")); });
    each(data.ttPurchase, [&](tome::Table& t) {
        s.purchases.emplace_back(i(t, "DVD_ID"), i(t, "FOLDER_ID"));
        s.priceCurrencies.push_back(i(t, "PURCHASE_CURRENCY"));
    });
    each(data.ttLoan, [&](tome::Table& t) { s.loans.emplace_back(i(t, "DVD_ID"), i(t, "FOLDER_ID")); });
    each(data.ttCustom, [&](tome::Table& t) {
        s.customs.push_back({i(t, "DVD_ID"), i(t, "FOLDER_ID"), i(t, "DISC_ID")});
    });
    return s;
}

// A small stand-in for a JPEG encoder: the test checks that the bytes land in the right fields.
QByteArray fakeCover(const CollectionSampleGenerator::Cover& c)
{
    // Wraps the title and slot number between fixed two-byte marks, so each cover's bytes carry
    // the title and slot they were made for.
    return QByteArray("\xFF\xD8") + c.title.toUtf8() + QByteArray::number(c.slot) + QByteArray("\xFF\xD9");
}

class CollectionSampleGeneratorTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    ScriptedUi ui;
};

TEST_F(CollectionSampleGeneratorTest, EveryReferencePointsAtARowThatExistsAndTheCountsAreTheOnesReported)
{
    CollectionData data(ui);
    ASSERT_TRUE(data.createNewCollection(dir.path()));
    // 300 DVDs with seed 7. The checks for a twenty-disc set and for a nesting depth of three rest
    // on this seed.
    CollectionSampleGenerator generator(300, 7);
    generator.setCoverMaker(fakeCover);
    const SampleCounts counts = generator.fill(data);
    const Snapshot s = read(data);

    // The counts reported are the rows written.
    EXPECT_EQ(counts.dvds, 300);
    EXPECT_EQ(static_cast<int>(s.dvdFolder.size()), counts.dvds);
    EXPECT_EQ(static_cast<int>(s.discDvd.size()), counts.discs);
    EXPECT_EQ(static_cast<int>(s.boxSets.size()), counts.boxSets);
    // Box sets are counted apart from folders but stored in the same table, hence the sum.
    EXPECT_EQ(static_cast<int>(s.folderParent.size()), counts.folders + counts.boxSets);
    EXPECT_EQ(static_cast<int>(s.lockedFolders.size()), counts.lockedFolders);
    EXPECT_EQ(static_cast<int>(s.purchases.size()), counts.purchases);
    EXPECT_EQ(static_cast<int>(s.loans.size()), counts.loans);
    EXPECT_EQ(static_cast<int>(s.customs.size()), counts.customs);
    EXPECT_EQ(s.images, counts.images);
    int castRows = 0;
    for (const auto& [disc, n] : s.castPerDisc)
        castRows += n;
    EXPECT_EQ(castRows, counts.castCrew);

    // What a realistic collection has.
    EXPECT_GT(counts.lockedFolders, 0);
    EXPECT_GT(counts.boxSets, 0);
    EXPECT_GT(counts.wishlistDvds, 0);
    EXPECT_GT(counts.loans, 0);
    EXPECT_GT(counts.customs, 0);
    EXPECT_GE(counts.images, counts.dvds);
    EXPECT_TRUE(s.multiValueSeen);
    // Only plain folders count toward the depth; box sets are skipped whatever their level.
    int deepestFolder = 0;
    for (const auto& [id, level] : s.folderLevel)
        if (!s.boxSets.count(id))
            deepestFolder = std::max(deepestFolder, level);
    EXPECT_EQ(deepestFolder, 3) << "plain folders nest three deep";

    // Folders: parents exist and are plain folders; the level follows the parent's.
    auto isPlainFolder = [&](int id) { return s.folderParent.count(id) && !s.boxSets.count(id); };
    for (const auto& [id, parent] : s.folderParent) {
        SCOPED_TRACE(id);
        // Parents 0 and -1 both mark a top-level folder, which must have level 1. Any other parent
        // must be a plain folder one level up, so a parent at level 2 gives level 3.
        if (parent == 0 || parent == -1) {
            EXPECT_EQ(s.folderLevel.at(id), 1);
        } else {
            EXPECT_TRUE(isPlainFolder(parent));
            EXPECT_EQ(s.folderLevel.at(id), s.folderLevel.at(parent) + 1);
        }
    }
    // DVDs sit in a root, a folder or a box set, and have exactly their DISC_NUMBER discs,
    // numbered from 0; a few have twenty.
    bool twenty = false;
    for (const auto& [id, folder] : s.dvdFolder) {
        SCOPED_TRACE(id);
        // 0 and -1 are the two roots; any other value must be a row of the folder table, folder or
        // box set.
        EXPECT_TRUE(folder == 0 || folder == -1 || s.folderParent.count(folder));
        std::vector<int> numbers = s.discNumbers.count(id) ? s.discNumbers.at(id) : std::vector<int>{};
        std::sort(numbers.begin(), numbers.end());
        // DISC_NUMBER 3 expects discs numbered {0, 1, 2}. A DVD with no disc rows gives an empty
        // list, which only matches DISC_NUMBER 0.
        std::vector<int> expected(static_cast<std::size_t>(s.dvdDiscCount.at(id)));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(numbers, expected);
        EXPECT_TRUE(numbers.size() <= 4 || numbers.size() == 20);
        twenty = twenty || numbers.size() == 20;
    }
    EXPECT_TRUE(twenty) << "300 DVDs give at least one twenty-disc set with this seed";
    // Every disc belongs to a DVD and has ten to thirty people.
    for (const auto& [disc, dvd] : s.discDvd) {
        EXPECT_TRUE(s.dvdFolder.count(dvd));
        // A disc with no cast rows counts as zero people and fails the lower bound.
        const int people = s.castPerDisc.count(disc) ? s.castPerDisc.at(disc) : 0;
        EXPECT_GE(people, 10);
        EXPECT_LE(people, 30);
    }
    for (const auto& [disc, n] : s.castPerDisc)
        EXPECT_TRUE(s.discDvd.count(disc)) << "cast of a missing disc " << disc << " x" << n;
    // Purchases and loans name a DVD or a box set, the other reference -1; never a wishlist DVD.
    for (const auto& rows : {s.purchases, s.loans}) {
        // A DVD in folder -1, or in a folder whose parent is -1, counts as a wishlist DVD here,
        // and purchases and loans must avoid both. A row without a DVD must name a box set
        // instead.
        for (const auto& [dvd, folder] : rows) {
            if (dvd != -1) {
                EXPECT_EQ(folder, -1);
                ASSERT_TRUE(s.dvdFolder.count(dvd));
                const int where = s.dvdFolder.at(dvd);
                EXPECT_TRUE(where != -1 && (where == 0 || s.folderParent.at(where) != -1));
            } else {
                EXPECT_TRUE(s.boxSets.count(folder)) << folder;
            }
        }
    }
    for (const auto& [dvd, folder, disc] : s.customs) {
        // Exactly one of the three references is set; the other two hold -1.
        EXPECT_EQ((dvd != -1) + (folder != -1) + (disc != -1), 1);
        EXPECT_TRUE(dvd == -1 || s.dvdFolder.count(dvd));
        EXPECT_TRUE(folder == -1 || s.boxSets.count(folder));
        EXPECT_TRUE(disc == -1 || s.discDvd.count(disc));
    }
    // Every price currency gathered in the snapshot must be a row of the currency table.
    for (int c : s.priceCurrencies)
        EXPECT_TRUE(s.currencies.count(c)) << c;

    // The settings row is consistent: reading it raises no currency message.
    data.readCollectionSettings();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(data.settings().multipleCurrencies);
    EXPECT_TRUE(data.settings().customData);
    EXPECT_EQ(data.settings().imageSaveMode, 1);
    data.closeCollectionFile();
}

TEST_F(CollectionSampleGeneratorTest, TheSameSeedWritesTheSameFileAndAnotherSeedAnotherOne)
{
    // Creates a collection of 60 DVDs for the seed, saves and closes it, then reopens it with a
    // fresh reader. It hashes every field of eight tables with SHA-1, in a fixed order.
    auto make = [&](std::uint64_t seed, const QString& name) {
        CollectionData data(ui);
        EXPECT_TRUE(data.createNewCollection(dir.path()));
        CollectionSampleGenerator(60, seed).fill(data);
        const QString target = file(name);
        EXPECT_TRUE(data.saveCollectionFile(target));
        data.closeCollectionFile();
        // The file itself holds random filler bytes; compare the rows.
        CollectionData reader(ui);
        EXPECT_TRUE(reader.openCollectionFile(target));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (tome::Table* t : {&reader.ttDVD, &reader.ttDisc, &reader.ttCastCrew, &reader.ttFolder,
                               &reader.ttPurchase, &reader.ttLoan, &reader.ttCustom, &reader.ttCurrency}) {
            // Each field is followed by 0x1F, so field boundaries count: "ab","c" and "a","bc"
            // hash differently.
            for (t->first(); !t->eof(); t->next())
                for (int f = 0; f < t->fieldCount(); ++f)
                    hash.addData(QByteArray::fromStdString(t->field(f).bytes() + '\x1F'));
        }
        reader.closeCollectionFile();
        return hash.result();
    };
    const QByteArray a = make(1, QStringLiteral("a.swl"));
    // Two files made from seed 1 must hash alike even though their filler bytes differ; seed 2
    // must give a different hash.
    EXPECT_EQ(make(1, QStringLiteral("b.swl")), a);
    EXPECT_NE(make(2, QStringLiteral("c.swl")), a);
    // One ScriptedUi serves all three runs, each creating and reopening a collection, so a message
    // from any of them fails here.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace shelfwise
