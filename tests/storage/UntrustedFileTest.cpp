// A database file is never trusted: a table whose tabs lead into structures it does not own is
// damaged, and loading it -- through any connection, read-only or not -- writes nothing; a blob size
// is checked against its area and the file before any room is made for it.
#include "DatabaseTestSupport.h"
#include "TableTestSupport.h"

#include "storage/BlobHeader.h"
#include "storage/ByteWriter.h"
#include "storage/FileFormat.h"
#include "storage/Table.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <functional>

namespace tome {
namespace {

using testing::errorOf;
using testing::fileBytes;

// Encodes the value with putInt32 and writes those four bytes at the given offset. The stream is
// opened for both reading and writing, so the file is not truncated and every other byte stays as
// it was. The stream closes at the end of the function, and the write is flushed then.
void patchInt(const std::string& path, std::int64_t at, std::int32_t value)
{
    std::uint8_t bytes[4];
    putInt32(bytes, value);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(at);
    file.write(reinterpret_cast<const char*>(bytes), 4);
}

// Where the structures of a table lie.
struct TablePlace {
    // File offset of the table's header, taken from the directory's header offsets.
    std::int32_t header = 0;
    TableHeader decoded;
};

// Offsets of fields inside a table header and its index entries.
std::int64_t recordTabField(const TablePlace& t) { return t.header + format::kHeaderRecordTabOffset; }
// Offset of the tab-offset field of the k-th index entry: the header, then the start of the index
// entries, then k whole entries. For k = 1, this skips one kIndexEntrySize past the first entry.
std::int64_t indexTabField(const TablePlace& t, int k) { return t.header + format::kHeaderIndexes + k * format::kIndexEntrySize + format::kIndexEntryTabOffset; }

// Two tables as the program has them: DVD (ID, TITLE, NOTES; indexes ID and TITLE) with 30 records
// and CUSTOM (ID, VALUE; index ID) with 5.
class OwnershipTest : public ::testing::Test {
protected:
    // Builds the two tables through a Database on a plain file and fills them. It then notes where
    // each header lies and what it decodes to, so that each misdirection can patch one field in
    // place.
    void SetUp() override
    {
        path = folder.file("w.swl");
        testing::createPlainDatabase(path);
        Database db("ownership");
        db.setFileName(path);
        ASSERT_TRUE(db.createTable("DVD", {{"ID", FieldType::AutoInc}, {"TITLE", FieldType::String, 40}, {"NOTES", FieldType::Memo}}));
        ASSERT_TRUE(db.createIndex("DVD", "TITLE", {"TITLE"}, 0));
        ASSERT_TRUE(db.createTable("CUSTOM", {{"ID", FieldType::AutoInc}, {"VALUE", FieldType::Integer}}));
        auto dvd = db.tableStorage("DVD");
        dvd->open();
        // Titles run (i * 7) % 30, so they are appended out of title order. Memo lengths are i *
        // 10, so record 0 has an empty memo.
        for (int i = 0; i < 30; ++i)
            dvd->appendRecord({Value::integer(0, FieldType::AutoInc), Value::text(testing::numbered("T", (i * 7) % 30)),
                               Value::blob(std::string(static_cast<std::size_t>(i) * 10, 'n'), FieldType::Memo)});
        dvd->close();
        auto custom = db.tableStorage("CUSTOM");
        custom->open();
        for (int i = 0; i < 5; ++i)
            custom->appendRecord({Value::integer(0, FieldType::AutoInc), Value::integer(i)});
        custom->close();
        DBFileIO& io = db.fileIO();
        // Slot 0 is taken as DVD and slot 1 as CUSTOM, the order in which the tables were created.
        for (int t = 0; t < 2; ++t)
            places[t] = {io.directory().headerOffsets[static_cast<std::size_t>(t)], io.readTableHeader(t)};
    }

    testing::ScratchFolder folder;
    std::string path;
    TablePlace places[2];   // DVD, CUSTOM
};

struct Misdirection {
    const char* label;
    const char* table;   // the table whose structure is pointed elsewhere
    std::function<void(const std::string& path, const TablePlace& dvd, const TablePlace& custom)> apply;
};

// Each entry points one tab of a table at a structure the table does not own: another table's
// header, its own record tab, or the tab of a sibling index.
const Misdirection kMisdirections[] = {
    {"index tab at another table's header", "CUSTOM",
     [](const std::string& p, const TablePlace& dvd, const TablePlace& custom) { patchInt(p, indexTabField(custom, 0), dvd.header); }},
    {"index tab at its own record tab", "CUSTOM",
     [](const std::string& p, const TablePlace&, const TablePlace& custom) {
         patchInt(p, indexTabField(custom, 0), custom.decoded.recordTabOffset);
     }},
    {"record tab at another table's header", "CUSTOM",
     [](const std::string& p, const TablePlace& dvd, const TablePlace& custom) { patchInt(p, recordTabField(custom), dvd.header); }},
    {"two indexes share one tab", "DVD",
     [](const std::string& p, const TablePlace& dvd, const TablePlace&) {
         // DVD's second index entry is given the tab offset of its first, so two indexes claim one
         // tab.
         patchInt(p, indexTabField(dvd, 1), dvd.decoded.indexes[0].tabOffset);
     }},
};

// Each way the program or a tool opens a table: a read-write connection's table storage, a cursor,
// a read-only connection.
struct Opener {
    const char* label;
    std::function<void(const std::string& path, const std::string& table)> open;
};

// Each opener makes its own Database named "opener", which lasts only for the call. The cursor
// opener calls no connect; it names that database and the table, and then opens.
const Opener kOpeners[] = {
    {"table storage",
     [](const std::string& p, const std::string& table) {
         Database db("opener");
         db.setFileName(p);
         db.connect();
         db.tableStorage(table)->open();
     }},
    {"cursor",
     [](const std::string& p, const std::string& table) {
         Database db("opener");
         db.setFileName(p);
         Table cursor;
         cursor.setDatabaseName("opener");
         cursor.setTableName(table);
         cursor.open();
     }},
    {"read-only connection",
     [](const std::string& p, const std::string& table) {
         Database db("opener");
         db.setFileName(p);
         db.setReadOnly(true);
         db.connect();
         db.tableStorage(table)->open();
     }},
};

TEST_F(OwnershipTest, TabsLeadingIntoOtherStructuresAreDamageAndLoadingWritesNothing)
{
    // The pristine bytes are read once. Before each misdirection, the whole file is rewritten from
    // them with truncation, so the patches never pile up on one another.
    const std::string pristine = fileBytes(path);
    for (const Misdirection& m : kMisdirections) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(pristine.data(), static_cast<std::streamsize>(pristine.size()));
        }
        m.apply(path, places[0], places[1]);
        const std::string damaged = fileBytes(path);
        // Every opener meets the same damaged file. Comparing the bytes after each opener shows
        // whether it wrote; a writing opener would also change what the later openers see.
        for (const Opener& o : kOpeners) {
            SCOPED_TRACE(std::string(m.label) + ", " + o.label);
            EXPECT_EQ(errorOf([&] { o.open(path, m.table); }), "Database file '" + path + "' is damaged");
            EXPECT_TRUE(fileBytes(path) == damaged) << "the file was written";
        }
    }
}

// A read-only connection opens the file read-only: nothing can reach it.
TEST_F(OwnershipTest, ReadOnlyConnectionRefusesWrites)
{
    const std::string before = fileBytes(path);
    Database db("reader");
    db.setFileName(path);
    db.setReadOnly(true);
    db.connect();
    auto dvd = db.tableStorage("DVD");
    dvd->open();
    // Reading still works on a read-only connection: order list 0 holds all 30 records.
    EXPECT_EQ(dvd->orderList(0).count(), 30);
    EXPECT_EQ(errorOf([&] { dvd->appendRecord({Value::integer(0, FieldType::AutoInc)}); }),
              "Database file '" + path + "' is read-only");
    // Compaction on a read-only connection reports failure by returning false, not by throwing.
    EXPECT_FALSE(db.compact());
    dvd->close();
    EXPECT_TRUE(fileBytes(path) == before);
}

// --- Blob sizes ------------------------------------------------------------------------------------

struct BlobDamage {
    const char* label;
    // (stored header, file length) -> new header
    std::function<BlobHeader(const BlobHeader&, std::int64_t)> apply;
};

// Each damage builds a new blob header from the stored one and the file length. Some damages set
// sizes near the int32 maximum, so they are far beyond the 100 stored bytes and the file.
const BlobDamage kBlobDamages[] = {
    {"negative size", [](const BlobHeader& h, std::int64_t) { return BlobHeader{h.offset, -5, h.areaSize}; }},
    {"size past the end of the file, area as large",
     [](const BlobHeader& h, std::int64_t) { return BlobHeader{h.offset, 0x7FFF0000, 0x7FFF0040}; }},
    {"size of a flipped high byte", [](const BlobHeader& h, std::int64_t) { return BlobHeader{h.offset, h.storedSize | 0x6E000000, 0x7FFFFFC0}; }},
    {"size larger than its area", [](const BlobHeader& h, std::int64_t) { return BlobHeader{h.offset, h.areaSize + 1, h.areaSize}; }},
    {"area past the end of the file", [](const BlobHeader& h, std::int64_t length) {
         // The area starts 100 bytes past the end of the file, while the size and area size stay
         // as stored.
         return BlobHeader{static_cast<std::int32_t>(length + 100), h.storedSize, h.areaSize};
     }},
};

// ru_maxrss is the process's peak resident size, in kilobytes on Linux. Being a peak, it never
// falls, so only growth between two readings shows.
long peakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(BlobSizeTest, ADamagedSizeIsReportedBeforeAnyRoomIsMadeForIt)
{
    for (const BlobDamage& d : kBlobDamages) {
        SCOPED_TRACE(d.label);
        testing::TestDatabase db;
        db.addTable("T", {testing::field("ID", FieldType::Integer), testing::field("NOTES", FieldType::Memo)});
        std::int64_t headerAt = 0;
        {
            TableStorage t(*db.io, "T");
            t.open();
            t.appendRecord({Value::integer(1), Value::blob(std::string(100, 'a'), FieldType::Memo)});
            t.appendRecord({Value::integer(2), Value::blob(std::string(100, 'b'), FieldType::Memo)});
            // The blob header lies inside the record: the offset of the first record in order list
            // 0, plus the offset of field 1 within a record.
            headerAt = t.orderList(0)[0].offset + t.fieldOffset(1);
        }
        std::vector<std::uint8_t> bytes = db.bytes();
        const BlobHeader stored = BlobHeader::decode(bytes.data() + headerAt);
        ASSERT_EQ(stored.storedSize, 100);
        // The damage is made on a copy of the bytes. setBytes drops the file-access object and
        // stores the copy, and open() reconnects to it.
        d.apply(stored, static_cast<std::int64_t>(bytes.size())).encode(bytes.data() + headerAt);
        db.setBytes(bytes);
        db.open();

        TableStorage t(*db.io, "T");
        t.open();
        const long before = peakKilobytes();
        EXPECT_EQ(errorOf([&] { t.readField(0, 1); }), "Database file '" + db.name() + "' is damaged");
        // 64 * 1024 kilobytes is 64 MiB. Making room for a damaged size near 2 GiB would raise the
        // peak past this, even if the room were freed again.
        EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "room was made for the damaged size";
        // The second record's blob header was not touched, so it must still read in full.
        EXPECT_EQ(t.readField(1, 1).bytes(), std::string(100, 'b')) << "the sound record still reads";
    }
}

} // namespace
} // namespace tome
