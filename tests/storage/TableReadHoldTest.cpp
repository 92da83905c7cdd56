// A walk under Table::ReadHold reads what a walk without it reads, from a disk file (straight from
// its map), also after a write made through another cursor while the hold lives; a cursor's current
// record, lent from the map, keeps reading as it was read whatever changes the file afterwards; names
// are found in any letter case and never past the name limit.
#include "storage/Table.h"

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
