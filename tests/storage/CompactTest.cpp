// Compaction: deleted records and abandoned bytes dropped, records renumbered in the default order,
// indexes rebuilt (the automatic primary index back, indexes keyed first on the ftAutoInc field
// dropped), counters reset to the highest value, processed databases copied intact, and a failure
// leaving the database file exactly as it was.
#include "DatabaseTestSupport.h"
#include "support/FaultInjectingMedium.h"

#include "storage/ByteWriter.h"
#include "storage/DBFileIO.h"
#include "storage/DatabaseClient.h"
#include "storage/FileFormat.h"
#include "storage/MemoryMedium.h"
#include "storage/MemoryStreams.h"
#include "storage/TableStorage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <filesystem>
#include <map>

namespace tome {
namespace {

using testing::errorOf;
using testing::fileBytes;

// Field positions of the test table.
constexpr int kId = 0, kName = 1, kCount = 2, kNotes = 3;

// Builds the four-column test table in the order kId, kName, kCount, kNotes: an AutoInc id, a
// string title of size 40, an integer disc count and a memo of notes. Every field gets the same
// processing value, which the encrypted test sets to 1 for one of its tables.
std::vector<DatabaseFieldDef> dvdFields(int processing = 0)
{
    return {{"DVD_ID", FieldType::AutoInc, 0, processing},
            {"TITLE", FieldType::String, 40, processing},
            {"DISCS", FieldType::Integer, 0, processing},
            {"NOTES", FieldType::Memo, 0, processing}};
}

// Builds one record's field buffers in field order. Callers pass id 0 to let the table assign the
// next counter value, as the counter test shows with 1, 2, 3.
FieldBuffers dvd(std::int64_t id, const std::string& title, std::int64_t discs, const std::string& notes)
{
    return {Value::integer(id, FieldType::AutoInc), Value::text(title), Value::integer(discs),
            Value::blob(notes, FieldType::Memo)};
}

// A record read back as plain values, so whole tables can be compared with == against expected
// vectors.
struct Row {
    std::int64_t id;
    std::string title;
    std::int64_t discs;
    std::string notes;
    bool operator==(const Row&) const = default;
};

// Prints only the size of the notes, which keeps failure messages short when notes run to
// thousands of bytes.
std::ostream& operator<<(std::ostream& out, const Row& r)
{
    return out << "{" << r.id << ", " << r.title << ", " << r.discs << ", " << r.notes.size() << " bytes}";
}

// The rows of a list of an open table storage, in list order.
std::vector<Row> rows(TableStorage& t, int list = 0)
{
    std::vector<Row> out;
    for (int p = 0; p < t.orderList(list).count(); ++p) {
        // recordNumberAt turns a position in the list into the record number whose fields are
        // read. List n+1 follows index n, as the index test's expectations show.
        const std::int32_t r = t.recordNumberAt(list, p);
        out.push_back({t.readField(r, kId).asInteger(), t.readField(r, kName).bytes(), t.readField(r, kCount).asInteger(),
                       t.readField(r, kNotes).bytes()});
    }
    return out;
}

// Record numbers in list order, used to check that compaction numbers records 0, 1, 2 and so on.
std::vector<std::int32_t> recordNumbers(TableStorage& t, int list)
{
    std::vector<std::int32_t> out;
    for (int p = 0; p < t.orderList(list).count(); ++p)
        out.push_back(t.recordNumberAt(list, p));
    return out;
}

class CompactTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh plain database file in its own scratch folder, and most tests
        // check that the folder ends up holding only work.$sw.
        path = folder.file("work.$sw");
        testing::createPlainDatabase(path);
        db.setFileName(path);
    }

    std::shared_ptr<TableStorage> openTable(const std::string& name)
    {
        auto t = db.tableStorage(name);
        EXPECT_TRUE(t) << name;
        t->open();
        return t;
    }

    // The DVD table with 1,500 records of assorted sizes, one of them deleted: compaction changes it.
    std::shared_ptr<TableStorage> openDvdsWithADeletion()
    {
        EXPECT_TRUE(db.createTable("DVD", dvdFields()));
        auto t = openTable("DVD");
        // Notes run from 0 to 180 bytes (i % 7 * 30, so i = 6 gives 180). Deleting position 3
        // leaves a gap that compaction must close.
        for (int i = 0; i < 1500; ++i)
            t->appendRecord(dvd(0, testing::numbered("T", i), i, std::string(i % 7 * 30, 'n')));
        t->deleteRecord(3);
        return t;
    }

    // Declared first so that, by member destruction order, it is destroyed after db and path.
    testing::ScratchFolder folder;
    std::string path;
    Database db{"compact"};
};

TEST_F(CompactTest, DropsDeletedRecordsAndRenumbersInKeyOrder)
{
    ASSERT_TRUE(db.createTable("DVD", dvdFields()));
    auto t = openTable("DVD");
    // Ids 3, 1, 2 are appended out of order so that renumbering by primary key shows in the
    // result.
    t->appendRecord(dvd(3, "Three", 1, std::string(500, 'c')));
    t->appendRecord(dvd(1, "One", 2, "first"));
    t->appendRecord(dvd(2, "Two", 3, ""));
    // positionOf turns record number 1, the id-1 record, into the position deleteRecord takes.
    t->deleteRecord(t->positionOf(0, 1));
    const auto before = std::filesystem::file_size(path);

    ASSERT_TRUE(db.compact());
    EXPECT_TRUE(t->isOpen()) << "an open table stays open, reloaded";
    EXPECT_EQ(t->recordTabCount(), 2);
    // The two remaining records are now numbered 0 and 1, ids 2 and 3 in that order.
    EXPECT_EQ(recordNumbers(*t, 0), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(rows(*t), (std::vector<Row>{{2, "Two", 3, ""}, {3, "Three", 1, std::string(500, 'c')}}))
        << "record numbers follow the primary key";
    EXPECT_EQ(rows(*t, 1), rows(*t, 0));
    EXPECT_LT(std::filesystem::file_size(path), before);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"work.$sw"}) << "no temporary file is left";
    t->close();

    // The file stands on its own.
    db.disconnect();
    // A separate Database on the same path proves the compacted file is complete without the first
    // connection's state.
    Database again("compact-again");
    again.setFileName(path);
    again.connect();
    auto u = again.tableStorage("DVD");
    u->open();
    EXPECT_EQ(rows(*u).size(), 2u);
    u->close();
}

TEST_F(CompactTest, CounterBecomesTheHighestValuePresent)
{
    ASSERT_TRUE(db.createTable("DVD", dvdFields()));
    auto t = openTable("DVD");
    for (int i = 0; i < 3; ++i)
        t->appendRecord(dvd(0, testing::numbered("T", i), i, ""));
    // Three appends with id 0 take 1, 2 and 3. Deleting position 2 drops id 3, so compaction
    // lowers the counter to 2, the highest remaining id, and the next append gets 3 again.
    EXPECT_EQ(t->autoIncCounter(), 3);
    t->deleteRecord(2);
    ASSERT_TRUE(db.compact());
    EXPECT_EQ(t->autoIncCounter(), 2);
    EXPECT_EQ(t->appendRecord(dvd(0, "again", 0, "")).autoIncValue, 3) << "the highest value is free again";

    // An empty table starts over.
    t->deleteRecord(0);
    t->deleteRecord(0);
    t->deleteRecord(0);
    ASSERT_TRUE(db.compact());
    EXPECT_EQ(t->autoIncCounter(), 0);
    EXPECT_EQ(t->recordTabCount(), 0);
    EXPECT_EQ(t->appendRecord(dvd(0, "fresh", 0, "")).autoIncValue, 1);
    t->close();
}

TEST_F(CompactTest, RebuildsTheAutomaticPrimaryIndexAndKeepsTheOthers)
{
    ASSERT_TRUE(db.createTable("DVD", dvdFields()));
    ASSERT_TRUE(db.deleteIndex("DVD", "DVD_ID"));
    // MainIndex and IdAndTitle are both keyed first on the AutoInc field, so compaction must drop
    // them and bring back DVD_ID as the primary index.
    ASSERT_TRUE(db.createIndex("DVD", "MainIndex", {"DVD_ID"}, format::kIndexPrimary));
    ASSERT_TRUE(db.createIndex("DVD", "ByTitle", {"TITLE"}, format::kIndexCaseInsensitive));
    ASSERT_TRUE(db.createIndex("DVD", "ByDiscs", {"DISCS", "DVD_ID"}, format::kIndexDescending));
    ASSERT_TRUE(db.createIndex("DVD", "IdAndTitle", {"DVD_ID", "TITLE"}, format::kIndexUnique));
    // A second table whose single plain index must come through compaction unchanged.
    ASSERT_TRUE(db.createTable("Plain", {{"N", FieldType::Integer}}));
    ASSERT_TRUE(db.createIndex("Plain", "ByN", {"N"}, 0));

    auto t = openTable("DVD");
    std::map<std::string, std::vector<Row>> expected;
    const std::vector<Row> input = {{5, "echo", 2, "e"}, {9, "Alpha", 1, "a"}, {2, "delta", 2, "d"},
                                    {7, "bravo", 3, "b"}, {4, "Charlie", 1, "c"}, {8, "alpha", 2, "dup"}};
    for (const Row& r : input)
        t->appendRecord(dvd(r.id, r.title, r.discs, r.notes));
    t->deleteRecord(t->positionOf(0, 2));   // id 2
    // ByTitle is index 1 and so list 2, and ByDiscs is list 3. Compaction must keep these orders,
    // including the tie between "Alpha" and "alpha" under the case-insensitive index.
    const std::vector<Row> byTitleBefore = rows(*t, 2);
    const std::vector<Row> byDiscsBefore = rows(*t, 3);
    t->close();

    ASSERT_TRUE(db.compact());
    t->open();
    // Three indexes remain, in this order: the rebuilt DVD_ID primary index, ByTitle and ByDiscs.
    // IdAndTitle is gone.
    ASSERT_EQ(t->indexes().size(), 3u);
    EXPECT_EQ(t->indexes()[0].name, "DVD_ID");
    EXPECT_EQ(t->indexes()[0].options, format::kIndexPrimary);
    EXPECT_EQ(t->indexes()[1].name, "ByTitle");
    EXPECT_EQ(t->indexes()[1].options, format::kIndexCaseInsensitive);
    EXPECT_EQ(t->indexes()[2].name, "ByDiscs");
    EXPECT_EQ(t->keyFields(2), (std::vector<int>{kCount, kId}));

    std::vector<Row> byId = rows(*t, 0);
    EXPECT_TRUE(std::is_sorted(byId.begin(), byId.end(), [](const Row& a, const Row& b) { return a.id < b.id; }));
    EXPECT_EQ(byId.size(), 5u);
    EXPECT_EQ(rows(*t, 1), byId);
    EXPECT_EQ(rows(*t, 2), byTitleBefore) << "equal keys keep their order";
    EXPECT_EQ(rows(*t, 3), byDiscsBefore);

    // The rebuilt chains take new records at the right places.
    t->appendRecord(dvd(0, "Bravo", 9, ""));
    EXPECT_EQ(rows(*t, 1).back().id, 10);
    EXPECT_EQ(rows(*t, 3).front().title, "Bravo");
    t->close();

    auto plain = openTable("Plain");
    EXPECT_EQ(plain->indexes().size(), 1u);
    plain->close();
}

TEST_F(CompactTest, ManyRecordsAcrossSeveralBlocks)
{
    ASSERT_TRUE(db.createTable("DVD", dvdFields()));
    ASSERT_TRUE(db.createIndex("DVD", "ByDiscs", {"DISCS"}, 0));
    auto t = openTable("DVD");
    constexpr int kRecords = 2600;
    for (int i = 0; i < kRecords; ++i) {
        // 7919 shares no factor with 2600, which makes the ids a permutation: i = 0 gives 1, and i
        // = 1 gives 7919 % 2600 + 1 = 120.
        const int id = (i * 7919) % kRecords + 1;   // a permutation of 1..kRecords
        std::string title = "T";
        title += std::to_string(id);
        t->appendRecord(dvd(id, title, id % 13, i % 5 == 0 ? std::string(i % 300, 'n') : ""));
    }
    // Deleting from the last position backwards keeps the positions still to be visited valid.
    // Stepping by 3 from 2599 down to 1 removes 867 records and leaves 1,733.
    for (int p = t->orderList(0).count() - 1; p >= 0; p -= 3)
        t->deleteRecord(p);
    // List 1 follows the id index. After compaction, list 0 must equal it as well, because records
    // are renumbered in primary-key order.
    const std::vector<Row> byIdBefore = rows(*t, 1);
    const std::vector<Row> byDiscsBefore = rows(*t, 2);

    ASSERT_TRUE(db.compact());
    EXPECT_EQ(rows(*t, 0), byIdBefore);
    EXPECT_EQ(rows(*t, 1), byIdBefore);
    EXPECT_EQ(rows(*t, 2), byDiscsBefore);
    EXPECT_EQ(t->recordTabCount(), static_cast<std::int32_t>(byIdBefore.size()));
    t->close();

    // Loading from scratch reads the same chains.
    db.disconnect();
    db.connect();
    auto u = openTable("DVD");
    EXPECT_EQ(rows(*u, 2), byDiscsBefore);
    u->close();
}

// The compaction reads a disk file through a map and a memory stream through a window; both must
// give the same file, whatever the order of the records, the gaps and the large blobs in between.
TEST_F(CompactTest, DiskAndMemoryDatabasesCompactToTheSameBytes)
{
    Database mem(":D15C");
    mem.setMediumType(MediumType::Memory);
    ASSERT_TRUE(mem.createDatabase(":D15C", false, 1, "ZIP", false, "Blowfish", "collection", true));
    // The disk database from SetUp and the memory database receive exactly the same tables,
    // records, deletions and updates, and each is then compacted.
    for (Database* d : {&db, &mem}) {
        ASSERT_TRUE(d->createTable("DVD", dvdFields()));
        ASSERT_TRUE(d->createIndex("DVD", "ByDiscs", {"DISCS"}, format::kIndexDescending));
        ASSERT_TRUE(d->createTable("Plain", {{"N", FieldType::Integer}, {"TEXT", FieldType::Memo}}));
        auto t = d->tableStorage("DVD");
        auto p = d->tableStorage("Plain");
        t->open();
        p->open();
        for (int i = 0; i < 3000; ++i) {
            // 3000 and 7919 share no factor, so this too is a permutation: i = 1 gives 1920.
            const int id = (i * 7919) % 3000 + 1;
            // Blobs from none to a few MB, so that reads leave gaps and jump.
            const std::size_t notes = i % 500 == 7 ? (std::size_t(3) << 20) : i % 11 == 0 ? 20'000 : std::size_t(i % 90);
            // Notes are 3 << 20 = 3,145,728 bytes for i = 7, 507, 1007 and so on, 20,000 bytes for
            // every multiple of 11, and i % 90 bytes otherwise, each filled with a single letter.
            t->appendRecord(dvd(id, testing::numbered("T", id), id % 17, std::string(notes, static_cast<char>('a' + i % 26))));
            // Plain gets a record for every third i, with memos of 0 to 199 bytes.
            if (i % 3 == 0)
                p->appendRecord({Value::integer(i), Value::blob(std::string(static_cast<std::size_t>(i % 200), 'p'), FieldType::Memo)});
        }
        // Every seventh position from the end is deleted, working back to front so earlier
        // positions stay put.
        for (int k = t->orderList(0).count() - 1; k >= 0; k -= 7)
            t->deleteRecord(k);
        // Fifty records at positions 0, 20, ..., 980 are rewritten with the title "moved" and
        // 700-byte notes, each keeping its id.
        for (int k = 0; k < 50; ++k) {
            const std::int32_t r = t->recordNumberAt(0, k * 20);
            t->updateRecord(dvd(t->readField(r, kId).asInteger(), "moved", 1, std::string(700, 'm')), k * 20);
        }
        t->close();
        p->close();
        ASSERT_TRUE(d->compact());
    }
    db.disconnect();
    std::string onDisk = fileBytes(path);
    const auto& stream = MemoryStreams::find(":D15C")->bytes;
    std::string inMemory(stream.begin(), stream.end());
    ASSERT_EQ(onDisk.size(), inMemory.size());
    // The options' filler is chosen afresh for every file.
    constexpr std::size_t kFiller = format::kOptionsOffset + 71;
    // Both images get zeros over the filler's kFillerSize bytes, so every other byte must match.
    onDisk.replace(kFiller, format::kFillerSize, format::kFillerSize, '\0');
    inMemory.replace(kFiller, format::kFillerSize, format::kFillerSize, '\0');
    EXPECT_TRUE(onDisk == inMemory);
    mem.disconnect();
    // The stream is looked up by name through MemoryStreams, so it is removed by name as well.
    MemoryStreams::remove(":D15C");
}

TEST_F(CompactTest, DropsDeletedTablesAndKeepsCommentAndUserData)
{
    ASSERT_TRUE(db.createTable("Gone", dvdFields()));
    auto gone = openTable("Gone");
    for (int i = 0; i < 50; ++i)
        gone->appendRecord(dvd(0, "x", i, std::string(1000, 'g')));
    gone->close();
    gone.reset();
    // The table is deleted after its 50 records of 1,000-byte notes were written, so its bytes are
    // abandoned in the file.
    ASSERT_TRUE(db.deleteTable("Gone"));
    ASSERT_TRUE(db.createTable("Kept", {{"N", FieldType::Integer}}));
    db.setComments("1.02");
    const std::vector<std::uint8_t> data = {1, 2, 3, 4};
    // The comment and user data are set so the test can show that compaction carries both into the
    // new file.
    db.setUserData(data);

    ASSERT_TRUE(db.compact());
    EXPECT_EQ(db.tableNames(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(db.getComments(), "1.02");
    EXPECT_EQ(db.getUserData()[3], 4);
    EXPECT_TRUE(db.writeVerify());
    db.disconnect();
    // Front and one header: nothing of the deleted table survives.
    EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t(format::kFrontSize + format::kTableHeaderSize));
}

TEST_F(CompactTest, EncryptedAndCompressedDatabaseStaysReadable)
{
    const std::string secret = folder.file("secret.tdb");
    Database creator;
    // Another Database object creates the encrypted, compressed file, and sdb then opens it with
    // the password.
    ASSERT_TRUE(creator.createDatabase(secret, true, 1, "ZLIB", true, "Twofish", "Sesame", true));
    Database sdb("secret");
    sdb.setFileName(secret);
    sdb.setPassword("Sesame");
    ASSERT_TRUE(sdb.createTable("DVD", dvdFields()));
    // Every field of the second table has processing value 1, so the test compacts a table with
    // processing alongside one without.
    ASSERT_TRUE(sdb.createTable("Plain", dvdFields(1)));
    sdb.setComments("hidden");
    for (const char* table : {"DVD", "Plain"}) {
        auto t = sdb.tableStorage(table);
        t->open();
        t->appendRecord(dvd(0, "one", 1, std::string(3000, 'z')));
        t->appendRecord(dvd(0, "two", 2, "short"));
        t->appendRecord(dvd(0, "three", 3, "x"));
        // Deleting position 0 removes "one" and its 3,000-byte notes. Ids 2 and 3 remain, so after
        // compaction the counter stays 3.
        t->deleteRecord(0);
        t->close();
    }

    ASSERT_TRUE(sdb.compact());
    for (const char* table : {"DVD", "Plain"}) {
        SCOPED_TRACE(table);
        auto t = sdb.tableStorage(table);
        t->open();
        EXPECT_EQ(rows(*t), (std::vector<Row>{{2, "two", 2, "short"}, {3, "three", 3, "x"}}));
        EXPECT_EQ(t->autoIncCounter(), 3);
        t->close();
    }
    EXPECT_EQ(sdb.getComments(), "hidden");

    sdb.disconnect();
    // The password is set again after disconnecting, and getComments must then read the compacted
    // file with it.
    sdb.setPassword("Sesame");
    EXPECT_EQ(sdb.getComments(), "hidden") << "the same password opens the new file";
    EXPECT_TRUE(sdb.compressed());
}

// A caller may take the finished new file before it replaces the database (to copy it somewhere
// durable first): refusing it, or failing, leaves the database as it was; accepting it makes the
// database exactly that file, synced or not.
TEST_F(CompactTest, TheNewFileIsHandedOverBeforeItReplacesTheDatabase)
{
    auto t = openDvdsWithADeletion();
    const std::string before = fileBytes(path);
    const std::vector<Row> rowsBefore = rows(*t);

    // Each case gives the answer beforeReplace returns or throws, whether compact should return
    // true, and the error message expected, empty for none.
    struct Case {
        const char* label;
        bool sync;
        std::function<bool(const std::string&)> answer;
        bool replaced;
        std::string error;
    };
    // The accepted case comes last, because it changes the file while before is taken only once
    // for all three cases.
    const Case cases[] = {
        {"refused", true, [](const std::string&) { return false; }, false, ""},
        {"failing", false, [](const std::string&) -> bool { throw Error("Cannot write file elsewhere"); }, false,
         "Cannot write file elsewhere"},
        {"accepted, unsynced", false, [](const std::string&) { return true; }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string handed;
        Database::CompactOptions options;
        options.syncNewFile = c.sync;
        // The callback checks that the new file is a separate file in the database's folder and
        // keeps its bytes, then answers as the case says.
        options.beforeReplace = [&](const std::string& newFile) {
            EXPECT_NE(newFile, path);
            EXPECT_EQ(std::filesystem::path(newFile).parent_path(), folder.path()) << "made beside the database";
            handed = fileBytes(newFile);
            return c.answer(newFile);
        };
        // errorOf gives the message of a thrown Error, or an empty string if there was none. When
        // compact throws, the inner EXPECT_EQ never runs.
        EXPECT_EQ(errorOf([&] { EXPECT_EQ(db.compact(options), c.replaced); }), c.error);
        EXPECT_FALSE(handed.empty());
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"work.$sw"}) << "no temporary file is left";
        if (c.replaced) {
            EXPECT_TRUE(fileBytes(path) == handed) << "the database is the file handed over";
            EXPECT_LT(handed.size(), before.size());
        } else {
            EXPECT_TRUE(fileBytes(path) == before) << "the database file is byte for byte the same";
        }
        // Whether or not the file was replaced, the open table must read the same rows afterwards.
        EXPECT_EQ(rows(*t), rowsBefore) << "and reads the same";
    }
    t->close();
}

// A compaction asked for its copy only writes no file and leaves the database alone; the copy holds
// exactly the bytes the compaction would have put in the database's place.
TEST_F(CompactTest, CopyOnlyLeavesTheDatabaseAndCopiesTheCompactedBytes)
{
    auto t = openDvdsWithADeletion();
    const std::string before = fileBytes(path);
    const std::vector<Row> rowsBefore = rows(*t);

    // The copy goes to an in-memory medium, so no new file appears in the folder.
    auto stream = std::make_shared<MemoryStream>();
    MemoryMedium copy("copy", stream);
    Database::CompactOptions options;
    options.copyOnly = true;
    options.copyTo = &copy;
    int handedOver = 0;
    options.beforeReplace = [&](const std::string& newFile) {
        EXPECT_TRUE(newFile.empty()) << "no new file is made";
        ++handedOver;
        return true;
    };
    EXPECT_TRUE(db.compact(options));
    // beforeReplace is still called exactly once, with an empty name because no file was made.
    EXPECT_EQ(handedOver, 1);
    EXPECT_TRUE(fileBytes(path) == before) << "the database file is byte for byte the same";
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"work.$sw"});
    EXPECT_EQ(rows(*t), rowsBefore);

    // A normal compaction afterwards produces the bytes the copy should already hold.
    ASSERT_TRUE(db.compact());
    const std::string compacted = fileBytes(path);
    const std::string copied(stream->bytes.begin(), stream->bytes.end());
    ASSERT_EQ(copied.size(), compacted.size());
    // The random filler of the options block is made anew by each compaction.
    const std::size_t filler = format::kOptionsOffset + 71;
    // Everything before and after the freshly made filler must match.
    EXPECT_EQ(copied.substr(0, filler), compacted.substr(0, filler));
    EXPECT_TRUE(copied.substr(filler + format::kFillerSize) == compacted.substr(filler + format::kFillerSize));
    t->close();
}

// Reuses CompactTest's setup and takes one integer parameter for each instance.
class FailingCompactTest : public CompactTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailingCompactTest, FailedWriteLeavesTheFileByteIdentical)
{
    ASSERT_TRUE(db.createTable("DVD", dvdFields()));
    auto t = openTable("DVD");
    // Some 10 MB, so that the new file takes several writes.
    for (int i = 0; i < 2000; ++i)
        t->appendRecord(dvd(0, "T", i, std::string((i % 50) * 200, 'b')));
    t->deleteRecord(5);
    const std::string before = fileBytes(path);
    const std::vector<Row> rowsBefore = rows(*t);

    // Wraps the medium compaction writes the new file through in a fault injector built with the
    // suite's parameter, 1, 2 or 3, so that writing the new file fails in every instance.
    db.setCompactMediumWrapper([](std::unique_ptr<Medium> m) -> std::unique_ptr<Medium> {
        return std::make_unique<testing::FaultInjectingMedium>(std::move(m), GetParam(), true);
    });
    // rfind(..., 0) == 0 checks that the message begins with this text, whatever file name
    // follows.
    EXPECT_EQ(errorOf([&] { db.compact(); }).rfind("Cannot write file ", 0), 0u);
    EXPECT_TRUE(fileBytes(path) == before) << "the database file is byte for byte the same";
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"work.$sw"}) << "the temporary file is removed";

    // The database carries on as before.
    EXPECT_EQ(rows(*t), rowsBefore);
    t->appendRecord(dvd(0, "after", 1, ""));
    // An empty wrapper restores the ordinary medium, so the next compaction succeeds and includes
    // the extra record.
    db.setCompactMediumWrapper({});
    ASSERT_TRUE(db.compact());
    EXPECT_EQ(rows(*t).size(), rowsBefore.size() + 1);
    t->close();
}

INSTANTIATE_TEST_SUITE_P(WriteNumber, FailingCompactTest, ::testing::Values(1, 2, 3));

// Damage compaction must notice rather than copy: it stops with the damaged-file error and leaves
// the file alone.
TEST_F(CompactTest, DamagedChainsAndBlobsStopCompaction)
{
    ASSERT_TRUE(db.createTable("DVD", dvdFields()));
    ASSERT_TRUE(db.createIndex("DVD", "ByDiscs", {"DISCS"}, 0));
    auto t = openTable("DVD");
    for (int i = 0; i < 5; ++i)
        t->appendRecord(dvd(0, "t", 5 - i, "notes"));
    const int notesOffset = t->fieldOffset(kNotes);
    t->close();
    const std::string pristine = fileBytes(path);

    struct Damage {
        const char* label;
        std::function<void(DBFileIO&, const TableHeader&)> apply;
    };
    // Writes a 32-bit value at a file offset through the database's own file I/O, going around
    // table storage.
    auto putInt = [](DBFileIO& io, std::int64_t at, std::int32_t v) {
        std::array<std::uint8_t, 4> b{};
        putInt32(b.data(), v);
        io.write(at, b);
    };
    const std::vector<Damage> damages = {
        {"index chain loops", [&](DBFileIO& io, const TableHeader& h) {
             // Points the head entry of index 1's chain back at the head itself, so following the
             // chain would never end.
             putInt(io, h.indexes[1].tabOffset + 4 + h.indexes[1].head * 8 + 4, h.indexes[1].head);
         }},
        {"index chain skips a live record", [&](DBFileIO& io, const TableHeader& h) {
             // Links record 1 in index 0's chain straight to 3, so the chain passes over record 2
             // while it is still live.
             putInt(io, h.indexes[0].tabOffset + 4 + 1 * 8 + 4, 3);
         }},
        {"next number out of range", [&](DBFileIO& io, const TableHeader& h) {
             // Gives a next number of 99, though the table holds only five records.
             putInt(io, h.indexes[0].tabOffset + 4 + 2 * 8 + 4, 99);
         }},
        {"blob larger than the file", [&](DBFileIO& io, const TableHeader& h) {
             // Reads the first record's body offset from the record table, then writes 1 << 30
             // (1,073,741,824) as the notes blob's size, far beyond this small file.
             const std::int32_t body = getInt32(io.read(h.recordTabOffset + 4, 4).data());
             putInt(io, body + notesOffset + 4, 1 << 30);
         }},
        {"record body before the data area", [&](DBFileIO& io, const TableHeader& h) {
             // Writes 100 as a record body position, which lies before the data area.
             putInt(io, h.recordTabOffset + 4 + 5 * 2, 100);
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.label);
        // Each damage starts from the pristine bytes: disconnect, rewrite the file, reconnect, and
        // apply the damage through fileIO.
        db.disconnect();
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(pristine.data(), static_cast<std::streamsize>(pristine.size()));
        }
        db.connect();
        DBFileIO& io = db.fileIO();
        d.apply(io, io.readTableHeader(0));
        const std::string damaged = fileBytes(path);
        EXPECT_EQ(errorOf([&] { db.compact(); }), "Database file '" + path + "' is damaged");
        // The damaged file is neither repaired nor replaced.
        EXPECT_TRUE(fileBytes(path) == damaged);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"work.$sw"});
    }
}

// Replacing the file needs it to itself: while another connection -- a program's working copy, a
// reader, even one of this process -- has it open, compaction refuses before writing anything.
TEST_F(CompactTest, RefusedWhileAnotherConnectionHasTheFileOpen)
{
    auto t = openDvdsWithADeletion();
    // Both a read-write and a read-only second connection must block compaction.
    for (const bool otherReadOnly : {false, true}) {
        SCOPED_TRACE(otherReadOnly ? "reader" : "writer");
        const std::string before = fileBytes(path);
        Database other("other");
        other.setFileName(path);
        other.setReadOnly(otherReadOnly);
        other.connect();
        EXPECT_EQ(errorOf([&] { db.compact(); }), "Database file '" + path + "' is in use");
        EXPECT_TRUE(fileBytes(path) == before);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"work.$sw"});
        // The refusal leaves the connection shared: the other one still works, and so does this.
        EXPECT_EQ(other.tableNames(), std::vector<std::string>{"DVD"});
        // Each round adds one record, and this connection keeps working after the refusal.
        t->appendRecord(dvd(0, "still", 1, ""));
    }
    ASSERT_TRUE(db.compact()) << "alone again";
    EXPECT_EQ(t->orderList(0).count(), 1501);   // 1,500 less the deleted one, and the two added
    Database later("later");
    later.setFileName(path);
    // A new connection opening after compaction must succeed, which shows compaction leaves the
    // file open to others.
    EXPECT_NO_THROW(later.connect()) << "the compacted file is shared again";
    t->close();
}

// The temporary file is named after the database, beside it. Ours left behind by a compaction
// that never finished (written before this process started, held by nobody) go at the next
// compaction or read-write connection; anything else stays.
TEST_F(CompactTest, TemporaryFilesAreOursAndStaleOnesAreRemoved)
{
    ASSERT_TRUE(db.createTable("DVD", dvdFields()));
    std::string handed;
    Database::CompactOptions options;
    options.beforeReplace = [&](const std::string& newFile) {
        // Only the file name is kept, so the test can check its pattern.
        handed = std::filesystem::path(newFile).filename().string();
        return true;
    };
    ASSERT_TRUE(db.compact(options));
    // The name is ".", the database file name, ".tdbcompact-" and then six more characters.
    EXPECT_EQ(handed.rfind(".work.$sw.tdbcompact-", 0), 0u) << handed;
    EXPECT_EQ(handed.size(), std::string(".work.$sw.tdbcompact-").size() + 6);

    // Makes a leftover file. Old ones get a write time 24 hours in the past, before this process
    // started.
    auto make = [&](const std::string& name, bool old) {
        std::ofstream(folder.file(name)) << "left";
        if (old) {
            const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
            std::filesystem::last_write_time(folder.file(name), past);
        }
    };
    struct Case {
        const char* label;
        std::function<void()> trigger;
    };
    const Case triggers[] = {
        {"compaction", [&] { ASSERT_TRUE(db.compact()); }},
        {"read-write connection", [&] { db.disconnect(); db.connect(); }},
    };
    for (const Case& c : triggers) {
        SCOPED_TRACE(c.label);
        db.disconnect();
        make(".work.$sw.tdbcompact-OLD001", true);    // stale: removed
        make(".work.$sw.tdbcompact-NEW001", false);   // written since this process started: kept
        make(".work.$sw.tdbcompact-HELD01", true);    // old, but someone holds it: kept
        make(".other.tdbcompact-OLD002", true);       // another database's: kept
        make(".work.$sw.tdbcompact-TOOLONG", true);   // not a name we make: kept
        make("TDBabc123", true);                      // not ours: kept
        // Holds HELD01 with an open-file-description write lock on the single byte at
        // format::kMaxFileSize. The test expects this lock alone to make the old file count as
        // held.
        const int held = ::open(folder.file(".work.$sw.tdbcompact-HELD01").c_str(), O_RDWR | O_CLOEXEC);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = format::kMaxFileSize;
        fl.l_len = 1;
        ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &fl), 0);

        Database reader("reader");   // a read-only connection removes nothing
        reader.setFileName(path);
        reader.setReadOnly(true);
        reader.connect();
        reader.disconnect();
        // Six leftovers plus work.$sw: the read-only connection removed none of them.
        EXPECT_EQ(folder.entries().size(), 7u);

        db.connect();
        c.trigger();
        ::close(held);
        std::vector<std::string> left = folder.entries();
        std::sort(left.begin(), left.end());
        // Only the stale OLD001 is gone.
        EXPECT_EQ(left, (std::vector<std::string>{".other.tdbcompact-OLD002", ".work.$sw.tdbcompact-HELD01", ".work.$sw.tdbcompact-NEW001",
                                                  ".work.$sw.tdbcompact-TOOLONG", "TDBabc123", "work.$sw"}));
        // The leftovers are cleared so the next trigger starts from the same six files.
        for (const std::string& name : left) {
            if (name != "work.$sw")
                std::filesystem::remove(folder.file(name));
        }
    }
}

TEST_F(CompactTest, ReadOnlyFolderLeavesTheFileAlone)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    ASSERT_TRUE(db.createTable("DVD", dvdFields()));
    db.disconnect();
    const std::string before = fileBytes(path);
    // Without write permission on the folder, the new file cannot be made beside the database, so
    // compaction must fail with some error and leave the file unchanged.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_NE(errorOf([&] { db.compact(); }), "");
    // Write permission is restored before the check, so the scratch folder can still be removed.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(fileBytes(path) == before);
}

TEST_F(CompactTest, MemoryDatabase)
{
    Database mem(":C0FFEE");
    mem.setMediumType(MediumType::Memory);
    ASSERT_TRUE(mem.createDatabase(":C0FFEE", false, 1, "ZIP", false, "Blowfish", "", false));
    ASSERT_TRUE(mem.createTable("DVD", dvdFields()));
    auto t = mem.tableStorage("DVD");
    t->open();
    t->appendRecord(dvd(0, "a", 1, "x"));
    t->appendRecord(dvd(0, "b", 2, "y"));
    t->deleteRecord(0);
    ASSERT_TRUE(mem.compact());
    // Only "b" remains, now as id 2 in record 0 of the memory database.
    EXPECT_EQ(rows(*t), (std::vector<Row>{{2, "b", 2, "y"}}));
    t->close();
    mem.disconnect();
    EXPECT_EQ(MemoryStreams::find(":C0FFEE")->bytes.size(),
              std::size_t(format::kFrontSize + format::kTableHeaderSize + format::kRecordTabBlockSize + 69 + 64
                          + format::kIndexTabBlockSize));
    MemoryStreams::remove(":C0FFEE");
}

// Logs the start and end notification of each compaction, writing "kept" when the compaction
// reports failure.
class CompactClient : public DatabaseClient {
public:
    void closeForDisconnect(Database&) override {}
    void databaseCompacting(Database&) override { events.push_back("compacting"); }
    void databaseCompacted(Database&, bool ok) override { events.push_back(ok ? "compacted" : "kept"); }
    std::vector<std::string> events;
};

TEST_F(CompactTest, CursorsAndProgressHearOfIt)
{
    ASSERT_TRUE(db.createTable("A", dvdFields()));
    ASSERT_TRUE(db.createTable("B", dvdFields()));
    for (const char* name : {"A", "B"}) {
        auto t = openTable(name);
        for (int i = 0; i < 4; ++i)
            t->appendRecord(dvd(0, "t", i, ""));
        t->close();
    }
    CompactClient client;
    db.registerClient(&client);
    std::vector<int> percents;
    db.onOperationProgress = [&](Database&, int p) { percents.push_back(p); };
    ASSERT_TRUE(db.compact());
    // Each table has four records and reports 25, 50, 75 and 100 percent, once for each of the two
    // tables.
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100, 25, 50, 75, 100}));

    db.setCompactMediumWrapper([](std::unique_ptr<Medium> m) -> std::unique_ptr<Medium> {
        return std::make_unique<testing::FaultInjectingMedium>(std::move(m), 1, true);
    });
    // With the fault injector in place this compaction throws, and the client must hear that it
    // ended without success.
    EXPECT_THROW(db.compact(), Error);
    EXPECT_EQ(client.events, (std::vector<std::string>{"compacting", "compacted", "compacting", "kept"}));
    db.unregisterClient(&client);
}

} // namespace
} // namespace tome
