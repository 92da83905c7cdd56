// Table storage under failing writes: every write of an append, update or delete is made to fail in
// turn; the operation must report it, put the file back byte for byte, and leave a table that loads
// with the same lists and accepts the next write. Also the write-verification bound and the 2 GiB limit.
#include "TableTestSupport.h"

#include "storage/DiskMedium.h"
#include "storage/TableStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tome::testing {
namespace {

struct Operation {
    const char* name;
    int recordsBefore;                                   // appended before the failing operation
    std::function<void(TableStorage&)> run;
};

void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

FieldBuffers dvd(std::int64_t id, const std::string& title, const std::string& memo)
{
    return {Value::integer(id, FieldType::AutoInc), Value::text(title), Value::blob(memo, FieldType::Memo), Value::integer(static_cast<std::int64_t>(title.size()))};
}

void makeTable(TestDatabase& db)
{
    db.addTable("DVD", {field("ID", FieldType::AutoInc), field("TITLE", FieldType::String, 20), field("MEMO", FieldType::Memo), field("LEN", FieldType::Integer)},
                {index("ID", {0}, format::kIndexPrimary), index("TITLE", {1}, format::kIndexCaseInsensitive),
                 index("LEN", {3}, format::kIndexDescending)});
}

std::string title(int i) { return std::string(1, static_cast<char>('a' + (i * 7) % 26)) + std::to_string(i); }

class TableStorageFaults : public ::testing::TestWithParam<Operation> {};

TEST_P(TableStorageFaults, EveryFailedWriteIsUndone)
{
    const Operation& op = GetParam();
    bool succeeded = false;
    for (int k = 1; !succeeded; ++k) {
        ASSERT_LT(k, 100) << "operation never completed";
        TestDatabase db;
        makeTable(db);
        auto table = std::make_unique<TableStorage>(*db.io, "DVD");
        table->open();
        for (int i = 0; i < op.recordsBefore; ++i)
            table->appendRecord(dvd(0, title(i), std::string(static_cast<std::size_t>(i % 5) * 40, 'm')));
        const auto before = db.bytes();
        const auto lists = allLists(*table);

        db.medium->failWriteFromNow(k);
        try {
            op.run(*table);
            succeeded = true;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), ("Cannot write file " + db.name()).c_str()) << "k=" << k;
            EXPECT_EQ(db.bytes(), before) << op.name << ": file not restored after failing write " << k;
            EXPECT_EQ(allLists(*table), lists) << "k=" << k;
        }
        db.medium->healthy();

        // The table as loaded from the file matches what is in memory and takes further writes.
        const auto memoryLists = allLists(*table);
        table.reset();
        db.open();
        table = std::make_unique<TableStorage>(*db.io, "DVD");
        table->open();
        EXPECT_EQ(allLists(*table), memoryLists) << op.name << " k=" << k;
        table->appendRecord(dvd(0, "after", "x"));
        const auto afterLists = allLists(*table);
        table.reset();
        db.open();
        table = std::make_unique<TableStorage>(*db.io, "DVD");
        table->open();
        EXPECT_EQ(allLists(*table), afterLists) << op.name << " k=" << k;
    }
}

std::vector<Operation> operations()
{
    return {
        Operation{"first append", 0, [](TableStorage& t) { t.appendRecord(dvd(0, "m", "memo")); }},
        Operation{"append in the middle", 6, [](TableStorage& t) { t.appendRecord(dvd(0, "m", std::string(200, 'b'))); }},
        Operation{"append at the front", 6, [](TableStorage& t) { t.appendRecord(dvd(0, "0", "")); }},
        Operation{"append opening a second block", 1024, [](TableStorage& t) { t.appendRecord(dvd(0, "m", "memo")); }},
        Operation{"update moving keys and blob", 6, [](TableStorage& t) { t.updateRecord(dvd(0, "zzz-moved", std::string(500, 'g')), 2); }},
        Operation{"update to the front", 6,
                  [](TableStorage& t) { t.updateRecord({FieldBuffer::inactive(), Value::text("0"), Value::blob("s", FieldType::Memo)}, 4); }},
        Operation{"update raising the counter", 6, [](TableStorage& t) { t.updateRecord({Value::integer(99, FieldType::AutoInc)}, 0); }},
        Operation{"delete", 6, [](TableStorage& t) { t.deleteRecord(3); }},
        Operation{"delete many at once", 6, [](TableStorage& t) { t.deleteRecords({1, 4, 3, 4, 99, -1}); }},
        Operation{"delete many over two blocks", 1030, [](TableStorage& t) { t.deleteRecords({1027, 2, 1024, 700}); }},
        Operation{"empty", 6, [](TableStorage& t) { t.emptyTable(); }},
    };
}

std::string operationName(const ::testing::TestParamInfo<Operation>& param)
{
    std::string name = param.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Writes, TableStorageFaults, ::testing::ValuesIn(operations()), operationName);

// A crash between any two writes of an append leaves a file that loads either without the record or
// with it -- loading it writes nothing, even where an index item still links the record that never
// committed -- and takes further appends (the first of which points such links past it).
TEST(TableStorageFaults, CrashBetweenAnyTwoWritesOfAnAppendLeavesALoadableFile)
{
    for (const int recordsBefore : {0, 5, 1024}) {
        TestDatabase db;
        makeTable(db);
        auto table = std::make_unique<TableStorage>(*db.io, "DVD");
        table->open();
        for (int i = 0; i < recordsBefore; ++i)
            table->appendRecord(dvd(0, title(i), "memo"));
        const auto listsBefore = allLists(*table);

        std::vector<std::vector<std::uint8_t>> crashStates;   // the file just before each write
        db.medium->tamper = [&](std::int64_t, std::vector<std::uint8_t>&) { crashStates.push_back(db.bytes()); };
        table->appendRecord(dvd(0, "crash", "memo"));
        db.medium->healthy();
        const auto listsAfter = allLists(*table);
        table.reset();
        ASSERT_GE(crashStates.size(), 3u);

        for (std::size_t k = 0; k < crashStates.size(); ++k) {
            db.setBytes(crashStates[k]);
            db.open();
            TableStorage crashed(*db.io, "DVD");
            crashed.open();
            EXPECT_EQ(allLists(crashed), listsBefore) << "records " << recordsBefore << ", crash before write " << k + 1;
            EXPECT_TRUE(db.bytes() == crashStates[k]) << "loading wrote; records " << recordsBefore << ", crash before write " << k + 1;
            crashed.appendRecord(dvd(0, "next", "memo"));
            crashed.appendRecord(dvd(0, "a", "memo"));
            const auto lists = allLists(crashed);
            db.open();
            TableStorage again(*db.io, "DVD");
            again.open();
            EXPECT_EQ(allLists(again), lists) << "records " << recordsBefore << ", crash before write " << k + 1;
            EXPECT_EQ(again.orderList(0).count(), static_cast<int>(listsBefore[0].size()) + 2);
        }
        EXPECT_NE(listsAfter, listsBefore);
    }
}

TEST(TableStorageFaults, FailedUndoRefusesFurtherWrites)
{
    TestDatabase db;
    makeTable(db);
    TableStorage table(*db.io, "DVD");
    table.open();
    table.appendRecord(dvd(0, "a", "memo"));
    db.medium->failWriteFromNow(2, true);   // the tail lands, everything after fails, the undo too
    EXPECT_THROW(table.appendRecord(dvd(0, "b", "memo")), Error);
    db.medium->healthy();
    try {
        table.appendRecord(dvd(0, "c", "memo"));
        FAIL() << "wrote after a failed undo";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Table 'DVD' cannot be changed: a failed write could not be undone");
    }
    // Reading still works.
    EXPECT_EQ(table.readField(0, 1).bytes(), "a");
}

TEST(TableStorageWriteVerify, RetriesThenGivesUpAfterThreeAttempts)
{
    CreateOptions options;
    options.writeVerify = true;
    for (const bool persistent : {false, true}) {
        TestDatabase db(options);
        makeTable(db);
        TableStorage table(*db.io, "DVD");
        table.open();
        table.appendRecord(dvd(0, "a", "memo"));
        const auto before = db.bytes();

        // Every write that carries the blob's bytes lands damaged (only the first one, or always).
        int blobWrites = 0;
        db.medium->tamper = [&](std::int64_t, std::vector<std::uint8_t>& bytes) {
            const std::string text(bytes.begin(), bytes.end());
            if (text.find("verified blob") == std::string::npos)
                return;
            ++blobWrites;
            if (persistent || blobWrites == 1)
                bytes[text.find("verified blob")] ^= 0x20;
        };
        if (persistent) {
            try {
                table.updateRecord({FieldBuffer::inactive(), FieldBuffer::inactive(), Value::blob("verified blob", FieldType::Memo)}, 0);
                FAIL() << "bad write accepted";
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), ("Write verification failed on file '" + db.name() + "'").c_str());
            }
            EXPECT_EQ(blobWrites, 3);
            db.medium->healthy();
            EXPECT_EQ(db.bytes(), before);
        } else {
            table.appendRecord(dvd(0, "b", "verified blob"));
            EXPECT_EQ(blobWrites, 2);
            db.medium->healthy();
            EXPECT_EQ(table.readField(1, 2).bytes(), "verified blob");
        }
    }
}

// On a disk file whose map shows the bytes, a blob rewritten in its own area goes out in one write
// with the record's changed bytes near it (the bytes between written back as they are) and is read
// back: a lasting bad write of it is retried, reported, and the file put back byte for byte; a good
// one leaves the record reading its new memo after loading again.
TEST(TableStorageWriteVerify, ABlobRewrittenNearItsRecordGoesOutWithItAndIsReadBack)
{
    const std::string path = ::testing::TempDir() + "tome-joined-write.db";
    std::remove(path.c_str());
    CreateOptions options;
    options.writeVerify = true;
    ASSERT_TRUE(DBFileIO::create(path, MediumType::Disk, options));
    auto fileBytes = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    {
        auto medium = std::make_unique<FaultInjectingMedium>(DiskMedium::open(path, false));
        FaultInjectingMedium& m = *medium;
        m.showView = true;
        auto io = DBFileIO::open(std::move(medium));
        TableHeader h;
        h.name = "DVD";
        h.fields = {field("ID", FieldType::AutoInc), field("TITLE", FieldType::String, 20), field("MEMO", FieldType::Memo),
                    field("LEN", FieldType::Integer)};
        h.indexes = {index("ID", {0}, format::kIndexPrimary)};
        h.indexes[0].tabOffset = static_cast<std::int32_t>(io->fileLength());
        io->appendTable(h);
        TableStorage table(*io, "DVD");
        table.open();
        table.appendRecord(dvd(0, "a", "memo a"));
        table.appendRecord(dvd(0, "b", "memo b"));
        const auto before = fileBytes();

        int blobWrites = 0;
        m.tamper = [&](std::int64_t, std::vector<std::uint8_t>& bytes) {
            const std::string text(bytes.begin(), bytes.end());
            if (const auto at = text.find("verified blob"); at != std::string::npos) {
                ++blobWrites;
                bytes[at] ^= 0x20;
            }
        };
        const FieldBuffers memoOnly{FieldBuffer::inactive(), FieldBuffer::inactive(), Value::blob("verified blob", FieldType::Memo),
                                    FieldBuffer::inactive()};
        try {
            table.updateRecord(memoOnly, 0);
            FAIL() << "bad write accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), ("Write verification failed on file '" + path + "'").c_str());
        }
        EXPECT_EQ(blobWrites, 3);
        m.healthy();
        EXPECT_EQ(fileBytes(), before);

        const int writesBefore = m.writes;
        table.updateRecord(memoOnly, 0);
        EXPECT_EQ(m.writes - writesBefore, 1);   // the memo's area and its header in the record at once
    }
    auto io = DBFileIO::open(path, MediumType::Disk, false);
    TableStorage table(*io, "DVD");
    table.open();
    EXPECT_EQ(table.readField(0, 2).bytes(), "verified blob");
    EXPECT_EQ(table.readField(1, 2).bytes(), "memo b");
    EXPECT_EQ(table.readField(0, 1).bytes(), "a");
    table.close();
    io.reset();
    std::remove(path.c_str());
}

// In a table batch on a write-verified disk file, in-place rewrites of records that follow one
// another in the file are held back and go out as a few runs (the bytes between them written back as
// they are), while reads see them at once. The file ends byte for byte as when every update is written
// through. A run that fails to go out -- a failing write at any point, or bytes that never read back
// right -- is reported and undone whole: the file is then exactly as written through up to some
// update, so every record is either old or new, never half made.
TEST(TableStorageWriteVerify, RewritesHeldInABatchGoOutInRunsAndAFailedRunLeavesEachRecordOldOrNew)
{
    const std::string seed = ::testing::TempDir() + "tome-held-seed.db";
    const std::string path = ::testing::TempDir() + "tome-held.db";
    std::remove(seed.c_str());
    CreateOptions options;
    options.writeVerify = true;
    ASSERT_TRUE(DBFileIO::create(seed, MediumType::Disk, options));
    auto fileBytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    {
        auto io = DBFileIO::open(seed, MediumType::Disk, false);
        TableHeader h;
        h.name = "DVD";
        h.fields = {field("ID", FieldType::AutoInc), field("TITLE", FieldType::String, 20), field("MEMO", FieldType::Memo),
                    field("LEN", FieldType::Integer)};
        h.indexes = {index("ID", {0}, format::kIndexPrimary), index("TITLE", {1})};
        h.indexes[0].tabOffset = h.indexes[1].tabOffset = static_cast<std::int32_t>(io->fileLength());
        io->appendTable(h);
        TableStorage table(*io, "DVD");
        table.open();
        for (int i = 0; i < 40; ++i)
            table.appendRecord(dvd(0, title(i), std::string(static_cast<std::size_t>(10 + (i % 6) * 90), static_cast<char>('a' + i % 26))));
    }
    // Memos rewritten in their areas in file order, with a few that break the runs: one that grows
    // out of its area (written at the end of the file), one out of order, one new title (its index
    // items relinked); and one record with only a number changed.
    struct Update {
        int position;
        std::string memo;       // empty: the memo is not given
        std::int64_t length;    // -1: LEN is not given
        std::string title;      // empty: TITLE is not given
    };
    std::vector<Update> updates;
    for (int i = 0; i < 40; ++i) {
        if (i == 9 || i == 30)
            continue;
        updates.push_back({i, "new memo " + std::to_string(i), -1, {}});
    }
    updates.insert(updates.begin() + 12, {5, "new memo again", -1, {}});
    updates.insert(updates.begin() + 20, {21, std::string(2000, 'G'), -1, {}});
    updates.insert(updates.begin() + 25, {26, "", 1000, {}});
    updates.insert(updates.begin() + 30, {31, "", -1, "A title"});
    const FieldBuffers inactive(4, FieldBuffer::inactive());
    auto apply = [&](TableStorage& table, const Update& u) {
        FieldBuffers buffers = inactive;
        if (!u.memo.empty())
            buffers[2] = Value::blob(u.memo, FieldType::Memo);
        if (u.length >= 0)
            buffers[3] = Value::integer(u.length);
        if (!u.title.empty())
            buffers[1] = Value::text(u.title);
        table.updateRecord(buffers, u.position);
    };

    // Written through: the file after each update.
    std::vector<std::vector<char>> after;
    std::filesystem::copy_file(seed, path, std::filesystem::copy_options::overwrite_existing);
    {
        auto io = DBFileIO::open(path, MediumType::Disk, false);
        TableStorage table(*io, "DVD");
        table.open();
        after.push_back(fileBytes(path));
        for (const Update& u : updates) {
            apply(table, u);
            after.push_back(fileBytes(path));
        }
    }

    // Held in a batch; `fault` sets up the medium's fault. Whether an error was raised.
    int batchWrites = 0;
    auto inABatch = [&](const std::function<void(FaultInjectingMedium&)>& fault) {
        std::filesystem::copy_file(seed, path, std::filesystem::copy_options::overwrite_existing);
        auto medium = std::make_unique<FaultInjectingMedium>(DiskMedium::open(path, false));
        FaultInjectingMedium& m = *medium;
        m.showView = true;
        auto io = DBFileIO::open(std::move(medium));
        TableStorage table(*io, "DVD");
        table.open();
        const int writesBefore = m.writes;
        fault(m);
        bool failed = false;
        table.beginBatch();
        try {
            for (const Update& u : updates) {
                apply(table, u);
                if (!u.memo.empty())
                    EXPECT_EQ(table.readField(table.recordNumberAt(0, u.position), 2).bytes(), u.memo);
            }
        } catch (const Error&) {
            failed = true;
        }
        try {
            table.endBatch();
        } catch (const Error&) {
            failed = true;
        }
        batchWrites = m.writes - writesBefore;
        m.healthy();
        return failed;
    };

    ASSERT_FALSE(inABatch([](FaultInjectingMedium&) {}));
    EXPECT_EQ(fileBytes(path), after.back());
    EXPECT_LT(batchWrites, static_cast<int>(updates.size()) / 2) << "the rewrites did not go out in runs";
    const int writes = batchWrites;

    auto isAfterSomeUpdate = [&](const std::vector<char>& bytes) { return std::find(after.begin(), after.end(), bytes) != after.end(); };
    for (int failing = 1; failing <= writes; ++failing) {
        SCOPED_TRACE("failing write " + std::to_string(failing));
        EXPECT_TRUE(inABatch([&](FaultInjectingMedium& m) { m.failWriteFromNow(failing); }));
        EXPECT_TRUE(isAfterSomeUpdate(fileBytes(path)));
    }
    // A run that never reads back right (the last one, holding a new memo), after runs that did.
    EXPECT_TRUE(inABatch([](FaultInjectingMedium& m) {
        m.tamper = [](std::int64_t, std::vector<std::uint8_t>& bytes) {
            const std::string text(bytes.begin(), bytes.end());
            if (const auto at = text.find("new memo 35"); at != std::string::npos)
                bytes[at] ^= 0x20;
        };
    }));
    const std::vector<char> tampered = fileBytes(path);
    EXPECT_TRUE(isAfterSomeUpdate(tampered));
    EXPECT_NE(tampered, after.back());
    EXPECT_NE(tampered, after.front());
    std::remove(seed.c_str());
    std::remove(path.c_str());
}

TEST(TableStorageLimits, NothingIsWrittenBeyondTwoGiB)
{
    TestDatabase db;
    makeTable(db);
    TableStorage table(*db.io, "DVD");
    table.open();
    table.appendRecord(dvd(0, "a", "memo"));
    const auto before = db.bytes();
    const int writes = db.medium->writes;
    // The file claims to end just short of 2 GiB: no record fits any more.
    db.medium->extraSize = format::kMaxFileSize - 100 - static_cast<std::int64_t>(before.size());
    const std::string tooLarge = "Database file '" + db.name() + "' cannot grow beyond 2 GiB";
    try {
        table.appendRecord(dvd(0, "b", "memo"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), tooLarge);
    }
    try {
        table.updateRecord({FieldBuffer::inactive(), FieldBuffer::inactive(), Value::blob(std::string(1000, 'x'), FieldType::Memo)}, 0);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), tooLarge);
    }
    EXPECT_EQ(db.medium->writes, writes);
    db.medium->healthy();
    EXPECT_EQ(db.bytes(), before);
    // A blob that fits its old area is still rewritten in place.
    db.medium->extraSize = format::kMaxFileSize - 100 - static_cast<std::int64_t>(before.size());
    table.updateRecord({FieldBuffer::inactive(), FieldBuffer::inactive(), Value::blob("mem", FieldType::Memo)}, 0);
    db.medium->healthy();
    EXPECT_EQ(table.readField(0, 2).bytes(), "mem");
}

} // namespace
} // namespace tome::testing

namespace tome::testing {
namespace {

// Damage in the tabs is reported as a damaged file when the table is loaded, never followed blindly.
struct Damage {
    const char* name;
    // Patches the file; gets the bytes, the header offset and the table's first record-tab block.
    std::function<void(std::vector<std::uint8_t>&, std::int32_t header, std::int32_t recordTab)> patch;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

void putAt(std::vector<std::uint8_t>& bytes, std::int64_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

std::int32_t indexTab(const std::vector<std::uint8_t>& bytes, std::int32_t header, int k)
{
    return readInt32(bytes, header + format::kHeaderIndexes + k * format::kIndexEntrySize + format::kIndexEntryTabOffset);
}

class TableStorageDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(TableStorageDamage, LoadingReportsDamage)
{
    TestDatabase db;
    makeTable(db);
    {
        TableStorage table(*db.io, "DVD");
        table.open();
        for (int i = 0; i < 4; ++i)
            table.appendRecord(dvd(0, title(i), "memo"));
    }
    auto bytes = db.bytes();
    const std::int32_t header = db.io->directory().headerOffsets[0];
    GetParam().patch(bytes, header, readInt32(bytes, header + format::kHeaderRecordTabOffset));
    db.setBytes(bytes);
    db.open();
    TableStorage table(*db.io, "DVD");
    try {
        table.open();
        FAIL() << "damage not noticed";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), "Database file '" + db.name() + "' is damaged");
    }
    EXPECT_FALSE(table.isOpen());
}

std::vector<Damage> damages()
{
    return {
        Damage{"record body outside the file",
               [](auto& b, std::int32_t, std::int32_t tab) { putAt(b, tab + 4 + 2 * format::kRecordTabItemSize, static_cast<std::int32_t>(b.size()) - 10); }},
        Damage{"record body inside the front", [](auto& b, std::int32_t, std::int32_t tab) { putAt(b, tab + 4, 100); }},
        Damage{"index chain loops",
               [](auto& b, std::int32_t header, std::int32_t) {
                   const std::int32_t tab = indexTab(b, header, 0);
                   putAt(b, tab + 4 + 3 * 8 + 4, 0);   // the last record links back to the first
               }},
        Damage{"index chain names a record past the tab",
               [](auto& b, std::int32_t header, std::int32_t) { putAt(b, indexTab(b, header, 1) + 4 + 4, 5000); }},
        Damage{"index tab outside the file",
               [](auto& b, std::int32_t header, std::int32_t) {
                   putAt(b, header + format::kHeaderIndexes + 2 * format::kIndexEntrySize + format::kIndexEntryTabOffset, static_cast<std::int32_t>(b.size()) - 100);
               }},
        Damage{"count needs a second record-tab block",
               [](auto& b, std::int32_t header, std::int32_t) { putAt(b, header + format::kHeaderRecordTabCount, 1500); }},
    };
}

std::string damageName(const ::testing::TestParamInfo<Damage>& param)
{
    std::string name = param.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Tabs, TableStorageDamage, ::testing::ValuesIn(damages()), damageName);

} // namespace
} // namespace tome::testing
