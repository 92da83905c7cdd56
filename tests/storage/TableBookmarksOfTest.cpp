// Finding the records that hold any of many values (Table::bookmarksOf) and visiting them
// (Table::visitBookmarks): the same records, in the same order, as reading every record of the view
// and comparing, whichever way the engine answers (a unique index's keys, the equality hash, or
// record by record) and whatever the view's order and filter.
#include "CursorTestSupport.h"

#include "storage/CollationIcu.h"
#include "storage/CompareValues.h"
#include "storage/CursorConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tome {
namespace {

using testing::CursorDatabase;

class TableBookmarksOfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.makeDvdTable();
        ASSERT_TRUE(data.db.createIndex("DVD", "ByTitle", {"TITLE"}, format::kIndexCaseInsensitive));
        ASSERT_TRUE(data.db.createIndex("DVD", "ByDisc", {"DISC_ID"}, 0));
        ASSERT_TRUE(data.db.createIndex("DVD", "ByCrew", {"CREW"}, format::kIndexUnique | format::kIndexDescending));
        auto t = data.cursor("DVD");
        t->open();
        // Ids 1..40 with a gap (id 0 would take the counter's next value): ids 41..45 are never used.
        for (int i = 1; i <= 46; ++i) {
            if (i > 40 && i < 46)
                continue;
            t->append();
            t->fieldByName("DVD_ID").setInt(i);
            t->fieldByName("TITLE").setString(std::string(i % 3 == 0 ? "Title " : "title ") + std::to_string(i % 7));
            t->fieldByName("DISC_ID").setInt(i % 4);
            t->fieldByName("CREW").setInt(100 - 2 * i);
            t->fieldByName("NOTES").setString(std::string(static_cast<std::size_t>(i * 37 % 300), char('a' + i % 26)));
            t->fieldByName("PRICE").setDouble(i % 5 == 0 ? 0.0 : 1.5 * (i % 6));
            t->post();
        }
    }

    // Every record of the view whose field equals one of the values, read one by one.
    static std::vector<std::int32_t> expected(Table& t, const std::string& field, const std::vector<Value>& values)
    {
        const FieldType type = t.fieldByName(field).type();
        const CollationIcu collation("");   // the tables' own
        std::vector<std::int32_t> out;
        for (t.first(); !t.eof(); t.next()) {
            const Value stored = t.fieldByName(field).value();
            for (const Value& v : values) {
                if (compareValues(stored, convertValue(v, type, t.locale()), collation) == 0) {
                    out.push_back(t.bookmark());
                    break;
                }
            }
        }
        return out;
    }

    static std::vector<std::int32_t> found(Table& t, const std::string& field, const std::vector<Value>& values)
    {
        const int before = t.recNo();
        std::vector<std::int32_t> out = t.bookmarksOf(field, values);
        EXPECT_EQ(t.recNo(), before) << "the cursor moved";
        return out;
    }

    CursorDatabase data;
};

TEST_F(TableBookmarksOfTest, FindsTheRecordsAWalkFindsInEveryViewAndByEveryRoute)
{
    struct Case {
        const char* field;   // DVD_ID, CREW: a unique index; DISC_ID, TITLE: hashed; PRICE: record by record
        std::vector<Value> values;
    };
    const Case cases[] = {
        {"DVD_ID", {Value::integer(5), Value::integer(1), Value::integer(5), Value::integer(999), Value::integer(40),
                    Value::integer(46), Value::integer(43), Value::integer(0), Value::integer(-1)}},
        {"DVD_ID", {Value::text("7"), Value::real(12.0), Value::integer(40, FieldType::Largeint)}},
        {"DVD_ID", {}},
        {"CREW", {Value::integer(98), Value::integer(20), Value::integer(21), Value::integer(8), Value::integer(70000)}},
        // In key order (each search starts past the one before), with runs, gaps and both ends.
        {"DVD_ID", {Value::integer(-3), Value::integer(1), Value::integer(2), Value::integer(3), Value::integer(9),
                    Value::integer(10), Value::integer(11), Value::integer(12), Value::integer(13), Value::integer(30),
                    Value::integer(40), Value::integer(41), Value::integer(46), Value::integer(47)}},
        {"CREW", {Value::integer(99), Value::integer(98), Value::integer(96), Value::integer(60), Value::integer(58),
                  Value::integer(20), Value::integer(8), Value::integer(-100)}},
        {"DISC_ID", {Value::integer(3), Value::integer(9)}},
        {"DISC_ID", {Value::integer(0), Value::integer(2), Value::integer(0)}},
        {"TITLE", {Value::text("title 1"), Value::text("Title 3"), Value::text("TITLE 2")}},
        {"PRICE", {Value::real(0.0), Value::real(4.5), Value::real(2.0)}},
    };
    struct View {
        const char* index;
        const char* filter;
    };
    const View views[] = {{"", ""}, {"ByTitle", ""}, {"ByCrew", ""}, {"", "DISC_ID = 1 OR DISC_ID = 2"}, {"ByDisc", "DVD_ID > 20"}};
    for (const bool reopened : {false, true}) {
        if (reopened) {
            // The tables load again: no index key is made before a search needs it.
            data.db.disconnect();
        }
        for (const View& view : views) {
            auto t = data.cursor("DVD", view.index);
            t->open();
            if (*view.filter) {
                t->setFilter(view.filter);
                t->setFiltered(true);
            }
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.field) + " in " + view.index + " / " + view.filter + (reopened ? " (reopened)" : ""));
                t->setRecNo(2);
                const std::vector<std::int32_t> got = found(*t, c.field, c.values);
                EXPECT_EQ(got, expected(*t, c.field, c.values));
            }
        }
    }
}

TEST_F(TableBookmarksOfTest, AUniqueKeyChangedOrDeletedThroughAnotherCursorIsFoundWhereItIsNow)
{
    auto reader = data.cursor("DVD");
    reader->open();
    {
        auto other = data.cursor("DVD");
        other->open();
        ASSERT_TRUE(other->locate("CREW", Value::integer(90)));   // DVD 5
        other->edit();
        other->fieldByName("CREW").setInt(-500);
        other->post();
        ASSERT_TRUE(other->locate("DVD_ID", Value::integer(7)));
        other->deleteRecord();
    }
    reader->refresh();
    const std::vector<Value> crews{Value::integer(90), Value::integer(-500), Value::integer(86), Value::integer(88)};
    EXPECT_EQ(found(*reader, "CREW", crews), expected(*reader, "CREW", crews));
    ASSERT_EQ(found(*reader, "CREW", crews).size(), 2U);   // DVDs 5 and 6; 7 is gone
    const std::vector<Value> ids{Value::integer(7), Value::integer(8)};
    EXPECT_EQ(found(*reader, "DVD_ID", ids), expected(*reader, "DVD_ID", ids));
}

TEST_F(TableBookmarksOfTest, VisitingReadsEachRecordAsGoingToItsBookmarkDoes)
{
    for (const char* index : {"", "ByTitle"}) {
        SCOPED_TRACE(index);
        auto t = data.cursor("DVD", index);
        t->open();
        std::vector<Value> ids;
        for (int i = 40; i >= 1; i -= 3)
            ids.push_back(Value::integer(i));
        const std::vector<std::int32_t> bookmarks = t->bookmarksOf("DVD_ID", ids);
        ASSERT_EQ(bookmarks.size(), ids.size());
        // What each record holds, read by going to it.
        std::vector<std::string> wanted;
        for (const std::int32_t b : bookmarks) {
            t->gotoBookmark(b);
            wanted.push_back(t->fieldByName("DVD_ID").asString() + "|" + t->fieldByName("TITLE").asString() + "|" +
                             t->fieldByName("NOTES").asString());
        }
        // Visited in the order given, twice over, reading the memo too (its blobs are asked for ahead).
        std::vector<std::int32_t> order(bookmarks.rbegin(), bookmarks.rend());
        order.insert(order.end(), bookmarks.begin(), bookmarks.end());
        std::vector<std::string> read;
        std::vector<std::int32_t> visited;
        t->visitBookmarks(order, [&] {
            visited.push_back(t->bookmark());
            read.push_back(t->fieldByName("DVD_ID").asString() + "|" + t->fieldByName("TITLE").asString() + "|" +
                           t->fieldByName("NOTES").asString());
        });
        EXPECT_EQ(visited, order);
        std::vector<std::string> expectedRead(wanted.rbegin(), wanted.rend());
        expectedRead.insert(expectedRead.end(), wanted.begin(), wanted.end());
        EXPECT_EQ(read, expectedRead);
        EXPECT_FALSE(t->eof());
    }
}

TEST_F(TableBookmarksOfTest, VisitingPassesOverRecordsGoneOrOutOfTheView)
{
    auto t = data.cursor("DVD");
    t->open();
    const std::vector<Value> ids{Value::integer(2), Value::integer(3), Value::integer(4), Value::integer(6)};
    const std::vector<std::int32_t> bookmarks = t->bookmarksOf("DVD_ID", ids);
    ASSERT_EQ(bookmarks.size(), 4U);
    {
        auto other = data.cursor("DVD");
        other->open();
        ASSERT_TRUE(other->locate("DVD_ID", Value::integer(3)));
        other->deleteRecord();
    }
    t->setFilter("DVD_ID <> 4");
    t->setFiltered(true);
    std::vector<std::string> read;
    t->visitBookmarks(bookmarks, [&] { read.push_back(t->fieldByName("DVD_ID").asString()); });
    EXPECT_EQ(read, (std::vector<std::string>{"2", "6"}));
}

} // namespace
} // namespace tome
