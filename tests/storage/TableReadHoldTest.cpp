// A walk under Table::ReadHold reads what a walk without it reads, from a disk file (straight from
// its map), also after a write made through another cursor while the hold lives; a cursor's current
// record, lent from the map, keeps reading as it was read whatever changes the file afterwards; names
// are found in any letter case and never past the name limit.
#include "storage/Table.h"

#include "storage/FileFormat.h"

#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tome {
namespace {

class TableReadHoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.file("hold.$sw");
        testing::createPlainDatabase(path);
        db.setFileName(path);
        db.setKeepConnection(true);
        ASSERT_TRUE(db.createTable("DVD", {{"DVD_ID", FieldType::AutoInc},
                                           {"TITLE", FieldType::String, 40},
                                           {"NOTES", FieldType::Memo},
                                           {"A_NAME_OF_EXACTLY_32_CHARACTERS_", FieldType::Integer}}));
        auto t = cursor();
        for (int i = 0; i < 300; ++i) {
            t->append();
            t->fieldByName("TITLE").setString("Title " + std::to_string(i));
            t->fieldByName("NOTES").setString(std::string(std::size_t(i % 9) * 700, char('a' + i % 26)));
            t->fieldByName("A_NAME_OF_EXACTLY_32_CHARACTERS_").setInt(i * 3);
            t->post();
        }
    }
    void TearDown() override { db.disconnect(); }

    std::unique_ptr<Table> cursor()
    {
        auto t = std::make_unique<Table>();
        t->setDatabaseName("read-hold");
        t->setTableName("DVD");
        t->open();
        return t;
    }

    using Row = std::pair<std::string, std::string>;
    static std::vector<Row> walk(Table& t)
    {
        std::vector<Row> rows;
        for (t.first(); !t.eof(); t.next())
            rows.emplace_back(t.fieldByName("title").asString(), t.field(2).bytes());
        return rows;
    }

    testing::ScratchFolder folder;
    std::string path;
    Database db{"read-hold"};
};

TEST_F(TableReadHoldTest, aWalkUnderTheHoldReadsTheSameRecords)
{
    auto t = cursor();
    const std::vector<Row> plain = walk(*t);
    ASSERT_EQ(plain.size(), 300u);
    {
        const Table::ReadHold hold(*t);
        EXPECT_EQ(walk(*t), plain);

        // The lock nests: another cursor writes meanwhile, and the walk sees the new record.
        auto writer = cursor();
        writer->append();
        writer->fieldByName("TITLE").setString("Added");
        writer->fieldByName("NOTES").setString(std::string(5000, 'z'));
        writer->post();
        t->refresh();
        const std::vector<Row> after = walk(*t);
        ASSERT_EQ(after.size(), 301u);
        EXPECT_EQ(after.back(), Row("Added", std::string(5000, 'z')));
    }
    // Released: the page cache path reads the same.
    t->refresh();
    EXPECT_EQ(walk(*t).size(), 301u);
    // Writes go on after the hold.
    EXPECT_NO_THROW({
        auto other = cursor();
        other->first();
        other->edit();
        other->fieldByName("TITLE").setString("Edited");
        other->post();
    });
}

// Under the hold the current record is lent from the file's map, not copied. Whatever changes those
// bytes -- a write through another cursor, a batch written out, a write by another connection once
// the hold is over, a compaction replacing the file -- the reader's fields keep the values it read
// when it moved there (also those it had not decoded yet), until it moves or refreshes.
TEST_F(TableReadHoldTest, theCurrentRecordReadsAsItWasReadWhateverChangesTheFileLater)
{
    using Hold = std::optional<Table::ReadHold>;
    struct Case {
        const char* name;
        std::function<void(int row, Hold& hold)> change;
        const char* titleAfterRefresh;   // null: the record is gone
    };
    const auto update = [](Table& writer, int row) {
        writer.setRecNo(row + 1);
        writer.edit();
        writer.fieldByName("TITLE").setString("Changed");
        writer.fieldByName("A_NAME_OF_EXACTLY_32_CHARACTERS_").setInt(-1);
        writer.post();
    };
    const Case cases[] = {
        {"another cursor updates it during the hold", [&](int row, Hold&) { update(*cursor(), row); }, "Changed"},
        {"another cursor's batch is written out during the hold",
         [&](int row, Hold&) {
             auto writer = cursor();
             writer->beginBatch();
             update(*writer, row);
             writer->endBatch();
         },
         "Changed"},
        {"another cursor deletes it during the hold",
         [&](int row, Hold&) {
             auto writer = cursor();
             writer->setRecNo(row + 1);
             writer->deleteRecord();
         },
         nullptr},
        {"another cursor updates it after the hold",
         [&](int row, Hold& hold) {
             hold.reset();
             update(*cursor(), row);
         },
         "Changed"},
        {"another connection updates it after the hold",
         [&](int row, Hold& hold) {
             hold.reset();
             Database other("read-hold-other");
             other.setFileName(path);
             Table writer;
             writer.setDatabaseName("read-hold-other");
             writer.setTableName("DVD");
             writer.open();
             update(writer, row);
             writer.close();
             other.disconnect();
         },
         "Changed"},
        {"the file is compacted during the hold", [&](int, Hold&) { ASSERT_TRUE(db.compact()); }, nullptr},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row += 10;   // a record of its own for each case: earlier ones deleted or changed theirs
        auto reader = cursor();
        Hold hold;
        hold.emplace(*reader);
        ASSERT_TRUE(reader->locate("TITLE", Value::text("Title " + std::to_string(row))));
        const std::int64_t id = reader->fieldByName("DVD_ID").asInt();   // one field read before
        const int position = reader->recNo() - 1;

        c.change(position, hold);

        EXPECT_EQ(reader->fieldByName("DVD_ID").asInt(), id);
        EXPECT_EQ(reader->fieldByName("TITLE").asString(), "Title " + std::to_string(row));
        EXPECT_EQ(reader->fieldByName("A_NAME_OF_EXACTLY_32_CHARACTERS_").asInt(), row * 3);
        hold.reset();
        EXPECT_EQ(reader->fieldByName("TITLE").asString(), "Title " + std::to_string(row));
        EXPECT_EQ(reader->fieldByName("A_NAME_OF_EXACTLY_32_CHARACTERS_").asInt(), row * 3);

        reader->refresh();
        if (c.titleAfterRefresh) {
            ASSERT_TRUE(reader->locate("DVD_ID", Value::integer(id)));
            EXPECT_EQ(reader->fieldByName("TITLE").asString(), c.titleAfterRefresh);
            EXPECT_EQ(reader->fieldByName("A_NAME_OF_EXACTLY_32_CHARACTERS_").asInt(), -1);
        }
    }
}

// A blob of a record lent from the map loads from the header in that image, its bytes straight from
// the map. Whatever happens between the move and the read -- a write through another cursor (same or
// other length, in a batch or not), a delete, the hold let go -- the blob reads what loading it
// through the file would read at that moment, and a cursor moved onto a record a batch changed reads
// the batch's bytes, not the stale ones on disk.
TEST_F(TableReadHoldTest, aBlobReadUnderTheHoldReadsWhatTheFileHoldsWhenItIsRead)
{
    using Hold = std::optional<Table::ReadHold>;
    const auto setNotes = [](Table& writer, int row, const std::string& notes) {
        writer.setRecNo(row + 1);
        writer.edit();
        writer.fieldByName("NOTES").setString(notes);
        writer.post();
    };
    // The NOTES a cursor of its own reads for that row once the change is made, without any hold.
    const auto notesOf = [this](int row) {
        auto t = cursor();
        t->setRecNo(row + 1);
        return t->fieldByName("NOTES").asString();
    };
    struct Case {
        const char* name;
        std::function<void(int row, Hold& hold)> change;
    };
    const Case cases[] = {
        {"nothing changes", [](int, Hold&) {}},
        {"another cursor rewrites it, same length",
         [&](int row, Hold&) { setNotes(*cursor(), row, std::string(notesOf(row).size(), '#')); }},
        {"another cursor rewrites it, longer", [&](int row, Hold&) { setNotes(*cursor(), row, std::string(9000, '+')); }},
        {"another cursor empties it", [&](int row, Hold&) { setNotes(*cursor(), row, ""); }},
        {"another cursor's batch rewrites it",
         [&](int row, Hold&) {
             auto writer = cursor();
             writer->beginBatch();
             setNotes(*writer, row, std::string(notesOf(row).size(), '%'));
             setNotes(*writer, row, std::string(300, '&'));
             writer->endBatch();
         }},
        {"the hold is let go and another cursor rewrites it",
         [&](int row, Hold& hold) {
             hold.reset();
             setNotes(*cursor(), row, "after the hold");
         }},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row += 9;   // a row of its own, with notes (rows divisible by 9 have none)
        auto reader = cursor();
        Hold hold;
        hold.emplace(*reader);
        reader->setRecNo(row + 1);
        ASSERT_EQ(reader->fieldByName("TITLE").asString(), "Title " + std::to_string(row));   // lent, blob not read
        c.change(row, hold);
        const std::string expected = notesOf(row);
        EXPECT_EQ(reader->field(2).bytes(), expected);
        EXPECT_EQ(reader->field(2).bytesView(), expected);
        // Read once, it stays as read.
        if (hold)
            setNotes(*cursor(), row, "changed once more");
        EXPECT_EQ(reader->field(2).bytes(), expected);
    }

    // Inside a batch of the reader's own file: a row whose notes the batch rewrote in place (same
    // length, so its image is not touched) reads the batch's bytes from a record lent from the map.
    auto writer = cursor();
    auto reader = cursor();
    const Table::ReadHold hold(*reader);
    writer->beginBatch();
    const std::string before = notesOf(20);
    ASSERT_FALSE(before.empty());
    setNotes(*writer, 20, std::string(before.size(), '='));
    reader->setRecNo(21);
    EXPECT_EQ(reader->fieldByName("NOTES").asString(), std::string(before.size(), '='));
    reader->setRecNo(22);
    EXPECT_EQ(reader->fieldByName("NOTES").asString(), std::string(std::size_t(21 % 9) * 700, char('a' + 21 % 26)));
    writer->endBatch();
    reader->setRecNo(21);
    EXPECT_EQ(reader->fieldByName("NOTES").asString(), std::string(before.size(), '='));
}

// Locating by a unique key under the hold, after other cursors changed, moved or deleted rows: the
// record found holds the value sought, also for a text key compared without case, and nothing is
// found for a value no row holds any more.
TEST_F(TableReadHoldTest, locateByAUniqueKeyFindsTheRowThatHoldsTheValueNow)
{
    ASSERT_TRUE(db.createTable("KEYED", {{"DVD_ID", FieldType::AutoInc},
                                         {"TITLE", FieldType::String, 40},
                                         {"NOTES", FieldType::Memo},
                                         {"A_NAME_OF_EXACTLY_32_CHARACTERS_", FieldType::Integer}}));
    ASSERT_TRUE(db.createIndex("KEYED", "ByTitle", {"TITLE"}, format::kIndexUnique | format::kIndexCaseInsensitive));
    const auto keyed = [] {
        auto t = std::make_unique<Table>();
        t->setDatabaseName("read-hold");
        t->setTableName("KEYED");
        t->open();
        return t;
    };
    {
        // The DVD table's rows, copied.
        auto from = cursor();
        auto to = keyed();
        for (from->first(); !from->eof(); from->next()) {
            to->append();
            for (int f = 1; f < 4; ++f)
                to->field(f).setValue(from->field(f).value());
            to->post();
        }
    }
    auto reader = keyed();
    const Table::ReadHold hold(*reader);
    auto other = keyed();
    // Title 50 becomes "Moved"; title 60 is deleted; title 70 takes id 7's old title's place.
    ASSERT_TRUE(other->locate("TITLE", Value::text("Title 50")));
    other->edit();
    other->fieldByName("TITLE").setString("Moved");
    other->post();
    ASSERT_TRUE(other->locate("TITLE", Value::text("Title 60")));
    const std::int64_t deletedId = other->fieldByName("DVD_ID").asInt();
    other->deleteRecord();
    ASSERT_TRUE(other->locate("TITLE", Value::text("Title 7")));
    other->edit();
    other->fieldByName("TITLE").setString("Seven");
    other->post();
    ASSERT_TRUE(other->locate("TITLE", Value::text("Title 70")));
    other->edit();
    other->fieldByName("TITLE").setString("Title 7");
    other->post();
    reader->refresh();

    struct Case {
        const char* field;
        Value sought;
        LocateOptions options;
        const char* title;   // of the row found; null: none
    };
    const Case cases[] = {
        {"TITLE", Value::text("Moved"), {}, "Moved"},
        {"TITLE", Value::text("MOVED"), {true, false}, "Moved"},
        {"TITLE", Value::text("MOVED"), {}, nullptr},   // the case-insensitive index is not used: compared record by record
        {"TITLE", Value::text("Title 50"), {}, nullptr},
        {"TITLE", Value::text("title 50"), {true, false}, nullptr},
        {"TITLE", Value::text("Title 60"), {true, false}, nullptr},
        {"TITLE", Value::text("title 7"), {true, false}, "Title 7"},
        {"TITLE", Value::text("Seven"), {true, false}, "Seven"},
        {"DVD_ID", Value::integer(deletedId), {}, nullptr},
        {"DVD_ID", Value::integer(deletedId + 1), {}, "Title 61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.sought.bytes() + std::to_string(c.sought.asInteger()));
        reader->setRecNo(1);
        const bool found = reader->locate(c.field, c.sought, c.options);
        EXPECT_EQ(found, c.title != nullptr);
        EXPECT_EQ(reader->fieldByName("TITLE").asString(), c.title ? c.title : "Title 0");
        if (found) {
            // Its blob is that row's too.
            const std::int64_t n = std::stoll(reader->fieldByName("A_NAME_OF_EXACTLY_32_CHARACTERS_").asString()) / 3;
            EXPECT_EQ(reader->field(2).bytes(), std::string(std::size_t(n % 9) * 700, char('a' + n % 26)));
        }
    }
}

// Two cursors positioned under one hold: a post through one of them copies what the other was lent
// before the file changes, and the poster itself reads what it wrote.
TEST_F(TableReadHoldTest, aPostThroughOneCursorLeavesTheOtherOnItsRecordAsRead)
{
    auto a = cursor();
    auto b = cursor();
    const Table::ReadHold hold(*a);
    a->setRecNo(5);
    b->setRecNo(5);
    b->edit();
    b->fieldByName("TITLE").setString("Posted");
    b->post();
    EXPECT_EQ(a->fieldByName("TITLE").asString(), "Title 4");
    EXPECT_EQ(b->fieldByName("TITLE").asString(), "Posted");
    // Moving on lends the next records again; the walk sees the post.
    a->prior();
    a->next();
    EXPECT_EQ(a->fieldByName("TITLE").asString(), "Posted");
    EXPECT_EQ(walk(*a).size(), 300u);
}

TEST_F(TableReadHoldTest, aHoldOnAClosedCursorDoesNothing)
{
    Table closed;
    EXPECT_NO_THROW({ const Table::ReadHold hold(closed); });
}

TEST_F(TableReadHoldTest, fieldNamesInAnyCaseUpToTheLimit)
{
    auto t = cursor();
    const std::pair<const char*, int> cases[] = {
        {"DVD_ID", 0}, {"dvd_id", 0}, {"Title", 1}, {"notes", 2}, {"A_NAME_OF_EXACTLY_32_CHARACTERS_", 3},
        {"a_name_of_exactly_32_characters_", 3}, {"A_NAME_OF_EXACTLY_32_CHARACTERS_X", -1}, {"", -1},
        {"TITL", -1}, {"TITLES", -1},
    };
    // Twice: the second time the names remembered from the first answer.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [name, index] : cases)
            EXPECT_EQ(t->fieldIndex(name), index) << name << " pass " << pass;
    }
    // One buffer holding one name after another: each is found as itself.
    std::string name;
    for (const auto& [text, index] : cases) {
        name = text;
        EXPECT_EQ(t->fieldIndex(name), index) << name;
    }
}

TEST_F(TableReadHoldTest, namesAreFoundAfreshWhenTheCursorOpensAnotherTable)
{
    // Fewer fields, in other places: nothing remembered from the first table answers.
    ASSERT_TRUE(db.createTable("CAST", {{"TITLE", FieldType::Integer}, {"dvd_id", FieldType::Integer}}));
    auto t = cursor();
    const std::pair<const char*, int> before[] = {{"TITLE", 1}, {"NOTES", 2}, {"DVD_ID", 0}, {"A_NAME_OF_EXACTLY_32_CHARACTERS_", 3}};
    for (const auto& [name, index] : before)
        EXPECT_EQ(t->fieldIndex(name), index) << name;
    t->close();
    t->setTableName("CAST");
    t->open();
    const std::pair<const char*, int> after[] = {{"TITLE", 0}, {"NOTES", -1}, {"DVD_ID", 1}, {"A_NAME_OF_EXACTLY_32_CHARACTERS_", -1}};
    for (const auto& [name, index] : after)
        EXPECT_EQ(t->fieldIndex(name), index) << name;
}

} // namespace
} // namespace tome
