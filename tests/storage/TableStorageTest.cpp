// Table storage: records, blobs, auto-increment, indexes and their chains, as they land in the file.
#include "TableTestSupport.h"

#include "storage/BlobHeader.h"
#include "storage/TableStorage.h"
#include "storage/ValueDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>

#include <unistd.h>

namespace tome::testing {
namespace {

// Index option bits from the file format; they combine with |, as the IndexOrderCase values do,
// and are passed as the last argument of index().
constexpr std::uint8_t kPrimary = format::kIndexPrimary;
constexpr std::uint8_t kUnique = format::kIndexUnique;
constexpr std::uint8_t kDescending = format::kIndexDescending;
constexpr std::uint8_t kCaseInsensitive = format::kIndexCaseInsensitive;

// A table like the program's: auto-increment key, a title, a number, a memo.
struct DvdTable : ::testing::Test {
    // Holds the file image, its connection (io) and the raw medium whose write counter and fault
    // switches the tests read and set.
    TestDatabase db;
    // Kept in a unique_ptr so that reopen() and the orphaned-blob test can destroy the storage
    // while buffers read from it live on.
    std::unique_ptr<TableStorage> table;

    void SetUp() override
    {
        // Lists of this table, as the tests use them: list 0 is record order, list 1 follows
        // DVD_ID and list 2 follows TitleIndex, so titles(2) comes out alphabetical.
        db.addTable("DVD",
                    {field("DVD_ID", FieldType::AutoInc), field("TITLE", FieldType::String, 20), field("YEAR", FieldType::Integer),
                     field("NOTES", FieldType::Memo)},
                    {index("DVD_ID", {0}, kPrimary), index("TitleIndex", {1}, kCaseInsensitive)});
        openTable();
    }
    void openTable()
    {
        // Opens the table as "dvd" although it was added as "DVD", so the tests rely on the name
        // lookup ignoring case.
        table = std::make_unique<TableStorage>(*db.io, "dvd");
        table->open();
    }
    // Drops everything and reads the table again through a new connection.
    void reopen()
    {
        // The storage refers to *db.io, so it is destroyed before db.open() replaces that
        // connection; the order of these two calls matters.
        table.reset();
        db.open();
        openTable();
    }
    // One Value per field in field order; an id of 0 asks for the next auto-increment value, and
    // the returned autoIncValue is the key actually stored.
    TableStorage::Appended add(std::int64_t id, const std::string& title, std::int64_t year = 2000, const std::string& notes = "")
    {
        return table->appendRecord({Value::integer(id, FieldType::AutoInc), Value::text(title), Value::integer(year),
                                    Value::blob(notes, FieldType::Memo)});
    }
    // Reads by position within an order list, not by record number; position 0 of list 2 is the
    // alphabetically first title.
    FieldBuffers row(int list, int position)
    {
        FieldBuffers b;
        table->readRecord(b, list, position);
        return b;
    }
    std::vector<std::string> titles(int list)
    {
        std::vector<std::string> out;
        // Walks every position of the list and keeps field 1, so the result shows the list's order
        // as titles.
        for (int p = 0; p < table->orderList(list).count(); ++p)
            out.push_back(row(list, p)[1].value().bytes());
        return out;
    }
    // Reads a blob header straight from the file bytes rather than through the storage, so the
    // test sees exactly what was written.
    BlobHeader blobHeader(std::int32_t recordNumber, int field)
    {
        const auto bytes = db.bytes();
        // Record offset comes from the record's slot in list 0, found through positionOf, plus the
        // field's offset within the record; for field 3 that is the record offset plus 29.
        const std::int64_t at = std::int64_t(table->orderList(0)[table->positionOf(0, recordNumber)].offset) + table->fieldOffset(field);
        return BlobHeader::decode(bytes.data() + at);
    }
};

TEST_F(DvdTable, OpenLoadsDefinitionsAndMissingTableIsReported)
{
    EXPECT_EQ(table->fieldCount(), 4);
    // Per field: 4 for the AutoInc key, 21 for a 20-character String, 4 for the Integer and 20 for
    // the memo's in-record part, 49 bytes in all.
    EXPECT_EQ(table->recordSize(), 4 + 21 + 4 + 20);
    // 4 + 21 + 4: the memo starts after the three fields before it.
    EXPECT_EQ(table->fieldOffset(3), 29);
    EXPECT_EQ(table->autoIncField(), 0);
    // Two indexes give three lists, because list 0 (record order) comes on top of one list per
    // index.
    EXPECT_EQ(table->listCount(), 3);
    // Asked with 1, keyFields gives the key of TitleIndex, which is field 1.
    EXPECT_EQ(table->keyFields(1), std::vector<int>{1});

    // The error must name the table and leave the object closed, so a failed open cannot be used
    // by accident.
    TableStorage missing(*db.io, "LOAN");
    try {
        missing.open();
        FAIL() << "opened a missing table";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Table 'LOAN' not found");
    }
    EXPECT_FALSE(missing.isOpen());
}

TEST_F(DvdTable, OpenCountLoadsOnceAndDropsOnLastClose)
{
    // A second open only counts up: definitions stay loaded and are not read again.
    table->open();
    EXPECT_EQ(table->openCount(), 2);
    table->close();
    EXPECT_TRUE(table->isOpen());
    EXPECT_EQ(table->fieldCount(), 4);
    // Only the close matching the first open unloads the table; after that, writes throw instead
    // of touching the file.
    table->close();
    EXPECT_FALSE(table->isOpen());
    EXPECT_THROW(table->appendRecord({}), Error);
}

TEST_F(DvdTable, AutoIncrementTakesCounterOrRaisesIt)
{
    // The counter starts at 0, so a key of 0 takes counter + 1 = 1 and the counter becomes 1.
    EXPECT_EQ(add(0, "a").autoIncValue, 1);
    EXPECT_EQ(table->autoIncCounter(), 1);
    // A key above the counter is stored as given and raises the counter to it.
    EXPECT_EQ(add(10, "b").autoIncValue, 10);
    EXPECT_EQ(table->autoIncCounter(), 10);
    EXPECT_EQ(add(0, "c").autoIncValue, 11);
    // A key below the counter (5 < 10) is stored as given and leaves the counter at 11.
    EXPECT_EQ(add(5, "d").autoIncValue, 5);
    EXPECT_EQ(table->autoIncCounter(), 11);

    // An update with 0 keeps the stored value; a larger value raises the counter.
    FieldBuffers b{Value::integer(0, FieldType::AutoInc), FieldBuffer::inactive(), FieldBuffer::inactive(), FieldBuffer::inactive()};
    // Only field 0 is active; a 0 there keeps record 0's stored key of 1 and takes no new counter
    // value.
    table->updateRecord(b, 0);
    EXPECT_EQ(table->readField(0, 0).asInteger(), 1);
    b[0].setValue(Value::integer(40, FieldType::AutoInc));
    table->updateRecord(b, 0);
    EXPECT_EQ(table->autoIncCounter(), 40);

    // The counter is read back from the file, so 40 must have been written there and not only kept
    // in memory.
    reopen();
    EXPECT_EQ(table->autoIncCounter(), 40);
    std::vector<std::int64_t> ids;
    // List 1 is ID order: the records hold 40, 10, 11 and 5, so positions 0 to 3 give 5, 10, 11,
    // 40.
    for (int p = 0; p < 4; ++p)
        ids.push_back(row(1, p)[0].value().asInteger());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{5, 10, 11, 40}));
    EXPECT_EQ(add(0, "e").autoIncValue, 41);
}

TEST_F(DvdTable, TextIsCutToDeclaredSizeAndValuesReadBackTyped)
{
    // The title is 43 characters and the field holds 20, so only the first 20 bytes, ending in a
    // space, are stored.
    add(0, "A title much longer than twenty characters", 1999, "notes");
    const FieldBuffers b = row(0, 0);
    EXPECT_EQ(b[1].value().bytes(), "A title much longer ");
    EXPECT_EQ(b[1].value().type(), FieldType::String);
    EXPECT_EQ(b[2].value().asInteger(), 1999);
    EXPECT_EQ(b[3].value().bytes(), "notes");
    // Memo values read back as Memo, not as plain String, so their field type survives the round
    // trip.
    EXPECT_EQ(b[3].value().type(), FieldType::Memo);
}

TEST_F(DvdTable, BlobAreasFollowTheSixtyFourByteRule)
{
    add(0, "empty");
    add(0, "hundred", 1, std::string(100, 'x'));
    // Even an empty memo gets an area of 64 bytes.
    EXPECT_EQ(blobHeader(0, 3).storedSize, 0);
    EXPECT_EQ(blobHeader(0, 3).areaSize, 64);
    const BlobHeader first = blobHeader(1, 3);
    EXPECT_EQ(first.storedSize, 100);
    // Areas are whole multiples of 64 holding the data plus one zero byte: 100 + 1 = 101 rounds up
    // to 128.
    EXPECT_EQ(first.areaSize, 128);
    // The area of a new record's blob is placed right after that record's body.
    EXPECT_EQ(first.offset, table->orderList(0)[1].offset + table->recordSize());

    FieldBuffers b{FieldBuffer::inactive(), FieldBuffer::inactive(), FieldBuffer::inactive(), Value::blob(std::string(120, 'y'), FieldType::Memo)};
    table->updateRecord(b, 1);
    // 120 + 1 = 121 still fits in 128, so the blob is rewritten in its old area.
    EXPECT_EQ(blobHeader(1, 3).offset, first.offset);
    EXPECT_EQ(blobHeader(1, 3).storedSize, 120);
    EXPECT_EQ(blobHeader(1, 3).areaSize, 128);

    // 128 bytes do not fit an area of 128 (one zero byte is always needed): a new area of 192 at the end.
    add(0, "after");   // the old area no longer ends the file
    // The file length before the update is where the new area must begin.
    const std::int64_t end = static_cast<std::int64_t>(db.bytes().size());
    b[3].setValue(Value::blob(std::string(128, 'z'), FieldType::Memo));
    table->updateRecord(b, 1);
    EXPECT_EQ(blobHeader(1, 3).offset, end);
    // 128 + 1 = 129 rounds up to 192; the file grows by exactly that area.
    EXPECT_EQ(blobHeader(1, 3).areaSize, 192);
    EXPECT_EQ(db.bytes().size(), static_cast<std::size_t>(end + 192));
    reopen();
    // Reads through a fresh connection, so the record's blob header must point at the new area on
    // disk.
    EXPECT_EQ(row(0, 1)[3].value().bytes(), std::string(128, 'z'));
}

TEST_F(DvdTable, BlobAreaThatEndsTheFileGrowsInPlace)
{
    // A one-field table whose memo sits at record offset 0, so the blob header's int32 fields can
    // be read at known places.
    TestDatabase plain;
    plain.addTable("T", {field("MEMO", FieldType::Memo)});
    TableStorage t(*plain.io, "T");
    t.open();
    t.appendRecord({Value::blob("short", FieldType::Memo)});
    const auto before = plain.bytes();
    // The first int32 of the in-record blob header is the offset of the blob's area.
    const std::int32_t blobOffset = readInt32(before, t.orderList(0)[0].offset);
    t.updateRecord({Value::blob(std::string(300, 'q'), FieldType::Memo)}, 0);
    const auto after = plain.bytes();
    EXPECT_EQ(readInt32(after, t.orderList(0)[0].offset), blobOffset);
    // The int32 at 8 is the area size: 300 + 1 = 301 rounds up to 5 × 64 = 320, and since the area
    // ended the file it grows where it is.
    EXPECT_EQ(readInt32(after, t.orderList(0)[0].offset + 8), 320);
    // The file now ends exactly at the end of the grown area, so nothing was moved or left behind.
    EXPECT_EQ(after.size(), static_cast<std::size_t>(blobOffset) + 320);
}

TEST_F(DvdTable, BlobsLoadLazilyAndUnchangedBlobsAreNotRewritten)
{
    add(0, "a", 1, "first memo");
    FieldBuffers b = row(0, 0);
    ASSERT_TRUE(b[3].blob());
    // readRecord gives a handle to the blob; the bytes are read only when value() is first called.
    EXPECT_FALSE(b[3].blob()->loaded());
    EXPECT_EQ(b[3].value().bytes(), "first memo");
    EXPECT_TRUE(b[3].blob()->loaded());

    // Rewriting the record with its own blob writes only the changed slot.
    const int writesBefore = db.medium->writes;
    const auto sizeBefore = db.bytes().size();
    b[2].setValue(Value::integer(2));
    table->updateRecord(b, 0);
    // One write only, the record body; the blob, unchanged since it was read from this very
    // record, is skipped.
    EXPECT_EQ(db.medium->writes, writesBefore + 1);
    EXPECT_EQ(db.bytes().size(), sizeBefore);
    EXPECT_EQ(row(0, 0)[3].value().bytes(), "first memo");

    // A blob read from another record is written.
    add(0, "b", 1, "second");
    FieldBuffers other = row(0, 1);
    // A buffer holding record 1's blob is written to record 0; coming from another record, it must
    // be copied.
    FieldBuffers target{FieldBuffer::inactive(), FieldBuffer::inactive(), FieldBuffer::inactive(), other[3]};
    table->updateRecord(target, 0);
    EXPECT_EQ(table->readField(0, 3).bytes(), "second");

    // A blob read before its record's blob changed is not mistaken for the current one.
    FieldBuffers stale = row(0, 0);
    EXPECT_EQ(stale[3].value().bytes(), "second");
    table->updateRecord({FieldBuffer::inactive(), FieldBuffer::inactive(), FieldBuffer::inactive(), Value::blob("third", FieldType::Memo)}, 0);
    // Writing back the older buffer must restore "second": a blob read before its record's blob
    // changed does not count as unchanged.
    table->updateRecord({FieldBuffer::inactive(), FieldBuffer::inactive(), FieldBuffer::inactive(), stale[3]}, 0);
    EXPECT_EQ(table->readField(0, 3).bytes(), "second");

    // After the table was loaded again an unloaded blob refuses to read stale offsets.
    FieldBuffers unloaded = row(0, 0);
    // reload() reads the table again, so the unloaded handle's offsets no longer count and loading
    // it throws.
    table->reload();
    EXPECT_THROW(unloaded[3].value(), Error);
}

// Buffers are reused from record to record (as a cursor does): each read gives that record's blob,
// loaded or not before; only a blob still unchanged from its own record is skipped when written.
// A blob read before its table was dropped, renamed and closed, or destroyed refuses to load, naming
// the table.
TEST_F(DvdTable, ReusedBuffersGiveEachRecordsBlobAndStaleBlobsRefuseToLoad)
{
    for (int i = 0; i < 4; ++i)
        add(0, "t" + std::to_string(i), 2000, "memo " + std::to_string(i));
    FieldBuffers b;
    for (int round = 0; round < 2; ++round) {
        for (int p = 0; p < 4; ++p) {
            table->readRecord(b, 0, p);
            // Each round loads every other blob, the other half in the second round, so each
            // buffer is reused both after a loaded and after an unloaded blob.
            if ((p + round) % 2 == 0) {
                EXPECT_EQ(b[3].value().bytes(), "memo " + std::to_string(p));
            }
        }
    }
    // b holds record 3's blob, unloaded: writing it back to record 3 rewrites nothing of it, to
    // record 0 it copies it.
    const auto sizeBefore = db.bytes().size();
    // Written back to record 3, the record it came from, its blob leaves the file size as it was.
    table->updateRecord({FieldBuffer::inactive(), FieldBuffer::inactive(), FieldBuffer::inactive(), b[3]}, 3);
    EXPECT_EQ(db.bytes().size(), sizeBefore);
    // Written to record 0 the same blob is copied, and the buffer still yields "memo 3"
    // afterwards.
    table->updateRecord({FieldBuffer::inactive(), FieldBuffer::inactive(), FieldBuffer::inactive(), b[3]}, 0);
    EXPECT_EQ(table->readField(0, 3).bytes(), "memo 3");
    EXPECT_EQ(b[3].value().bytes(), "memo 3");

    FieldBuffers renamed = row(0, 1);
    // A copy of the buffers shares the fate of the original: both must refuse once the table is
    // closed.
    FieldBuffers copy = renamed;
    table->rename("DVD_OLD");
    table->close();
    for (const FieldBuffers* stale : {&renamed, &copy}) {
        try {
            (*stale)[3].value();
            FAIL() << "a blob of a closed table loaded";
        } catch (const Error& e) {
            // The message names the table as it was called when it was closed, DVD_OLD, not the
            // name the blob was read under.
            EXPECT_STREQ(e.what(), "Blob data of table 'DVD_OLD' is no longer available");
        }
    }

    // Renamed back and opened again so a fresh buffer can be read for the destroyed-table case.
    table->rename("dvd");
    table->open();
    FieldBuffers orphan = row(0, 2);
    // Destroying the storage, not just closing it, must also leave its blobs refusing to load.
    table.reset();
    try {
        orphan[3].value();
        FAIL() << "a blob of a destroyed table loaded";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Blob data of table 'dvd' is no longer available");
    }
}

TEST_F(DvdTable, ReadsAfterInPlaceRewritesSeeTheNewBytes)
{
    // Record i holds year 1990 + i and a memo of i × 10 bytes, so each record's expected values
    // follow from its position.
    for (int i = 0; i < 30; ++i)
        add(0, std::to_string(i), 1990 + i, std::string(static_cast<std::size_t>(i) * 10, 'a'));
    for (int round = 0; round < 3; ++round) {
        // Positions 0, 7, 14, 21 and 28; each round adds 100 to the year, so position 7 holds 2097
        // after round 0.
        for (int p = 0; p < 30; p += 7) {
            // Checks the value written in the round before, so a cached copy of the record that
            // missed the rewrite would fail here.
            EXPECT_EQ(row(0, p)[2].value().asInteger(), 1990 + p + round * 100);   // cached from here on
            table->updateRecord({FieldBuffer::inactive(), FieldBuffer::inactive(), Value::integer(1990 + p + (round + 1) * 100),
                                 Value::blob(std::string(static_cast<std::size_t>(p) * 10, static_cast<char>('b' + round)), FieldType::Memo)},
                                p);
            EXPECT_EQ(table->readField(p, 2).asInteger(), 1990 + p + (round + 1) * 100);
            // The memo keeps its length but gets a new letter each round ('b', 'c', 'd'), so only
            // a blob actually read again matches.
            EXPECT_EQ(row(0, p)[3].value().bytes(), std::string(static_cast<std::size_t>(p) * 10, static_cast<char>('b' + round)));
        }
    }
    // A failed rewrite leaves the old bytes readable.
    db.medium->failWriteFromNow(1);
    EXPECT_THROW(table->updateRecord({FieldBuffer::inactive(), FieldBuffer::inactive(), Value::integer(5)}, 0), Error);
    db.medium->healthy();
    // Position 0 ends the loop at 1990 + 3 × 100; the failed update to 5 must leave that value in
    // place.
    EXPECT_EQ(row(0, 0)[2].value().asInteger(), 1990 + 300);
}

TEST_F(DvdTable, DeletedRecordsStayOutAfterReload)
{
    const std::vector<std::string> names{"j", "c", "h", "a", "f", "e", "b", "i", "d", "g"};
    for (const auto& n : names)
        add(0, n);
    // Deletes by position in list 0; before any deletion that position is record 5, "e".
    table->deleteRecord(5);   // record 5: "e"
    EXPECT_EQ(table->orderList(0).count(), 9);
    // Snapshot of every order list, compared after reopening to prove the lists were stored as
    // they were held in memory.
    const auto lists = allLists(*table);
    EXPECT_EQ(titles(2), (std::vector<std::string>{"a", "b", "c", "d", "f", "g", "h", "i", "j"}));
    reopen();
    EXPECT_EQ(allLists(*table), lists);
    // The record tab keeps all 10 slots, the deleted one included, after reloading.
    EXPECT_EQ(table->recordTabCount(), 10);
    // No list may bring record 5 back when it is rebuilt from the file.
    for (int l = 0; l < table->listCount(); ++l) {
        const auto numbers = recordNumbers(*table, l);
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 5), 0) << "list " << l;
    }
}

TEST_F(DvdTable, NotificationsReportEveryListChange)
{
    std::vector<std::tuple<int, int, int>> seen;
    // Each call gives (list, from, to); -1 stands for "not in the list", before an insert or after
    // a removal.
    auto notify = [&](int list, int from, int to) { seen.emplace_back(list, from, to); };
    table->appendRecord({Value::integer(0, FieldType::AutoInc), Value::text("m")}, false, notify);
    table->appendRecord({Value::integer(0, FieldType::AutoInc), Value::text("b")}, false, notify);
    // "b" goes to position 1 of the record and ID lists but to 0 of the title list, since "b"
    // sorts before "m".
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int>>{{0, -1, 0}, {1, -1, 0}, {2, -1, 0}, {0, -1, 1}, {1, -1, 1}, {2, -1, 0}}));
    seen.clear();
    table->updateRecord({FieldBuffer::inactive(), Value::text("z")}, 1, notify);
    // A new title moves the record only in the title list, from 0 to 1 after "m"; its ID key is
    // unchanged, so lists 0 and 1 are not reported.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int>>{{2, 0, 1}}));
    seen.clear();
    table->deleteRecord(0, false, notify);
    // Record 0, "m", is first in every list, so each list reports a removal from position 0.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int>>{{0, 0, -1}, {1, 0, -1}, {2, 0, -1}}));
}

TEST_F(DvdTable, UniqueViolationLeavesFileByteIdentical)
{
    add(0, "a");
    add(0, "b");
    const auto before = db.bytes();
    try {
        // Key 2 is already held by the second record, so the append must fail before anything is
        // written.
        add(2, "c");
        FAIL() << "duplicate key accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid unique field value '2'");
    }
    // An update onto another record's key fails; onto its own key it is accepted.
    EXPECT_THROW(table->updateRecord({Value::integer(1, FieldType::AutoInc)}, 1), Error);
    // Neither the failed append nor the failed update leaves a byte changed in the file.
    EXPECT_EQ(db.bytes(), before);
    // The rejected key 2 did not touch the counter, which stays at 2.
    EXPECT_EQ(table->autoIncCounter(), 2);
    // Record 1 keeps its own key 2, so the unique check passes and the new title "B" is written.
    table->updateRecord({Value::integer(2, FieldType::AutoInc), Value::text("B")}, 1);
    EXPECT_EQ(titles(1), (std::vector<std::string>{"a", "B"}));
}

TEST(TableStorageIndexes, TwoFieldUniqueKeyMessageNamesBothValues)
{
    TestDatabase db;
    db.addTable("T", {field("NAME", FieldType::String, 10), field("N", FieldType::Integer), field("FLAG", FieldType::Boolean)},
                {index("K", {0, 1, 2}, kUnique)});
    TableStorage t(*db.io, "T");
    t.open();
    t.appendRecord({Value::text("x"), Value::integer(1), Value::boolean(true)});
    t.appendRecord({Value::text("x"), Value::integer(2), Value::boolean(true)});
    const auto before = db.bytes();
    try {
        // All three key fields equal the first record's, so the append is a duplicate of the whole
        // key.
        t.appendRecord({Value::text("x"), Value::integer(1), Value::boolean(true)});
        FAIL();
    } catch (const Error& e) {
        // Key values are joined with commas; a boolean shows as True.
        EXPECT_STREQ(e.what(), "Invalid unique field value 'x,1,True'");
    }
    EXPECT_EQ(db.bytes(), before);
}

TEST(TableStorageIndexes, UniqueMessageShowsValuesInTheRegionalFormats)
{
    Locale german;
    // Day, month, year order with '.' and a decimal comma; times keep the same form in both
    // locales.
    german.dateOrder = DateOrder::DayMonthYear;
    german.dateSeparator = '.';
    german.decimalSeparator = ',';
    const std::vector<std::pair<Locale, std::string>> cases{
        {Locale{}, "Invalid unique field value '3/5/2024,1:02:03 PM,3/5/2024,3/5/2024 9:00:00 AM,2.5,False'"},
        {german, "Invalid unique field value '5.3.2024,1:02:03 PM,5.3.2024,5.3.2024 9:00:00 AM,2,5,False'"}};
    for (const auto& [locale, message] : cases) {
        TestDatabase db;
        db.addTable("T",
                    {field("D", FieldType::Date), field("T", FieldType::Time), field("DT", FieldType::DateTime), field("DT2", FieldType::DateTime),
                     field("F", FieldType::Float), field("B", FieldType::Boolean)},
                    {index("K", {0, 1, 2, 3, 4, 5}, kUnique)});
        TableStorage t(*db.io, "T");
        t.open();
        t.setLocale(locale);
        // dayNumberFromDate converts 2024-03-05 into a day number; times are in milliseconds, so a
        // whole day is the day number times kMillisecondsPerDay.
        const std::int32_t day = dayNumberFromDate(2024, 3, 5);
        const double stamp = double(day) * kMillisecondsPerDay;
        // 13 × 3600 + 2 × 60 + 3 = 46923 seconds, that is 1:02:03 PM; DT2 is the same day at
        // 9:00:00 AM.
        const FieldBuffers row{Value::date(day), Value::time((13 * 3600 + 2 * 60 + 3) * 1000), Value::dateTime(stamp),
                               Value::dateTime(stamp + 9 * 3600 * 1000), Value::real(2.5), Value::boolean(false)};
        t.appendRecord(row);
        try {
            // The same row twice matches on all six key fields, so the second append must fail
            // with the full key in the message.
            t.appendRecord(row);
            FAIL() << "duplicate accepted";
        } catch (const Error& e) {
            // The float 2.5 shows as "2,5" under the German locale, so the message itself contains
            // a comma that is not a separator.
            EXPECT_EQ(e.what(), message);
        }
    }
}

struct IndexOrderCase {
    std::uint8_t options;
    std::vector<std::string> expected;   // order of the appended texts
    bool duplicateRejected;              // appending "ABC" after "abc" fails with tiUnique
};

// Each case builds its own one-field table with one index whose options come from the case.
class TableStorageIndexOrder : public ::testing::TestWithParam<IndexOrderCase> {};

TEST_P(TableStorageIndexOrder, OrdersAndCompares)
{
    const IndexOrderCase& c = GetParam();
    TestDatabase db;
    db.addTable("T", {field("S", FieldType::String, 10)}, {index("S", {0}, c.options)});
    TableStorage t(*db.io, "T");
    t.open();
    // The index list is 1 because list 0 is record order; "ABC" is appended last to test the
    // unique check against "abc".
    for (const char* s : {"pear", "Apple", "banana", "abc"})
        t.appendRecord({Value::text(s)});
    bool rejected = false;
    try {
        // A case-sensitive unique index accepts "ABC" next to "abc"; a case-insensitive one
        // rejects it and keeps the list without it.
        t.appendRecord({Value::text("ABC")});
    } catch (const Error& e) {
        rejected = true;
        EXPECT_STREQ(e.what(), "Invalid unique field value 'ABC'");
    }
    EXPECT_EQ(rejected, c.duplicateRejected);
    auto texts = [&] {
        std::vector<std::string> out;
        for (const OrderItem& item : t.orderList(1).items())
            out.push_back(t.readField(item.recordNumber, 0).bytes());
        return out;
    };
    EXPECT_EQ(texts(), c.expected);
    // Closed first so the storage is gone before db.open() replaces the connection it refers to.
    t.close();
    db.open();
    TableStorage again(*db.io, "T");
    again.open();
    std::vector<std::string> reread;
    // The order read back after reopening must match the one held in memory before closing.
    for (const OrderItem& item : again.orderList(1).items())
        reread.push_back(again.readField(item.recordNumber, 0).bytes());
    EXPECT_EQ(reread, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Options, TableStorageIndexOrder,
    ::testing::Values(IndexOrderCase{kUnique, {"abc", "ABC", "Apple", "banana", "pear"}, false},
                      IndexOrderCase{kUnique | kCaseInsensitive, {"abc", "Apple", "banana", "pear"}, true},
                      IndexOrderCase{kUnique | kDescending, {"pear", "banana", "Apple", "ABC", "abc"}, false},
                      IndexOrderCase{kDescending | kCaseInsensitive, {"pear", "banana", "Apple", "abc", "ABC"}, false}));

TEST(TableStorageIndexes, DescendingNumbersPutLargestFirst)
{
    TestDatabase db;
    db.addTable("T", {field("N", FieldType::Integer)}, {index("N", {0}, kDescending)});
    TableStorage t(*db.io, "T");
    t.open();
    // A negative number is among the values, so the descending order must compare signed values:
    // -3 ends up last.
    for (int n : {5, -3, 12, 0, 7})
        t.appendRecord({Value::integer(n)});
    std::vector<std::int64_t> order;
    for (const OrderItem& item : t.orderList(1).items())
        order.push_back(t.readField(item.recordNumber, 0).asInteger());
    EXPECT_EQ(order, (std::vector<std::int64_t>{12, 7, 5, 0, -3}));
}

TEST(TableStorageIndexes, SearchKeyReportsPositionAndLastComparison)
{
    TestDatabase db;
    db.addTable("T", {field("N", FieldType::Integer), field("M", FieldType::Integer)}, {index("NM", {0, 1})});
    TableStorage t(*db.io, "T");
    t.open();
    // The arguments are the key values, the list, 0, and then optionally how many key fields to
    // compare and whether partial text keys count.
    auto r = t.searchKey({Value::integer(1)}, 1, 0);
    // On an empty table the search gives -2 and an insertion position of 0.
    EXPECT_EQ(r.result, -2);
    EXPECT_EQ(r.insertionPosition(), 0);
    for (int n : {10, 20, 30})
        t.appendRecord({Value::integer(n), Value::integer(n)});
    r = t.searchKey({Value::integer(20), Value::integer(20)}, 1, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.position, 1);
    // 25 lies between 20 and 30, so there is no match and the insertion position is 2.
    r = t.searchKey({Value::integer(25), Value::integer(0)}, 1, 0);
    EXPECT_NE(r.result, 0);
    EXPECT_EQ(r.insertionPosition(), 2);
    // One key field only.
    r = t.searchKey({Value::integer(30), Value::integer(99)}, 1, 0, 1);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.position, 2);
    // Partial text keys are accepted by the comparison.
    EXPECT_NO_THROW(t.searchKey({Value::integer(30)}, 1, 0, 1, true));
}

TEST_F(DvdTable, UpdateMovesRecordInIndexAndChainOnDisk)
{
    for (const char* s : {"d", "b", "f", "a", "e", "c"})
        add(0, s);
    // Deletes position 2 of list 0, record 2, "f"; later positions in list 0 shift down by one.
    table->deleteRecord(2);   // "f": leaves a deleted record inside the chain
    // Position 2 is now record 3 ("a"), and position 4 below is record 5 ("c"), since record 2 is
    // gone.
    table->updateRecord({FieldBuffer::inactive(), Value::text("z")}, 2);   // "a" -> "z", first -> last
    table->updateRecord({FieldBuffer::inactive(), Value::text("0")}, 4);   // "c" -> "0", becomes first
    table->updateRecord({FieldBuffer::inactive(), Value::text("bb")}, 0);   // "d" -> "bb", middle
    EXPECT_EQ(titles(2), (std::vector<std::string>{"0", "b", "bb", "e", "z"}));
    // Lists taken after the moves must come back unchanged from the file, so the chains on disk
    // were relinked too.
    const auto lists = allLists(*table);
    reopen();
    EXPECT_EQ(allLists(*table), lists);
    EXPECT_EQ(titles(2), (std::vector<std::string>{"0", "b", "bb", "e", "z"}));
}

TEST_F(DvdTable, SecondBlockStartsAtRecord1024)
{
    // Titles 10000 down to 8976 are compared as text, not as numbers.
    for (int i = 0; i < 1025; ++i)
        table->appendRecord({Value::integer(0, FieldType::AutoInc), Value::text(std::to_string(10000 - i))});
    const auto bytes = db.bytes();
    const std::int32_t headerAt = db.io->directory().headerOffsets[0];
    // The header holds the offset of the first record-tab block.
    const std::int32_t firstBlock = readInt32(bytes, headerAt + format::kHeaderRecordTabOffset);
    // The first int32 of a block links to the next block.
    const std::int32_t secondBlock = readInt32(bytes, firstBlock);
    ASSERT_GT(secondBlock, firstBlock);
    // The second block is the last, so its link is 0.
    EXPECT_EQ(readInt32(bytes, secondBlock), 0);
    // Record 1024 is slot 0 of the second block and its body follows the block.
    EXPECT_EQ(readInt32(bytes, secondBlock + 4), secondBlock + format::kRecordTabBlockSize);
    EXPECT_EQ(table->orderList(0)[1024].offset, secondBlock + format::kRecordTabBlockSize);
    for (int k = 0; k < 2; ++k) {
        const std::int32_t entry = headerAt + format::kHeaderIndexes + k * format::kIndexEntrySize;
        // Each index entry points to its first tab block; reading that block's link gives the
        // second block.
        const std::int32_t indexBlock = readInt32(bytes, readInt32(bytes, entry + format::kIndexEntryTabOffset));
        ASSERT_NE(indexBlock, 0) << "index " << k;
        EXPECT_EQ(readInt32(bytes, indexBlock + 4), 1024) << "record number of slot 0";
    }
    const auto lists = allLists(*table);
    // "8976", record 1024, sorts right after "10000" because '1' < '8' as text.
    EXPECT_EQ(table->orderList(2)[1].recordNumber, 1024);   // "8976" follows "10000"
    reopen();
    EXPECT_EQ(allLists(*table), lists);
}

TEST_F(DvdTable, EmptyTableForgetsRecordsAndCounter)
{
    add(0, "a", 1, "memo");
    add(0, "b");
    const auto sizeBefore = db.bytes().size();
    // Emptying keeps the file's length; the records and counter are forgotten, not cut from the
    // file.
    table->emptyTable();
    EXPECT_EQ(db.bytes().size(), sizeBefore);
    EXPECT_EQ(table->orderList(0).count(), 0);
    EXPECT_EQ(table->autoIncCounter(), 0);
    reopen();
    EXPECT_EQ(table->recordTabCount(), 0);
    EXPECT_EQ(table->orderList(1).count(), 0);
    // The counter starts again, so the first key after emptying is 1.
    EXPECT_EQ(add(0, "c").autoIncValue, 1);
    add(0, "a");
    reopen();
    EXPECT_EQ(titles(2), (std::vector<std::string>{"a", "c"}));
}

TEST_F(DvdTable, EqualityHashesFollowEveryWrite)
{
    // A fixed seed keeps the random records and changes the same on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i)
        add(0, std::string(1, static_cast<char>('a' + rng() % 3)), 2000 + static_cast<int>(rng() % 4));
    // Scans list 0 record by record and keeps every match, giving the expected answer for
    // recordsEqualTo.
    auto brute = [&](int fieldNo, const Value& v, bool ci) {
        std::vector<std::int32_t> out;
        for (const OrderItem& item : table->orderList(0).items()) {
            const Value stored = table->readField(item.recordNumber, fieldNo);
            // The title is compared with the table's own collation, case-sensitive or not as
            // asked; the year is compared as an integer.
            if (fieldNo == 1 ? table->collation().compare(stored.bytes(), v.bytes(), ci) == 0 : stored.asInteger() == v.asInteger())
                out.push_back(item.recordNumber);
        }
        return out;
    };
    auto check = [&] {
        for (int y = 1999; y <= 2004; ++y)
            EXPECT_EQ(table->recordsEqualTo(2, Value::integer(y)), brute(2, Value::integer(y), false)) << y;
        for (const char* s : {"a", "B", "c"}) {
            // Only lower-case titles were added so far; "B" finds records only when case is
            // ignored.
            EXPECT_EQ(table->recordsEqualTo(1, Value::text(s), true), brute(1, Value::text(s), true)) << s;
            EXPECT_EQ(table->recordsEqualTo(1, Value::text(s), false), brute(1, Value::text(s), false)) << s;
        }
    };
    check();
    for (int i = 0; i < 40; ++i) {
        const int count = table->orderList(0).count();
        switch (rng() % 3) {
        case 0: add(0, i % 2 ? "B" : "b", 2000 + static_cast<int>(rng() % 5)); break;
        case 1:
            // The position is drawn below the current count of list 0, so it always names an
            // existing record.
            table->updateRecord({FieldBuffer::inactive(), Value::text("c"), Value::integer(2003)}, static_cast<int>(rng() % static_cast<unsigned>(count)));
            break;
        default: table->deleteRecord(static_cast<int>(rng() % static_cast<unsigned>(count))); break;
        }
    }
    // Checked again after 40 random appends, updates and deletes, so the lookup must follow each
    // kind of write.
    check();
    // Two conditions: the records holding both values.
    for (const char* s : {"a", "b", "c"}) {
        const auto both = table->recordsMatching({{2, Value::integer(2003)}, {1, Value::text(s)}}, true);
        std::vector<std::int32_t> expected;
        const auto years = brute(2, Value::integer(2003), false);
        const auto names = brute(1, Value::text(s), true);
        // set_intersection needs sorted input; both lists follow list 0, the same order
        // recordsMatching is compared with.
        std::set_intersection(years.begin(), years.end(), names.begin(), names.end(), std::back_inserter(expected));
        EXPECT_EQ(both, expected) << s;
    }
    // With no conditions every record matches, in list 0 order.
    EXPECT_EQ(table->recordsMatching({}), recordNumbers(*table, 0));
    // Values no slot can hold match nothing.
    EXPECT_TRUE(table->recordsEqualTo(2, Value::real(2000.5)).empty());
    table->emptyTable();
    // After emptying, no old record may still be found.
    EXPECT_TRUE(table->recordsEqualTo(2, Value::integer(2003)).empty());
    add(0, "x", 2003);
    EXPECT_EQ(table->recordsEqualTo(2, Value::integer(2003)), (std::vector<std::int32_t>{0}));
}

// An update told which fields it gets rewrites those and no other, whatever the other buffers hold
// or their active flags say: the file comes out byte for byte as from an update whose only active
// buffers are those fields -- plain, and encrypted and compressed.
TEST(TableStorageProcessing, AnUpdateOfNamedFieldsWritesWhatOneOfOnlyThoseActiveFieldsWrites)
{
    struct Case {
        const char* name;
        std::vector<int> fields;
    };
    const Case cases[] = {
        {"none", {}},
        {"a number", {2}},
        {"a memo", {3}},
        {"a key and a memo", {1, 3}},
        {"out of order", {3, 1}},
        {"the counter raised", {0, 2}},
        {"every field", {0, 1, 2, 3, 4}},
    };
    for (const bool processed : {false, true}) {
        CreateOptions options;
        // The processed run both compresses and encrypts, so the equivalence is checked for the
        // plain and the processed file layout.
        options.compressed = options.encrypted = processed;
        options.password = processed ? "secret" : "";
        TestDatabase db(options);
        if (processed)
            ASSERT_TRUE(db.io->checkPassword("secret"));
        db.addTable("T", {field("ID", FieldType::AutoInc), field("NAME", FieldType::String, 30, 1), field("YEAR", FieldType::Integer, 0, 1),
                          field("MEMO", FieldType::Memo, 0, 1), field("NOTE", FieldType::Memo)},
                    {index("ID", {0}, kPrimary), index("NAME", {1}, kCaseInsensitive)});
        {
            TableStorage t(*db.io, "T");
            t.open();
            for (int i = 0; i < 6; ++i)
                t.appendRecord({Value::integer(0, FieldType::AutoInc), Value::text("name " + std::to_string(i)), Value::integer(1990 + i),
                                Value::blob(std::string(static_cast<std::size_t>(i) * 70, 'm'), FieldType::Memo),
                                Value::blob("note " + std::to_string(i), FieldType::Memo)});
        }
        // Every variant starts from this same file image, so the files they leave can be compared
        // byte for byte.
        const std::vector<std::uint8_t> start = db.bytes();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (processed ? ", processed" : ", plain"));
            std::vector<std::vector<std::uint8_t>> files;
            for (const bool named : {false, true}) {
                db.setBytes(start);
                db.open();
                if (processed)
                    ASSERT_TRUE(db.io->checkPassword("secret"));
                TableStorage t(*db.io, "T");
                t.open();
                // Updates position 4 and then 0 in each variant, in the same order both times.
                for (const int position : {4, 0}) {
                    // ID 40 + position is above the counter, so naming field 0 also raises the
                    // counter.
                    const FieldBuffers values{Value::integer(40 + position, FieldType::AutoInc), Value::text("a new name " + std::to_string(position)),
                                              Value::integer(2024), Value::blob("a new memo", FieldType::Memo),
                                              Value::blob(std::string(300, 'n'), FieldType::Memo)};
                    if (named) {
                        // Every buffer active, the unnamed ones holding other values.
                        FieldBuffers buffers{Value::integer(77, FieldType::AutoInc), Value::text("not this"), Value::integer(1),
                                             Value::blob("not this", FieldType::Memo), Value::blob("not this", FieldType::Memo)};
                        for (const int f : c.fields)
                            buffers[static_cast<std::size_t>(f)] = values[static_cast<std::size_t>(f)];
                        t.updateRecord(buffers, c.fields, position);
                    } else {
                        // Here all buffers start inactive and only the named fields are set, the
                        // reference the named update is compared with.
                        FieldBuffers buffers(values.size(), FieldBuffer::inactive());
                        for (const int f : c.fields)
                            buffers[static_cast<std::size_t>(f)] = values[static_cast<std::size_t>(f)];
                        t.updateRecord(buffers, position);
                    }
                }
                files.push_back(db.bytes());
            }
            // Compared as a whole with == so a difference does not print the full byte vectors.
            EXPECT_TRUE(files[0] == files[1]) << "the files differ";
            // The file changes exactly when at least one field is named.
            EXPECT_EQ(files[0] == start, c.fields.empty());
        }
    }
}

TEST(TableStorageProcessing, EncryptedAndCompressedFieldsRoundTrip)
{
    CreateOptions options;
    options.compressed = true;
    options.encrypted = true;
    options.password = "secret";
    options.writeVerify = true;
    TestDatabase db(options);
    ASSERT_TRUE(db.io->checkPassword("secret"));
    db.addTable("T", {field("ID", FieldType::AutoInc), field("NAME", FieldType::String, 30), field("PLAIN", FieldType::Integer, 0, 1),
                      field("MEMO", FieldType::Memo), field("SMALL", FieldType::Smallint)},
                {index("ID", {0}, kPrimary), index("NAME", {1}, kCaseInsensitive)});
    auto t = std::make_unique<TableStorage>(*db.io, "T");
    t->open();
    const std::string memo(5000, 'm');
    // Each memo is 5000 bytes plus the name, long enough that uncompressed storage would leave a
    // run of 100 'm' bytes in the file.
    for (const char* name : {"Zulu", "alpha", "Mike"})
        t->appendRecord({Value::integer(0, FieldType::AutoInc), Value::text(name), Value::integer(0x51525354), Value::blob(memo + name, FieldType::Memo),
                         Value::integer(-7, FieldType::Smallint)});
    // Record 0, "Zulu", gets a new name and a short memo; the NAME index must then place it as
    // "bravo".
    t->updateRecord({FieldBuffer::inactive(), Value::text("bravo"), FieldBuffer::inactive(), Value::blob("short", FieldType::Memo)}, 0);

    const auto bytes = db.bytes();
    const std::string all(bytes.begin(), bytes.end());
    // A stored name in readable form would show that encryption did not take place.
    EXPECT_EQ(all.find("alpha"), std::string::npos) << "text stored in the clear";
    EXPECT_EQ(all.find(std::string(100, 'm')), std::string::npos) << "memo stored uncompressed";
    // The PLAIN integer is searched for by its raw bytes; finding them shows that field was stored
    // unprocessed while the others were not.
    EXPECT_NE(all.find("TSRQ"), std::string::npos) << "unprocessed field was processed";

    t.reset();
    db.open();
    // The password is checked again on the new connection before the table is opened.
    ASSERT_TRUE(db.io->checkPassword("secret"));
    t = std::make_unique<TableStorage>(*db.io, "T");
    t->open();
    std::vector<std::string> names;
    for (int p = 0; p < 3; ++p) {
        FieldBuffers b;
        // List 2 is the case-insensitive NAME order, so "alpha" comes before "bravo" and "Mike".
        t->readRecord(b, 2, p);
        names.push_back(b[1].value().bytes());
        EXPECT_EQ(b[2].value().asInteger(), 0x51525354);
        EXPECT_EQ(b[4].value().asInteger(), -7);
        // The renamed record holds "short"; the others hold 5000 'm' bytes plus their own name.
        EXPECT_EQ(b[3].value().bytes(), b[1].value().bytes() == "bravo" ? "short" : memo + b[1].value().bytes());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "bravo", "Mike"}));
}

TEST(TableStorageDisk, RecordsSurviveOnADiskFile)
{
    // The process id keeps runs that share the temp directory from using the same file.
    const std::string path = (std::filesystem::temp_directory_path() / ("tomedb-table-" + std::to_string(::getpid()) + ".tdb")).string();
    ASSERT_TRUE(DBFileIO::create(path, MediumType::Disk, {}));
    {
        auto io = DBFileIO::open(path, MediumType::Disk, false);
        TableHeader h;
        h.name = "T";
        h.fields = {field("ID", FieldType::AutoInc), field("MEMO", FieldType::Memo)};
        h.indexes = {index("ID", {0}, kPrimary)};
        // The index tab offset is set to the file length taken before the table header is
        // appended.
        h.indexes[0].tabOffset = static_cast<std::int32_t>(io->fileLength());
        io->appendTable(h);
        TableStorage t(*io, "T");
        t.open();
        for (int i = 0; i < 3; ++i)
            t.appendRecord({Value::integer(0, FieldType::AutoInc), Value::blob(std::string(static_cast<std::size_t>(i) * 70, 'd'), FieldType::Memo)}, true);
        // Deletes position 1 of list 0, record 1, before the file is closed with the connection.
        t.deleteRecord(1, true);
    }
    {
        // A new connection reads the file from disk, so only what reached the file counts.
        auto io = DBFileIO::open(path, MediumType::Disk, false);
        TableStorage t(*io, "T");
        t.open();
        ASSERT_EQ(t.orderList(1).count(), 2);
        // Record numbers stay fixed: record 2 still holds i = 2's memo of 140 bytes and key 3
        // after record 1 was deleted.
        EXPECT_EQ(t.readField(2, 1).bytes(), std::string(140, 'd'));
        EXPECT_EQ(t.readField(2, 0).asInteger(), 3);
    }
    // Removes the temporary file; an assertion failing before this point leaves it behind.
    std::filesystem::remove(path);
}

} // namespace
} // namespace tome::testing
