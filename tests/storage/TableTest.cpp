// The table cursor: opening, orders, navigation, record buffers, writing, deleting, bookmarks and
// index switching.
#include "CursorTestSupport.h"

#include "storage/CursorConvert.h"
#include "storage/Filter.h"
#include "storage/Session.h"
#include "storage/SessionList.h"
#include "storage/ValueDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tome {
namespace {

using testing::addDvd;
using testing::addPlain;
using testing::column;
using testing::CursorDatabase;
using testing::errorText;
using Strings = std::vector<std::string>;

// Fixture shared by the cursor tests. Each test gets a fresh CursorDatabase with the DVD and PLAIN
// tables. DVD gains two extra indexes: ByTitle, case-insensitive on TITLE, and ByDisc on DISC_ID.
// PLAIN has no index at all, so its cursors have no active index.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.makeDvdTable();
        data.makePlainTable();
        // ASSERT_TRUE inside SetUp stops the test before its body runs if either index cannot be
        // created.
        ASSERT_TRUE(data.db.createIndex("DVD", "ByTitle", {"TITLE"}, format::kIndexCaseInsensitive));
        ASSERT_TRUE(data.db.createIndex("DVD", "ByDisc", {"DISC_ID"}, 0));
    }

    // Holds the database the cursors open. Its cursor() helper builds a cursor for a table,
    // optionally with an index name.
    CursorDatabase data;
};

// Records added in the order 3, 1, 2 come back sorted by DVD_ID because the primary index orders
// the view, both right after the appends and after reopening.
TEST_F(TableTest, DefaultOrderIsTheFirstPrimaryIndex)
{
    auto t = data.cursor("DVD");
    t->open();
    addDvd(*t, 3, "c");
    addDvd(*t, 1, "a");
    addDvd(*t, 2, "b");
    addDvd(*t, 0, "d");   // takes the next counter value, 4
    // No index name was given, so the active index is the primary one on DVD_ID.
    EXPECT_EQ(t->activeIndexName(), "DVD_ID");
    EXPECT_EQ(column(*t, "DVD_ID"), (Strings{"1", "2", "3", "4"}));
    t->close();
    t->open();   // the order comes from the file too
    EXPECT_EQ(column(*t, "TITLE"), (Strings{"a", "b", "c", "d"}));
}

TEST_F(TableTest, MissingIndexNameFallsBackToThePrimaryIndex)
{
    {
        // The writer lives only in this block, so it goes out of scope before the cases open their
        // own cursors on the same table.
        auto writer = data.cursor("DVD");
        writer->open();
        addDvd(*writer, 2, "Alpha");
        addDvd(*writer, 1, "beta");
        addDvd(*writer, 3, "ALPHA2");
    }
    struct Case {
        std::string indexName;
        std::string active;
        Strings ids;
    };
    // An unknown name and an empty name both fall back to the primary index. "bytitle" matches
    // ByTitle despite its letter case. ByTitle ignores case, so Alpha(2), ALPHA2(3) and beta(1)
    // sort as ids 2, 3, 1.
    for (const Case& c : {Case{"MainIndex", "DVD_ID", {"1", "2", "3"}}, Case{"", "DVD_ID", {"1", "2", "3"}},
                          Case{"bytitle", "ByTitle", {"2", "3", "1"}}}) {
        SCOPED_TRACE(c.indexName);
        auto t = data.cursor("DVD", c.indexName);
        t->open();
        // indexName() keeps the name exactly as requested, while activeIndexName() reports the
        // index actually in use.
        EXPECT_EQ(t->indexName(), c.indexName);
        EXPECT_EQ(t->activeIndexName(), c.active);
        EXPECT_EQ(column(*t, "DVD_ID"), c.ids);
    }
}

TEST_F(TableTest, WithoutIndexesRecordsComeInAppendOrderAndNewOnesGoLast)
{
    // PLAIN has no index, so activeIndex() is -1 and the view follows the order of appending.
    auto t = data.cursor("PLAIN");
    t->open();
    EXPECT_EQ(t->activeIndex(), -1);
    addPlain(*t, "c", 3);
    addPlain(*t, "a", 1);
    // The cursor moves to the first record before the third append, to show that a new record
    // still goes to the end, not after the current position.
    t->first();
    addPlain(*t, "b", 2);
    EXPECT_EQ(t->recNo(), 3);   // the new record is current, at the end
    EXPECT_EQ(t->fieldByName("NAME").asString(), "b");
    EXPECT_EQ(column(*t, "NAME"), (Strings{"c", "a", "b"}));
}

TEST_F(TableTest, NavigationEndsAndRecNo)
{
    // On an empty view the cursor is at both ends at once and recNo() is 0.
    auto t = data.cursor("PLAIN");
    t->open();
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 0);
    // next() and prior() on an empty view leave both flags set and do not throw.
    t->next();
    t->prior();
    EXPECT_TRUE(t->eof() && t->bof());
    for (int i = 1; i <= 3; ++i)
        addPlain(*t, std::string(1, static_cast<char>('0' + i)), i);
    // first() sets bof but not eof, because records follow.
    t->first();
    EXPECT_TRUE(t->bof());
    EXPECT_FALSE(t->eof());
    EXPECT_EQ(t->recNo(), 1);
    t->next();
    t->next();
    EXPECT_EQ(t->recNo(), 3);
    EXPECT_FALSE(t->eof());
    // Moving past the last record sets eof and keeps that record's values readable.
    t->next();   // past the last record: eof, still on it
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->fieldByName("N").asInt(), 3);
    t->setRecNo(2);
    EXPECT_EQ(t->fieldByName("N").asInt(), 2);
    // moveBy() returns the steps actually taken. From record 2 of 3, +5 can go only one step, to
    // record 3. From there, -5 goes two steps back to record 1 and sets bof.
    EXPECT_EQ(t->moveBy(5), 1);
    EXPECT_EQ(t->moveBy(-5), -2);
    EXPECT_TRUE(t->bof());
    // last() sets eof as well as landing on the final record.
    t->last();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recordCount(), 3);
}

TEST_F(TableTest, FieldsAreNeverNullOnACurrentRecord)
{
    // Before any record exists, every field reports null. Reading it as text or integer still
    // gives an empty string or zero instead of throwing.
    auto t = data.cursor("DVD");
    t->open();
    for (int i = 0; i < t->fieldCount(); ++i)
        EXPECT_TRUE(t->field(i).isNull()) << "no current record";
    EXPECT_EQ(t->fieldByName("TITLE").asString(), "");
    EXPECT_EQ(t->fieldByName("DISC_ID").asInt(), 0);
    // Appending and posting without setting anything stores a record of blank values. From then on
    // no field on the current record is null.
    t->append();
    t->post();   // every field zero or empty
    for (int i = 0; i < t->fieldCount(); ++i)
        EXPECT_FALSE(t->field(i).isNull()) << t->field(i).name();
    EXPECT_EQ(t->fieldByName("TITLE").asString(), "");
    EXPECT_EQ(t->fieldByName("NOTES").bytes(), "");
    EXPECT_EQ(t->fieldByName("CREW").asInt(), 0);
    EXPECT_FALSE(t->fieldByName("SEEN").asBool());
}

// A walk reads each record's text and memo in place: long, short, empty and with a NUL, every one
// whole and alone although the field keeps the room of the longer one read before it; a field of
// another type is refused, and without a current record the view is empty.
TEST_F(TableTest, BytesViewReadsTextAndMemosInPlace)
{
    auto t = data.cursor("DVD");
    t->open();
    EXPECT_TRUE(t->fieldByName("NOTES").bytesView().empty()) << "no current record";
    // The 300-byte memo comes first, so each shorter one after it checks that leftover bytes of a
    // longer read never show. The length-taking constructor keeps the NUL inside "a\0b".
    const std::vector<std::string> memos = {std::string(300, 'L'), "short", "", std::string("a\0b", 3), std::string(40, 'm')};
    for (std::size_t i = 0; i < memos.size(); ++i) {
        addDvd(*t, static_cast<std::int64_t>(i) + 1, "title " + std::to_string(i));
        // addDvd leaves the new record current, so this edit sets the memo on that same record.
        t->edit();
        t->fieldByName("NOTES").setBytes(memos[i]);
        t->post();
    }
    std::size_t i = 0;
    // The walk runs inside a batch, so the in-place views are read while the batch is active.
    t->beginBatch();
    for (t->first(); !t->eof(); t->next(), ++i) {
        // ASSERT_LT ends the test if the walk yields more records than were written, before
        // memos[i] is indexed out of range.
        ASSERT_LT(i, memos.size());
        EXPECT_EQ(t->fieldByName("NOTES").bytesView(), memos[i]) << "record " << i;
        EXPECT_EQ(t->fieldByName("TITLE").bytesView(), "title " + std::to_string(i));
    }
    t->endBatch();
    EXPECT_EQ(i, memos.size());
    // DISC_ID is an integer field, so asking it for a byte view throws std::logic_error.
    EXPECT_THROW(t->fieldByName("DISC_ID").bytesView(), std::logic_error);
}

// The current date-time stamp is the local day and time of the system clock: read several times
// within one second and again in the next second (where a day and time kept from the second
// before would lag behind).
TEST(CurrentDateTime, IsTheLocalTimeOfTheSystemClock)
{
    // Builds the expected stamp from a clock reading: the local day number times 86,400,000, plus
    // the milliseconds into that day. tm_sec is capped at 59, so a leap second counts within its
    // minute.
    const auto localStamp = [](std::chrono::system_clock::time_point at) {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
        std::tm local{};
        localtime_r(&seconds, &local);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
        return static_cast<double>(dayNumberFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)) * 86'400'000.0
               + static_cast<double>(((local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * 1000 + ms);
    };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            // The stamp under test is read between two clock readings, so it must fall between
            // their local stamps.
            const double before = localStamp(std::chrono::system_clock::now());
            const double stamp = currentDateTimeStamp();
            const double after = localStamp(std::chrono::system_clock::now());
            EXPECT_LE(before, stamp) << "round " << round;
            EXPECT_LE(stamp, after) << "round " << round;
        }
        // On to the next second.
        const auto now = std::chrono::system_clock::now();
        // Sleeps until 5 ms after the next whole second. For example, a reading of 12:00:00.700
        // floors to 12:00:00, and adding 1005 ms gives 12:00:01.005, so the second round runs in a
        // new second.
        std::this_thread::sleep_until(std::chrono::floor<std::chrono::seconds>(now) + std::chrono::milliseconds(1005));
    }
}

TEST_F(TableTest, NewRecordDatesAndTimes)
{
    auto t = data.cursor("DVD");
    t->open();
    // append() falls between the two stamps, so the day and time it filled in must lie within
    // them.
    const double before = currentDateTimeStamp();
    t->append();
    const double after = currentDateTimeStamp();
    const auto b = *splitDateTime(before);
    const auto a = *splitDateTime(after);
    const std::int64_t day = t->fieldByName("RELEASED").value().asInteger();
    // Midnight can pass between the two stamps, so the day may equal either bound. The time is
    // checked only when both bounds fall on the same day.
    EXPECT_TRUE(day == b.dayNumber || day == a.dayNumber);
    const std::int64_t ms = t->fieldByName("AT_TIME").value().asInteger();
    if (a.dayNumber == b.dayNumber) {
        EXPECT_GE(ms, b.milliseconds);
        EXPECT_LE(ms, a.milliseconds);
    }
    // A blank STAMP holds the stored value that reads back as date-time number 0.
    EXPECT_EQ(t->fieldByName("STAMP").value().asReal(), 693594.0 * 86'400'000.0);
    EXPECT_EQ(t->fieldByName("STAMP").asDateTime(), 0.0);
    EXPECT_EQ(t->fieldByName("RELEASED").asDateTime(), dateTimeNumberFromDay(day));

    // Date-time numbers in and out, a negative one keeping its time as a positive fraction.
    t->fieldByName("STAMP").setDateTime(-1.25);
    EXPECT_EQ(t->fieldByName("STAMP").value().asReal(),
              static_cast<double>(dayNumberFromDate(1899, 12, 29)) * 86'400'000.0 + 6 * 3'600'000.0);
    EXPECT_DOUBLE_EQ(t->fieldByName("STAMP").asDateTime(), -1.25);
    // The fraction .75 of a day is 18 hours, or 64,800,000 ms. The date field keeps only the day,
    // and the time field keeps only those milliseconds.
    t->fieldByName("RELEASED").setDateTime(36526.75);   // 2000-01-01 18:00
    EXPECT_EQ(t->fieldByName("RELEASED").value().asInteger(), dayNumberFromDate(2000, 1, 1));
    t->fieldByName("AT_TIME").setDateTime(36526.75);
    EXPECT_EQ(t->fieldByName("AT_TIME").value().asInteger(), 18 * 3'600'000);
    t->post();
    EXPECT_EQ(t->fieldByName("RELEASED").asString(), "1/1/2000");
}

TEST_F(TableTest, ConversionsAndTheirErrors)
{
    auto t = data.cursor("DVD");
    t->open();
    // Setting a field without a pending edit or insert is refused with this message.
    EXPECT_EQ(errorText([&] { t->fieldByName("TITLE").setString("x"); }), "Dataset not in edit or insert mode");
    t->append();
    // Spaces around an integer text are accepted, and " 42 " becomes 42. Other characters, as in
    // "4x", are refused.
    t->fieldByName("DISC_ID").setString(" 42 ");
    EXPECT_EQ(t->fieldByName("DISC_ID").asInt(), 42);
    EXPECT_EQ(errorText([&] { t->fieldByName("DISC_ID").setString("4x"); }), "'4x' is not a valid integer value");
    // "t" is accepted as true and reads back as "True". A text such as "yes" is refused.
    t->fieldByName("SEEN").setString("t");
    EXPECT_TRUE(t->fieldByName("SEEN").asBool());
    EXPECT_EQ(t->fieldByName("SEEN").asString(), "True");
    EXPECT_EQ(errorText([&] { t->fieldByName("SEEN").setString("yes"); }), "'yes' is not a valid boolean value");
    t->fieldByName("PRICE").setString("2.5");
    EXPECT_EQ(t->fieldByName("PRICE").asDouble(), 2.5);
    t->fieldByName("TITLE").setString(std::string(50, 'x'));   // cut to the declared size
    EXPECT_EQ(t->fieldByName("TITLE").asString(), std::string(40, 'x'));
    // The memo keeps its embedded NUL, and the read after post confirms that all three bytes were
    // stored.
    t->fieldByName("NOTES").setBytes(std::string("a\0b", 3));
    // An unknown field name throws at lookup, before any value is touched.
    EXPECT_EQ(errorText([&] { t->fieldByName("NOPE"); }), "Field 'NOPE' not found");
    t->post();
    EXPECT_EQ(t->fieldByName("NOTES").bytes(), std::string("a\0b", 3));
    EXPECT_EQ(t->fieldByName("DISC_ID").asInt(), 42);
}

TEST_F(TableTest, PropertiesNeedAClosedCursor)
{
    auto t = data.cursor("DVD");
    t->open();
    // Each setter below is refused with the same message while the cursor is open.
    const std::string open = "Cannot perform this operation on an open dataset";
    EXPECT_EQ(errorText([&] { t->setTableName("PLAIN"); }), open);
    EXPECT_EQ(errorText([&] { t->setDatabaseName("x"); }), open);
    EXPECT_EQ(errorText([&] { t->setSessionName("x"); }), open);
    EXPECT_EQ(errorText([&] { t->setReadOnly(true); }), open);
    t->close();
    // Setting the database name clears the table name, so it must be set again before open.
    t->setDatabaseName(data.name());
    EXPECT_EQ(t->tableName(), "");   // a new database name clears the table and index names
    t->setTableName("NOTHERE");
    // A failed open leaves the cursor closed and registers no holder on the database.
    EXPECT_EQ(errorText([&] { t->open(); }), "Table 'NOTHERE' not found");
    EXPECT_FALSE(t->isOpen());
    EXPECT_EQ(data.db.holderCount(), 0);
    t->setTableName("dvd");   // table names in any letter case
    t->open();
    EXPECT_TRUE(t->isOpen());
    // A successful open counts as one holder of the database.
    EXPECT_EQ(data.db.holderCount(), 1);
}

TEST_F(TableTest, ReadOnlyCursorRefusesChanges)
{
    {
        auto w = data.cursor("DVD");
        w->open();
        addDvd(*w, 1, "a");
    }
    auto t = data.cursor("DVD");
    t->setReadOnly(true);
    t->open();
    EXPECT_FALSE(t->canModify());
    const std::string refused = "Cannot modify a read-only dataset";
    EXPECT_EQ(errorText([&] { t->edit(); }), refused);
    EXPECT_EQ(errorText([&] { t->append(); }), refused);
    // Deleting and emptying are refused as well as editing and appending, and the record count
    // shows nothing changed.
    EXPECT_EQ(errorText([&] { t->deleteRecord(); }), refused);
    EXPECT_EQ(errorText([&] { t->emptyTable(); }), refused);
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(TableTest, EditMovesTheRecordToItsKeyPositionAndKeepsItCurrent)
{
    // With ByTitle active, the view is sorted by title: b, d, f.
    auto t = data.cursor("DVD", "ByTitle");
    t->open();
    addDvd(*t, 1, "b");
    addDvd(*t, 2, "d");
    addDvd(*t, 3, "f");
    EXPECT_TRUE(t->locate("TITLE", Value::text("b")));
    t->edit();
    // Retitling "b" as "e" moves the record between d and f, so after post it is record 2 and
    // still DVD 1.
    t->fieldByName("TITLE").setString("e");
    t->post();
    EXPECT_EQ(t->state(), Table::State::Browse);
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 1);
    EXPECT_EQ(column(*t, "TITLE"), (Strings{"d", "e", "f"}));
    // An insert with an index lands at its key position and becomes current.
    addDvd(*t, 0, "a");
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 4);
    // Cancel discards the buffer.
    t->edit();
    t->fieldByName("TITLE").setString("zzz");
    t->cancel();
    EXPECT_EQ(t->fieldByName("TITLE").asString(), "a");
    // Edit on an empty view starts an insert.
    t->emptyTable();
    EXPECT_TRUE(t->eof() && t->bof());
    t->edit();
    EXPECT_EQ(t->state(), Table::State::Insert);
    t->cancel();
    EXPECT_EQ(t->recordCount(), 0);
}

TEST_F(TableTest, FailedPostStaysInItsState)
{
    auto t = data.cursor("DVD");
    t->open();
    addDvd(*t, 1, "a");
    t->append();
    // DVD_ID 1 already exists, so the post breaks uniqueness.
    t->fieldByName("DVD_ID").setInt(1);
    t->fieldByName("TITLE").setString("dup");
    EXPECT_EQ(errorText([&] { t->post(); }), "Invalid unique field value '1'");
    // The failed post stays in Insert with the buffer intact, so correcting the key and posting
    // again succeeds.
    EXPECT_EQ(t->state(), Table::State::Insert);
    EXPECT_EQ(t->fieldByName("TITLE").asString(), "dup");
    t->fieldByName("DVD_ID").setInt(2);
    t->post();
    EXPECT_EQ(t->recordCount(), 2);
    // Moving posts pending changes.
    t->edit();
    t->fieldByName("TITLE").setString("changed");
    // Moving while an edit is pending posts it first, so the cursor is back in Browse and the new
    // title is stored.
    t->first();
    EXPECT_EQ(t->state(), Table::State::Browse);
    EXPECT_EQ(column(*t, "TITLE"), (Strings{"a", "changed"}));
}

TEST_F(TableTest, DeletingTheLastAndTheOnlyRecord)
{
    auto t = data.cursor("PLAIN");
    t->open();
    for (int i = 1; i <= 3; ++i)
        addPlain(*t, std::string(1, static_cast<char>('0' + i)), i);
    // After record 2 is deleted, the one that followed it, N=3, becomes current.
    t->setRecNo(2);
    t->deleteRecord();   // the following record becomes current
    EXPECT_EQ(t->fieldByName("N").asInt(), 3);
    t->last();
    // Only N=1 and N=3 remain. Deleting the last one makes the new last record, N=1, current
    // without setting eof.
    t->deleteRecord();   // the last: the new last one becomes current
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->fieldByName("N").asInt(), 1);
    EXPECT_FALSE(t->eof());
    t->deleteRecord();   // the only one: empty view, end of file
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_TRUE(t->fieldByName("N").isNull());
    // Deleting on an empty view throws instead of doing nothing.
    EXPECT_EQ(errorText([&] { t->deleteRecord(); }), "Cannot perform this operation on an empty dataset");
    t->close();
    // Reopening reads the file again, showing the deletions were written and not only dropped from
    // the view.
    t->open();
    EXPECT_EQ(t->recordCount(), 0);
}

TEST_F(TableTest, Bookmarks)
{
    auto t = data.cursor("DVD");
    t->open();
    // DISC_ID is i % 2, so DVDs 1 and 3 get disc 1, and DVDs 2 and 4 get disc 0.
    for (int i = 1; i <= 4; ++i)
        addDvd(*t, i, std::string(1, static_cast<char>('0' + i)), i % 2);
    t->setRecNo(3);
    const std::int32_t mark = t->bookmark();
    t->first();
    t->gotoBookmark(mark);
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 3);
    // The filter keeps only disc 0, which hides DVD 3. Its bookmark stops being valid while
    // filtered.
    t->setFilter("DISC_ID = 0");
    t->setFiltered(true);   // hides DVD 3
    EXPECT_FALSE(t->bookmarkValid(mark));
    EXPECT_EQ(errorText([&] { t->gotoBookmark(mark); }), "Bookmark not found");
    // A bookmark for no record at all fails the same way as one for a hidden record.
    EXPECT_EQ(errorText([&] { t->gotoBookmark(9999); }), "Bookmark not found");
    // Turning the filter off makes the saved bookmark usable again.
    t->setFiltered(false);
    t->gotoBookmark(mark);
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 3);
}

TEST_F(TableTest, SwitchingTheIndexKeepsTheFilterAndGoesToTheFirstRecord)
{
    auto t = data.cursor("DVD");
    t->open();
    // Disc 1 holds DVD 1 "c" and DVD 3 "b", so the filter below keeps those two.
    addDvd(*t, 1, "c", 1);
    addDvd(*t, 2, "a", 0);
    addDvd(*t, 3, "b", 1);
    t->setFilter("DISC_ID = 1");
    t->setFiltered(true);
    t->last();
    // Switching the index moves to the first record, even from last(), and the filter stays on.
    t->setIndexName("ByTitle");
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(column(*t, "TITLE"), (Strings{"b", "c"}));
    // An empty name goes back to the primary index, giving DVD_ID order: c(1), b(3).
    t->setIndexName("");
    EXPECT_EQ(column(*t, "TITLE"), (Strings{"c", "b"}));
    // An unknown name falls back to the primary index rather than failing.
    t->setIndexName("nothing such");
    EXPECT_EQ(t->activeIndexName(), "DVD_ID");
}

TEST_F(TableTest, OtherCursorsSeeChangesAfterRefresh)
{
    auto a = data.cursor("PLAIN");
    auto b = data.cursor("PLAIN");
    a->open();
    b->open();
    addPlain(*a, "x", 1);
    addPlain(*a, "y", 2);
    // b read its view before a appended, so it still shows no records until refresh.
    EXPECT_EQ(b->recordCount(), 0);
    b->refresh();
    EXPECT_EQ(b->recordCount(), 2);
    b->last();
    a->first();
    a->deleteRecord();
    // b was on "y". After a deletes "x", refresh keeps b on "y", now the only record.
    b->refresh();   // stays on its record
    EXPECT_EQ(b->recordCount(), 1);
    EXPECT_EQ(b->fieldByName("NAME").asString(), "y");
    // A record deleted through another cursor is no bookmark target any more, and leaves the
    // view when it would become current.
    addPlain(*a, "z", 3);
    b->refresh();
    b->first();
    // The bookmark is taken on "y", the first record, and b then moves away to "z".
    const std::int32_t mark = b->bookmark();
    b->last();
    a->first();
    a->deleteRecord();   // "y"
    // The deletion through a already makes b's bookmark invalid, without any refresh of b.
    EXPECT_FALSE(b->bookmarkValid(mark));
    EXPECT_EQ(errorText([&] { b->gotoBookmark(mark); }), "Bookmark not found");
    // Moving first would land on the deleted "y", so the record leaves b's view and "z" becomes
    // both first and only.
    b->first();
    EXPECT_EQ(b->recordCount(), 1);
    EXPECT_EQ(b->fieldByName("NAME").asString(), "z");
}

// A cursor decodes its current record's fields as they are read, from the record as it was when
// the cursor moved there: a change through another cursor shows only after moving or refreshing,
// whichever fields were read before it.
TEST_F(TableTest, CurrentRecordStaysAsReadWhileAnotherCursorChangesIt)
{
    auto a = data.cursor("DVD");
    auto b = data.cursor("DVD");
    a->open();
    addDvd(*a, 1, "Before", 7, 1);
    a->edit();
    a->fieldByName("NOTES").setString("old notes");
    a->post();
    b->open();
    // b opened before a posted its memo, so the refresh makes it read the record as it now stands.
    b->refresh();
    b->first();
    EXPECT_EQ(b->fieldByName("DVD_ID").asInt(), 1);   // read before the change; the others are not

    a->edit();
    a->fieldByName("TITLE").setString("After");
    a->fieldByName("DISC_ID").setInt(8);
    a->fieldByName("NOTES").setString("new notes, longer than the old ones");
    a->post();

    // TITLE and DISC_ID were never read by b, yet they show the values from when b moved there,
    // not a's newer ones.
    EXPECT_EQ(b->fieldByName("TITLE").asString(), "Before");
    EXPECT_EQ(b->fieldByName("DISC_ID").asInt(), 7);
    // refresh() rereads the current record, so all of a's changes show, including the longer memo.
    b->refresh();
    EXPECT_EQ(b->fieldByName("TITLE").asString(), "After");
    EXPECT_EQ(b->fieldByName("NOTES").asString(), "new notes, longer than the old ones");

    // Editing takes every field as read, so a post through b changes only what b set.
    b->edit();
    b->fieldByName("CREW").setInt(2);
    b->post();
    // a refreshes to see b's post: a's own title, disc and memo survive alongside the CREW value b
    // set.
    a->refresh();
    EXPECT_EQ(a->fieldByName("TITLE").asString(), "After");
    EXPECT_EQ(a->fieldByName("DISC_ID").asInt(), 8);
    EXPECT_EQ(a->fieldByName("CREW").asInt(), 2);
    EXPECT_EQ(a->fieldByName("NOTES").asString(), "new notes, longer than the old ones");
}

TEST_F(TableTest, ClosingTheLastCursorDisconnectsUnlessKept)
{
    // With keep-connection off, the database disconnects when its last cursor closes.
    data.db.setKeepConnection(false);
    auto a = data.cursor("PLAIN");
    auto b = data.cursor("DVD");
    a->open();
    b->open();
    EXPECT_EQ(data.db.holderCount(), 2);
    // Closing one of two holders keeps the connection, and closing the second drops it.
    a->close();
    EXPECT_TRUE(data.db.connected());
    b->close();
    EXPECT_FALSE(data.db.connected());
    // Disconnecting the database closes its cursors.
    a->open();
    // Disconnecting while a cursor is open closes that cursor.
    data.db.disconnect();
    EXPECT_FALSE(a->isOpen());
    data.db.setKeepConnection(true);
}

TEST_F(TableTest, CompactionKeepsTheCursorOnItsRecord)
{
    // Under ByTitle the view is a(2), b(3), c(1).
    auto t = data.cursor("DVD", "ByTitle");
    t->open();
    addDvd(*t, 1, "c");
    addDvd(*t, 2, "a");
    addDvd(*t, 3, "b");
    t->first();
    t->deleteRecord();   // "a"
    EXPECT_TRUE(t->locate("TITLE", Value::text("c")));
    // Compacting the file keeps the cursor open and on "c". It is still record 2 of the remaining
    // b, c, so DVD_IDs read 3, 1.
    ASSERT_TRUE(data.db.compact());
    EXPECT_TRUE(t->isOpen());
    EXPECT_EQ(t->fieldByName("TITLE").asString(), "c");
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(column(*t, "DVD_ID"), (Strings{"3", "1"}));
}

TEST_F(TableTest, BatchModeAndEmptyTable)
{
    auto t = data.cursor("DVD");
    t->open();
    t->beginBatch();
    EXPECT_TRUE(t->inBatch());
    // Appends inside the batch take counter values 1 to 5.
    for (int i = 0; i < 5; ++i)
        addDvd(*t, 0, "x");
    t->endBatch();
    EXPECT_FALSE(t->inBatch());
    t->edit();
    t->fieldByName("TITLE").setString("pending");
    // The pending edit is posted before the table is emptied.
    t->emptyTable();   // posts first, then forgets everything
    EXPECT_EQ(t->recordCount(), 0);
    addDvd(*t, 0, "again");
    // Emptying the table also resets the counter, so the next auto-increment value is 1 again.
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 1);   // the counter starts again
}

TEST_F(TableTest, MasterDetailRange)
{
    auto master = data.cursor("PLAIN");
    master->open();
    addPlain(*master, "m1", 1);
    addPlain(*master, "m2", 2);
    auto detail = data.cursor("DVD", "ByDisc");
    detail->open();
    // ByDisc sorts the detail by DISC_ID: b has disc 1, a and c have disc 2, d has disc 3.
    addDvd(*detail, 1, "a", 2);
    addDvd(*detail, 2, "b", 1);
    addDvd(*detail, 3, "c", 2);
    addDvd(*detail, 4, "d", 3);

    // A cursor cannot be its own master.
    EXPECT_EQ(errorText([&] { detail->setMasterSource(detail.get(), {"N"}); }), "Circular datalinks are not allowed");
    detail->setFilter("DVD_ID = 4");
    detail->setFiltered(true);
    master->first();
    // Linking to a master turns off the detail's filter and limits the view to DISC_ID equal to
    // the master's N. With m1 (N=1) that is only "b".
    detail->setMasterSource(master.get(), {"N"});
    EXPECT_FALSE(detail->filtered());
    EXPECT_EQ(column(*detail, "TITLE"), (Strings{"b"}));
    master->next();   // the range follows the master
    EXPECT_EQ(column(*detail, "TITLE"), (Strings{"a", "c"}));
    // Making the detail the master of its own master would close a loop, so it is refused.
    EXPECT_EQ(errorText([&] { master->setMasterSource(detail.get(), {"DISC_ID"}); }),
              "Circular datalinks are not allowed");
    // Closing the master lifts the range, so all four detail records show.
    master->close();   // lifts the range
    EXPECT_EQ(detail->recordCount(), 4);
    detail->setMasterSource(nullptr, {});

    // setRange() matches on the active index, ByDisc, so key 2 gives DVDs 1 and 3. A key no record
    // has, such as 7, gives an empty view.
    detail->setRange({Value::integer(2)});
    EXPECT_EQ(column(*detail, "DVD_ID"), (Strings{"1", "3"}));
    detail->cancelRange();
    EXPECT_EQ(detail->recordCount(), 4);
    detail->setRange({Value::integer(7)});
    EXPECT_EQ(detail->recordCount(), 0);
    detail->cancelRange();

    auto plain = data.cursor("PLAIN");
    plain->open();
    // PLAIN has no index, so a range cannot be set on it.
    EXPECT_EQ(errorText([&] { plain->setRange({Value::integer(1)}); }), "No index currently active");
}

TEST_F(TableTest, DetailOpenedUnderAnOpenMasterTakesItsRange)
{
    auto master = data.cursor("PLAIN");
    master->open();
    addPlain(*master, "m", 2);
    auto detail = data.cursor("DVD", "ByDisc");
    detail->open();
    addDvd(*detail, 1, "a", 2);
    addDvd(*detail, 2, "b", 1);
    detail->close();
    // The link is made while the detail is closed, so the range is applied when it opens under the
    // already open master (N=2), showing only "a".
    detail->setMasterSource(master.get(), {"N"});
    detail->open();
    EXPECT_TRUE(detail->rangeActive());
    EXPECT_EQ(column(*detail, "TITLE"), (Strings{"a"}));
    // With no master record, the range matches nothing instead of being lifted.
    master->emptyTable();   // no master record: an empty range
    EXPECT_EQ(detail->recordCount(), 0);
    // Unlinking lifts the range, bringing back both detail records.
    detail->setMasterSource(nullptr, {});   // unlinking lifts the range
    EXPECT_FALSE(detail->rangeActive());
    EXPECT_EQ(detail->recordCount(), 2);
}

// A posted new record reads as the file holds it -- the auto-increment value taken, text cut to its
// field, the memo's content, the values of fields left alone -- as a second cursor reads it from the
// file: written through, inside a database batch (the record only in the batch's memory), and in
// an encrypted file whose stored image differs from the plain one. Another append
// starts again from the blank record however the buffer was filled before.
TEST(TablePostedRecord, ReadsAsTheFileHoldsIt)
{
    struct Case {
        const char* name;
        bool encrypted;
        bool batch;
    };
    int round = 0;
    for (const Case& c : {Case{"plain", false, false}, Case{"in a batch", false, true}, Case{"encrypted", true, false},
                          Case{"encrypted in a batch", true, true}}) {
        SCOPED_TRACE(c.name);
        // Each case uses a different name, so the four cases never share a memory database.
        const std::string name = ":C0850F" + std::to_string(round++);
        // Unencrypted cases use an empty password.
        const std::string password = c.encrypted ? "secret" : "";
        Database db(name);
        db.setMediumType(MediumType::Memory);
        ASSERT_TRUE(db.createDatabase(name, false, 1, "ZIP", c.encrypted, "Blowfish", password, false));
        db.setKeepConnection(true);
        if (c.encrypted)
            db.setPassword(password);
        ASSERT_TRUE(db.createTable("DVD", {{"DVD_ID", FieldType::AutoInc},
                                           {"TITLE", FieldType::String, 12},
                                           {"DISC_ID", FieldType::Integer},
                                           {"NOTES", FieldType::Memo},
                                           {"RELEASED", FieldType::Date},
                                           {"PRICE", FieldType::Float},
                                           {"SEEN", FieldType::Boolean}}));
        ASSERT_TRUE(db.createIndex("DVD", "ByTitle", {"TITLE"}, format::kIndexCaseInsensitive));
        // Each call opens a separate Table on the same memory database, sorted by ByTitle. The
        // second one reads only what the file or batch holds.
        const auto open = [&] {
            auto t = std::make_unique<Table>();
            t->setDatabaseName(name);
            t->setMediumType(MediumType::Memory);
            t->setTableName("DVD");
            t->setIndexName("ByTitle");
            t->setPassword(password);
            t->open();
            return t;
        };
        auto t = open();
        // The batch starts after t opens, so every append and the second cursor's reads below
        // happen inside it.
        if (c.batch)
            db.beginBatch();
        std::vector<std::vector<Value>> posted;
        // TITLE has room for 12 characters, so the first title is cut to "a title long".
        for (const char* title : {"a title longer than its field", "b", "an"}) {
            t->append();
            const int fields = t->fieldCount();
            // The blank record, whatever the last one left in the buffers.
            EXPECT_EQ(t->fieldByName("DVD_ID").value(), Value::integer(0, FieldType::AutoInc));
            EXPECT_EQ(t->fieldByName("TITLE").value(), Value::text(""));
            EXPECT_EQ(t->fieldByName("NOTES").value(), Value::blob("", FieldType::Memo));
            EXPECT_EQ(t->fieldByName("DISC_ID").value(), Value::integer(0));
            EXPECT_EQ(t->fieldByName("PRICE").value(), Value::real(0));
            t->fieldByName("TITLE").setString(title);
            t->fieldByName("NOTES").setString(std::string("notes of ") + title);
            // DISC_ID takes the values 7, 8 and 9 in turn.
            t->fieldByName("DISC_ID").setInt(static_cast<int>(posted.size()) + 7);
            t->post();
            // The row is captured after post, so it holds what post stored, including the counter
            // value and the cut title.
            std::vector<Value> row;
            for (int f = 0; f < fields; ++f)
                row.push_back(t->field(f).value());
            posted.push_back(row);
        }
        EXPECT_EQ(posted[0][0].asInteger(), 1);
        EXPECT_EQ(posted[2][0].asInteger(), 3);
        EXPECT_EQ(posted[0][1].bytes(), "a title long");
        EXPECT_EQ(posted[1][3].bytes(), "notes of b");
        // ByTitle ignores case and a space sorts before letters, so "a title long" comes before
        // "an", which comes before "b".
        EXPECT_EQ(column(*t, "TITLE"), (Strings{"a title long", "an", "b"}));

        auto u = open();
        for (const std::vector<Value>& row : posted) {
            // The second cursor finds each record by its counter value and must read every field
            // exactly as the first cursor captured it.
            ASSERT_TRUE(u->locate("DVD_ID", row[0]));
            for (int f = 0; f < u->fieldCount(); ++f)
                EXPECT_EQ(u->field(f).value(), row[static_cast<std::size_t>(f)]) << u->fieldDefs()[static_cast<std::size_t>(f)].name;
        }
        u->close();
        // The batch ends only after the second cursor has read from it. Then t is closed, the
        // database disconnected and its memory stream removed.
        if (c.batch)
            db.endBatch();
        t->close();
        db.disconnect();
        MemoryStreams::remove(name);
    }
}

// A text set on a field of a new record (setString) gives the very value that setting it as a text
// value gives (setValue), whatever the field's type: one that fits a text slot, one cut to it, one
// holding a zero byte, a fixed-width text, memo and blob contents, and texts a number or date field
// converts. Every other field keeps its blank value: today in a date field, the epoch in a
// date-time one, zero, false or empty elsewhere.
TEST(TablePostedRecord, ATextSetOnAFieldIsTheTextValueSetThere)
{
    const std::string name = ":C0850AB";
    Database db(name);
    db.setMediumType(MediumType::Memory);
    ASSERT_TRUE(db.createDatabase(name, false, 1, "ZIP", false, "Blowfish", "", false));
    db.setKeepConnection(true);
    ASSERT_TRUE(db.createTable("T", {{"ID", FieldType::AutoInc},
                                     {"TITLE", FieldType::String, 8},
                                     {"CODE", FieldType::FixedChar, 4},
                                     {"NOTES", FieldType::Memo},
                                     {"PHOTO", FieldType::Blob},
                                     {"COUNT", FieldType::Integer},
                                     {"PRICE", FieldType::Float},
                                     {"RELEASED", FieldType::Date},
                                     {"STAMP", FieldType::DateTime},
                                     {"SEEN", FieldType::Boolean}}));
    Table t;
    t.setDatabaseName(name);
    t.setMediumType(MediumType::Memory);
    t.setTableName("T");
    t.open();
    struct Case {
        const char* field;
        std::string text;
    };
    // A five-byte text with a zero byte in the middle, kept whole by the length-taking
    // constructor.
    const std::string withZero("ab\0cd", 5);
    // TITLE holds 8 characters, so the cases cover a shorter text, an exact fit, an overlong text,
    // one with a zero byte and an empty one. CODE holds 4, so "ab" is shorter than the field and
    // "abcdef" longer.
    for (const Case& c : {Case{"TITLE", "fits"}, Case{"TITLE", "eight ch"}, Case{"TITLE", "longer than eight"},
                          Case{"TITLE", withZero}, Case{"TITLE", ""}, Case{"CODE", "ab"}, Case{"CODE", "abcdef"},
                          Case{"NOTES", "a memo longer than any slot, with\r\na line break"}, Case{"NOTES", withZero},
                          Case{"PHOTO", "\x89PNG bytes"}, Case{"COUNT", "42"}, Case{"PRICE", "2.5"}}) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.text);
        const int index = t.fieldIndex(c.field);
        std::vector<Value> viaText, viaValue;
        // Each case appends two records: the first sets the field by setString, the second by
        // setValue with a text value.
        for (int way = 0; way < 2; ++way) {
            t.append();
            // The blank record around the field.
            EXPECT_EQ(t.fieldByName("RELEASED").value(), Value::date(splitDateTime(currentDateTimeStamp())->dayNumber));
            EXPECT_EQ(t.fieldByName("STAMP").value(),
                      Value::dateTime(static_cast<double>(kDateTimeNumberEpochDay) * static_cast<double>(kMillisecondsPerDay)));
            EXPECT_EQ(t.fieldByName("SEEN").value(), Value::boolean(false));
            EXPECT_EQ(t.fieldByName("PHOTO").value(), Value::blob("", FieldType::Blob));
            EXPECT_EQ(t.fieldByName("CODE").value(), Value::text("", FieldType::FixedChar));
            if (way == 0)
                t.field(index).setString(c.text);
            else
                t.field(index).setValue(Value::text(c.text));
            // The values are captured before post, and after post the set field must still read
            // the same.
            std::vector<Value>& values = way == 0 ? viaText : viaValue;
            for (int f = 0; f < t.fieldCount(); ++f)
                values.push_back(t.field(f).value());
            t.post();
            EXPECT_EQ(t.field(index).value(), values[static_cast<std::size_t>(index)]);
        }
        // Each append takes a new counter value, so the ID column is copied across before
        // comparing the two rows.
        viaText[0] = viaValue[0];   // the auto-increment values differ
        EXPECT_EQ(viaText, viaValue);
    }
    t.close();
    db.disconnect();
    MemoryStreams::remove(name);
}

TEST_F(TableTest, PasswordReachesAnEncryptedDatabase)
{
    const std::string name = ":C0850E0";
    {
        // The creator encrypts the database with a password and disconnects before the table tries
        // to open it.
        Database creator(name);
        creator.setMediumType(MediumType::Memory);
        ASSERT_TRUE(creator.createDatabase(name, false, 1, "ZIP", true, "Blowfish", "secret", false));
        creator.setPassword("secret");
        ASSERT_TRUE(creator.createTable("T", {{"N", FieldType::Integer}}));
        creator.disconnect();
    }
    Table t;
    t.setDatabaseName(name);
    t.setMediumType(MediumType::Memory);
    t.setTableName("T");
    // Opening without the password fails with "Access denied", and succeeds once it is set on the
    // table.
    EXPECT_EQ(errorText([&] { t.open(); }), "Access denied");
    t.setPassword("secret");
    t.open();
    EXPECT_TRUE(t.isOpen());
    t.close();
    // After the table closes, the password given to it is not left in the default session's
    // password list.
    EXPECT_TRUE(SessionList::instance().defaultSession().passwords().empty());
    MemoryStreams::remove(name);
}

} // namespace
} // namespace tome
