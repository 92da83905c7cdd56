// Batches: the write-behind buffer against a plain byte model, and table operations in a batch --
// the same bytes as without one, reads that see unwritten bytes, and a failure while the batch is
// written out that leaves the file exactly as it was when the batch began.
#include "TableTestSupport.h"

#include "storage/DiskMedium.h"
#include "storage/WriteBehindBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

namespace tome::testing {
namespace {

// Random writes, reads and truncations through the buffer match the same steps on a byte vector;
// after commit() the medium holds the model's bytes, and restore() brings back the start.
TEST(WriteBehindBuffer, MatchesAByteModelThenCommitsOrRestores)
{
    for (const bool commitAtEnd : {true, false}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            auto stream = std::make_shared<MemoryStream>();
            MemoryMedium medium(":ABC", stream);
            std::mt19937 rng(seed);
            Bytes start(rng() % 300);
            for (auto& b : start)
                b = static_cast<std::uint8_t>(rng());
            medium.write(0, start);
            Bytes model = start;

            WriteBehindBuffer buffer(medium);
            for (int step = 0; step < 60; ++step) {
                const int kind = static_cast<int>(rng() % 10);
                if (kind < 6) {
                    const std::int64_t at = static_cast<std::int64_t>(rng() % (model.size() + 40));
                    Bytes data(1 + rng() % 50);
                    for (auto& b : data)
                        b = static_cast<std::uint8_t>(rng());
                    buffer.write(at, data);
                    if (model.size() < at + data.size())
                        model.resize(static_cast<std::size_t>(at) + data.size(), 0);
                    std::copy(data.begin(), data.end(), model.begin() + at);
                } else if (kind < 9) {
                    if (model.empty())
                        continue;
                    const std::size_t at = rng() % model.size();
                    const std::size_t n = 1 + rng() % (model.size() - at);
                    Bytes out(n);
                    buffer.read(static_cast<std::int64_t>(at), out);
                    ASSERT_EQ(out, Bytes(model.begin() + static_cast<std::ptrdiff_t>(at), model.begin() + static_cast<std::ptrdiff_t>(at + n)))
                        << "seed " << seed << " step " << step;
                } else {
                    const std::size_t size = rng() % (model.size() + 20);
                    buffer.truncate(static_cast<std::int64_t>(size));
                    model.resize(size, 0);
                }
                ASSERT_EQ(buffer.length(), static_cast<std::int64_t>(model.size())) << "seed " << seed << " step " << step;
            }
            if (commitAtEnd) {
                buffer.commit(false);
                EXPECT_EQ(stream->bytes, model) << "seed " << seed;
            }
            buffer.restore();
            EXPECT_EQ(stream->bytes, start) << "seed " << seed;
        }
    }
}

// A long batch writes the bytes it appends out early (past 256 KiB at the end of the file). Small
// writes into them and into the old bytes, reads and cuts still match a byte model; an early write
// that fails leaves its bytes buffered for commit(); restore() brings back the start either way.
TEST(WriteBehindBuffer, LongBatchesWriteNewBytesEarlyAndStillCommitOrRestore)
{
    for (const int failingWrite : {0, 1, 3}) {
        for (const bool commitAtEnd : {true, false}) {
            auto stream = std::make_shared<MemoryStream>();
            testing::FaultInjectingMedium medium(std::make_unique<MemoryMedium>(":ABC", stream));
            std::mt19937 rng(static_cast<unsigned>(failingWrite * 2 + (commitAtEnd ? 1 : 0)));
            auto randomBytes = [&](std::size_t n) {
                Bytes data(n);
                for (auto& b : data)
                    b = static_cast<std::uint8_t>(rng());
                return data;
            };
            const Bytes start = randomBytes(5000);
            medium.write(0, start);
            Bytes model = start;
            const int writesBefore = medium.writes;
            if (failingWrite > 0)
                medium.failWriteFromNow(failingWrite);

            WriteBehindBuffer buffer(medium);
            auto put = [&](std::int64_t at, const Bytes& data) {
                buffer.write(at, data);
                if (model.size() < at + data.size())
                    model.resize(static_cast<std::size_t>(at) + data.size(), 0);
                std::copy(data.begin(), data.end(), model.begin() + at);
            };
            for (int step = 0; model.size() < 3'500'000; ++step) {
                put(static_cast<std::int64_t>(model.size()), randomBytes(1 + rng() % 3000));
                const int kind = static_cast<int>(rng() % 10);
                if (kind < 5) {
                    // A link into an earlier block (one of a few, or one next to the old end), or a
                    // change of the old bytes.
                    const std::int64_t blocks[] = {4990, 200'000, 1'500'000, static_cast<std::int64_t>(model.size()) - 9000};
                    const std::int64_t at = rng() % 4 == 0 ? static_cast<std::int64_t>(rng() % 4000) : blocks[rng() % 4] + static_cast<std::int64_t>(rng() % 8000);
                    if (at >= 0 && at + 12 < static_cast<std::int64_t>(model.size()))
                        put(at, randomBytes(1 + rng() % 12));
                } else if (kind < 8) {
                    const std::size_t at = rng() % model.size();
                    const std::size_t n = std::min<std::size_t>(1 + rng() % 9000, model.size() - at);
                    Bytes out(n);
                    buffer.read(static_cast<std::int64_t>(at), out);
                    ASSERT_EQ(out, Bytes(model.begin() + static_cast<std::ptrdiff_t>(at), model.begin() + static_cast<std::ptrdiff_t>(at + n)))
                        << "failing write " << failingWrite << ", step " << step;
                } else if (kind == 8 && rng() % 20 == 0) {
                    const std::size_t size = model.size() - rng() % std::min<std::size_t>(model.size() - 1, 300'000);
                    buffer.truncate(static_cast<std::int64_t>(size));
                    model.resize(size);
                }
                ASSERT_EQ(buffer.length(), static_cast<std::int64_t>(model.size()));
            }
            EXPECT_GE(medium.writes, writesBefore + (failingWrite == 1 ? 1 : 2)) << "nothing was written before the end";
            if (failingWrite == 0) {
                EXPECT_LT(buffer.pendingBytes(), std::size_t(1'500'000));
            }
            medium.healthy();
            if (commitAtEnd) {
                buffer.commit(false);
                EXPECT_EQ(stream->bytes, model) << "failing write " << failingWrite;
            }
            buffer.restore();
            EXPECT_EQ(stream->bytes, start) << "failing write " << failingWrite;
        }
    }
}

// commit() writes buffered pieces that lie close together as one run -- the bytes between them
// rewritten as the medium holds them -- read back as a whole with verification on. Pieces far apart,
// and the new bytes past the old end, are runs of their own. Whatever goes wrong in a run (a write
// failing with half of it landed, a read-back that differs in the middle of a run once or every
// time), the file ends either as the model or, after restore(), byte for byte as it began. Each
// case runs on a memory medium (read back with read calls) and on a disk file whose map is shown
// (read back through the map).
TEST(WriteBehindBuffer, CommitWritesNearbyPiecesAsOneVerifiedRun)
{
    for (const bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "disk file, read back through its map" : "memory medium");
        struct Case {
            const char* name;
            int failingWrite;   // of the commit's writes, 0 = none
            int badReadBacks;   // writes of the first old-file run that land with a byte in its middle changed
            bool commits;
        };
        const Case cases[] = {
            {"healthy", 0, 0, true},
            {"the new bytes' write fails", 1, 0, false},
            {"a run's write fails half way", 2, 0, false},
            {"the last run's write fails", 3, 0, false},
            {"a run reads back wrong once", 0, 1, true},
            {"a run never reads back right", 0, 1000, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto stream = std::make_shared<MemoryStream>();
            const std::string path = ::testing::TempDir() + "tome-verified-runs.bin";
            std::remove(path.c_str());
            std::unique_ptr<Medium> inner;
            if (mapped)
                inner = DiskMedium::create(path);
            else
                inner = std::make_unique<MemoryMedium>(":ABC", stream);
            testing::FaultInjectingMedium medium(std::move(inner));
            medium.showView = mapped;
            const auto held = [&] {
                if (!mapped)
                    return stream->bytes;
                Bytes bytes(static_cast<std::size_t>(medium.size()));
                medium.read(0, bytes);
                return bytes;
            };
            std::mt19937 rng(7);
            auto randomBytes = [&](std::size_t n) {
                Bytes data(n);
                for (auto& b : data)
                    b = static_cast<std::uint8_t>(rng());
                return data;
            };
            const Bytes start = randomBytes(300'000);
            medium.write(0, start);
            Bytes model = start;

            WriteBehindBuffer buffer(medium, 3);
            auto put = [&](std::int64_t at, std::size_t n) {
                const Bytes data = randomBytes(n);
                buffer.write(at, data);
                if (model.size() < at + data.size())
                    model.resize(static_cast<std::size_t>(at) + data.size(), 0);
                std::copy(data.begin(), data.end(), model.begin() + at);
            };
            // One run of five pieces a few hundred bytes apart (the last written first), one piece far
            // behind them, and an appended tail.
            for (const std::int64_t at : {12'000, 10'000, 10'700, 11'000, 11'500})
                put(at, 200);
            put(250'000, 300);
            put(300'000, 5000);
            medium.failWriteFromNow(c.failingWrite);
            const std::int64_t firstRun = 10'000;
            int left = c.badReadBacks;
            medium.tamper = [&](std::int64_t offset, std::vector<std::uint8_t>& bytes) {
                if (offset == firstRun && left > 0) {
                    --left;
                    bytes[300] ^= 0x5A;   // between the first two pieces
                }
            };
            const int writesBefore = medium.writes;
            try {
                buffer.commit(false);
                EXPECT_TRUE(c.commits);
                EXPECT_EQ(held(), model);
                EXPECT_EQ(medium.writes - writesBefore, 3 + c.badReadBacks) << "one write per run";
            } catch (const Error& e) {
                EXPECT_FALSE(c.commits) << e.what();
                medium.healthy();
                buffer.restore();
                EXPECT_EQ(held(), start);
            }
            std::remove(path.c_str());
        }
    }
}

FieldBuffers dvd(const std::string& title, const std::string& memo)
{
    return {Value::integer(0, FieldType::AutoInc), Value::text(title), Value::blob(memo, FieldType::Memo)};
}

void makeTable(TestDatabase& db)
{
    db.addTable("DVD", {field("ID", FieldType::AutoInc), field("TITLE", FieldType::String, 20), field("MEMO", FieldType::Memo)},
                {index("ID", {0}, format::kIndexPrimary), index("TITLE", {1}, format::kIndexCaseInsensitive)});
}

std::string title(int i) { return std::string(1, static_cast<char>('a' + (i * 7) % 26)) + std::to_string(i); }

// Whether a range reads anything but the medium's own bytes: buffered bytes over any part of it
// (touching one is not over it), or a part past what the medium holds. A small write into the
// medium's bytes is buffered with the rest of its 4 KiB page, which it then lays over.
TEST(WriteBehindBuffer, LaysOverTheRangesItsBytesOrTheNewEndCover)
{
    auto stream = std::make_shared<MemoryStream>();
    MemoryMedium medium(":ABC", stream);
    medium.write(0, Bytes(40000, 7));
    WriteBehindBuffer buffer(medium);
    buffer.write(10000, Bytes(5000, 1));   // [10000, 15000)
    buffer.write(20000, Bytes(5000, 2));   // [20000, 25000)
    buffer.write(33000, Bytes(4, 3));      // its page: [32768, 36864)
    struct Case {
        std::int64_t offset, size;
        bool over;
    };
    for (const Case c : {Case{0, 10000, false}, Case{0, 10001, true}, Case{12000, 1, true}, Case{14999, 1, true},
                         Case{15000, 5000, false}, Case{9000, 20000, true}, Case{24999, 10, true}, Case{25000, 7768, false},
                         Case{32767, 1, false}, Case{32768, 1, true}, Case{36863, 1, true}, Case{36864, 3126, false},
                         Case{39990, 10, false}, Case{39990, 11, true}}) {
        EXPECT_EQ(buffer.laysOver(c.offset, c.size), c.over) << c.offset << "+" << c.size;
    }
    buffer.write(40000, Bytes(10, 3));   // past the medium's end
    EXPECT_TRUE(buffer.laysOver(40000, 5));
    EXPECT_FALSE(buffer.laysOver(39000, 1000));
}

// The work of one batch: appends opening a new tab block, an update and a delete.
void work(TableStorage& t)
{
    for (int i = 0; i < 30; ++i)
        t.appendRecord(dvd(title(i + 1000), std::string(static_cast<std::size_t>(i % 4) * 70, 'm')));
    t.updateRecord({FieldBuffer::inactive(), Value::text("moved"), Value::blob("new memo", FieldType::Memo)}, 3);
    t.deleteRecord(5);
}

struct Prepared {
    TestDatabase db;
    std::unique_ptr<TableStorage> table;
    Prepared()
    {
        makeTable(db);
        table = std::make_unique<TableStorage>(*db.io, "DVD");
        table->open();
        for (int i = 0; i < 1020; ++i)
            table->appendRecord(dvd(title(i), i % 3 == 0 ? "memo" : ""));
    }
};

TEST(TableStorageBatch, WritesTheSameBytesAsWithoutABatchAndReadsItsOwnWrites)
{
    Prepared p;
    const auto start = p.db.bytes();
    p.db.medium->writes = 0;
    work(*p.table);
    const auto plain = p.db.bytes();
    const auto plainLists = allLists(*p.table);

    const int plainWrites = p.db.medium->writes;
    p.table.reset();
    p.db.setBytes(start);
    p.db.open();
    p.table = std::make_unique<TableStorage>(*p.db.io, "DVD");
    p.table->open();
    const int writesBefore = p.db.medium->writes;
    p.table->beginBatch();
    work(*p.table);
    EXPECT_EQ(p.db.medium->writes, writesBefore) << "a batch wrote before its end";
    EXPECT_EQ(p.db.bytes(), start);
    EXPECT_EQ(allLists(*p.table), plainLists);
    EXPECT_EQ(p.table->readField(1049, 2).bytes(), std::string(70, 'm'));   // an unwritten blob
    EXPECT_EQ(p.table->readField(3, 1).bytes(), "moved");
    p.table->endBatch();
    EXPECT_EQ(p.db.bytes(), plain);
    EXPECT_LT((p.db.medium->writes - writesBefore) * 3, plainWrites) << "the batch's writes were not joined";
}

// Every write of the batch's end is made to fail in turn: the error is raised, the file is as at
// beginBatch() byte for byte, the table shows it again and takes further writes.
TEST(TableStorageBatch, AFailureWhileWritingOutLeavesTheFileAsBeforeTheBatch)
{
    Prepared p;
    const auto start = p.db.bytes();
    const auto lists = allLists(*p.table);
    bool succeeded = false;
    for (int k = 1; !succeeded; ++k) {
        ASSERT_LT(k, 80) << "the batch never got written";
        p.table.reset();
        p.db.setBytes(start);
        p.db.open();
        p.table = std::make_unique<TableStorage>(*p.db.io, "DVD");
        p.table->open();
        p.table->beginBatch();
        work(*p.table);
        p.db.medium->failWriteFromNow(k);
        try {
            p.table->endBatch();
            succeeded = true;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), ("Cannot write file " + p.db.name()).c_str());
            EXPECT_EQ(p.db.bytes(), start) << "failing write " << k;
            EXPECT_EQ(allLists(*p.table), lists) << "failing write " << k;
            EXPECT_FALSE(p.db.io->inBatch());
        }
        p.db.medium->healthy();
        p.table->appendRecord(dvd("after", "x"));
        const auto memoryLists = allLists(*p.table);
        p.table.reset();
        p.db.open();
        TableStorage reloaded(*p.db.io, "DVD");
        reloaded.open();
        EXPECT_EQ(allLists(reloaded), memoryLists) << "k=" << k;
        EXPECT_EQ(reloaded.orderList(0).count(), 1020 + 1 + (succeeded ? 29 : 0)) << "k=" << k;
    }
}

// On a disk file the reads made under the file lock come from the file's map. In a batch they still
// see the batch's own unwritten bytes (the update, the appended blobs), and outside the lock nothing
// is read from the map; the records and the file end up as on the memory medium.
TEST(TableStorageBatch, ADiskFileReadThroughItsMapShowsTheBatchsOwnWrites)
{
    Prepared memory;
    const auto start = memory.db.bytes();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tomedb-view-" + std::to_string(::getpid()) + ".tdb")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(start.data()), static_cast<std::streamsize>(start.size()));
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove(path); }
    } remove{path};

    memory.table->beginBatch();
    work(*memory.table);
    auto disk = DBFileIO::open(path, MediumType::Disk, true);
    EXPECT_TRUE(disk->viewed(0, 16).empty()) << "read from the map without the lock";
    {
        TableStorage table(*disk, "DVD");
        table.open();
        table.beginBatch();
        ASSERT_FALSE(disk->viewed(0, 16).empty()) << "no map of the disk file under the lock";
        work(table);
        EXPECT_EQ(allLists(table), allLists(*memory.table));
        for (const std::int32_t r : {0, 3, 5, 1019, 1049}) {
            for (int f = 0; f < 3; ++f) {
                if (r != 5)   // deleted
                    EXPECT_EQ(table.readField(r, f), memory.table->readField(r, f)) << "record " << r << " field " << f;
            }
        }
        EXPECT_EQ(table.readField(3, 1).bytes(), "moved");
        EXPECT_EQ(table.readField(3, 2).bytes(), "new memo");
        table.endBatch();
        memory.table->endBatch();
        EXPECT_TRUE(disk->viewed(0, 16).empty());
    }
    disk.reset();
    std::ifstream in(path, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, memory.db.bytes());
}

TEST(TableStorageBatch, AFailedUndoRefusesFurtherWrites)
{
    Prepared p;
    p.table->beginBatch();
    work(*p.table);
    p.db.medium->failWriteFromNow(2, true);
    EXPECT_THROW(p.table->endBatch(), Error);
    p.db.medium->healthy();
    try {
        p.table->appendRecord(dvd("c", "memo"));
        FAIL() << "wrote after a failed undo";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Table 'DVD' cannot be changed: a failed write could not be undone");
    }
}

} // namespace
} // namespace tome::testing
