// Editing a record through a cursor that decodes its fields only as they are read or set: what is
// posted is what a cursor that read every field first would post -- the same file bytes, the values
// the cursor saw when another cursor changed the row between edit() and post(), a field set and
// then read, and blob fields set after a post or a failed post that left the stored ones alone.
#include "storage/Table.h"

#include "storage/FileFormat.h"

#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tome {
namespace {

class TableEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        seed = folder.file("seed.$sw");
        testing::createPlainDatabase(seed);
        Database db{"edit-seed"};
        db.setFileName(seed);
        db.setKeepConnection(true);
        ASSERT_TRUE(db.createTable("DVD", {{"DVD_ID", FieldType::AutoInc},
                                           {"TITLE", FieldType::String, 40},
                                           {"NOTES", FieldType::Memo},
                                           {"COUNT", FieldType::Integer},
                                           {"GENRE", FieldType::Memo},
                                           {"PRICE", FieldType::Float}}));
        ASSERT_TRUE(db.createIndex("DVD", "BY_TITLE", {"TITLE"}, format::kIndexCaseInsensitive));
        ASSERT_TRUE(db.createIndex("DVD", "BY_COUNT", {"COUNT"}, format::kIndexUnique));
        auto t = cursor("edit-seed");
        for (int i = 0; i < 60; ++i) {
            t->append();
            t->fieldByName("TITLE").setString("Title " + std::to_string(i % 7));
            t->fieldByName("NOTES").setString(std::string(std::size_t(i % 5) * 300, char('a' + i % 26)));
            t->fieldByName("COUNT").setInt(i);
            t->fieldByName("GENRE").setString(i % 3 ? "Action|Drama" : "");
            t->fieldByName("PRICE").setDouble(i * 1.25);
            t->post();
        }
        t->close();
        db.disconnect();
    }

    static std::unique_ptr<Table> cursor(const std::string& database)
    {
        auto t = std::make_unique<Table>();
        t->setDatabaseName(database);
        t->setTableName("DVD");
        t->open();
        return t;
    }

    // A copy of the seed file connected as `name`.
    std::unique_ptr<Database> copy(const std::string& name)
    {
        const std::string path = folder.file(name + ".$sw");
        std::filesystem::copy_file(seed, path, std::filesystem::copy_options::overwrite_existing);
        auto db = std::make_unique<Database>(name);
        db->setFileName(path);
        db->setKeepConnection(true);
        return db;
    }

    struct Row {
        std::string title, notes, genre;
        std::int64_t count = 0;
        double price = 0;
        bool operator==(const Row&) const = default;
    };
    static Row rowOf(Table& t)
    {
        return {t.fieldByName("TITLE").asString(), t.fieldByName("NOTES").bytes(), t.fieldByName("GENRE").bytes(),
                t.fieldByName("COUNT").asInt(), t.fieldByName("PRICE").asDouble()};
    }
    static std::vector<Row> rows(const std::string& database)
    {
        auto t = cursor(database);
        std::vector<Row> out;
        for (t->first(); !t->eof(); t->next())
            out.push_back(rowOf(*t));
        return out;
    }

    testing::ScratchFolder folder;
    std::string seed;
};

// The same edits made by a cursor that reads every field after edit() (so nothing is left to decode
// at post()) and by one that reads none, written through, under a read hold and inside a batch
// (where the write-verified file holds the rewrites back to write them in runs): every file comes
// out byte for byte the same, and every row reads the same.
TEST_F(TableEditTest, PostingWithoutReadingTheOtherFieldsWritesTheSameFile)
{
    struct Way {
        const char* name;
        std::function<void(Table&, std::function<void()>)> around;
    };
    const Way ways[] = {
        {"written through", [](Table&, const std::function<void()>& edits) { edits(); }},
        {"under a read hold",
         [](Table& t, const std::function<void()>& edits) {
             const Table::ReadHold hold(t);
             edits();
         }},
        {"in a batch",
         [](Table& t, const std::function<void()>& edits) {
             t.beginBatch();
             edits();
             t.endBatch();
         }},
    };
    int run = 0;
    std::vector<std::string> firstFiles;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        std::vector<std::string> files;
        std::vector<std::vector<Row>> contents;
        for (const bool readAll : {true, false}) {
            const std::string name = "edit-" + std::to_string(run++);
            auto db = copy(name);
            std::vector<std::optional<Row>> posted;   // what the cursor showed after each post
            {
                auto t = cursor(name);
                way.around(*t, [&] {
                    int i = 0;
                    for (t->first(); !t->eof(); t->next(), ++i) {
                        posted.emplace_back();
                        if (i % 4 == 3)
                            continue;   // rows left alone
                        t->edit();
                        if (readAll)
                            for (int f = 0; f < t->fieldCount(); ++f)
                                (void)t->field(f).value();
                        if (i % 4 == 0)
                            t->fieldByName("GENRE").setString(i % 8 ? "Heroic Bloodshed|Drama" : "");
                        if (i % 4 == 1)
                            t->fieldByName("COUNT").setInt(1000 + i);
                        if (i % 4 == 2)
                            t->fieldByName("NOTES").setString(std::string(std::size_t(i) * 40, 'n'));
                        t->post();
                        posted.back() = rowOf(*t);
                    }
                });
            }
            contents.push_back(rows(name));
            ASSERT_EQ(posted.size(), contents.back().size());
            for (std::size_t i = 0; i < posted.size(); ++i) {
                if (posted[i])
                    EXPECT_EQ(*posted[i], contents.back()[i]) << "row " << i << " as shown after its post";
            }
            db->disconnect();
            files.push_back(testing::fileBytes(folder.file(name + ".$sw")));
        }
        ASSERT_FALSE(files[0].empty());
        EXPECT_TRUE(files[0] == files[1]) << "the files differ";
        EXPECT_EQ(contents[0], contents[1]);
        firstFiles.push_back(files[0]);
    }
    for (std::size_t i = 1; i < firstFiles.size(); ++i)
        EXPECT_TRUE(firstFiles[i] == firstFiles[0]) << ways[i].name << ": the file differs from the one written through";
}

// Another cursor changes the row between edit() and post(): the edited row holds what the editing
// cursor saw in every field it did not set, as when it decoded them all at edit() (a blob it never
// read reads as the file holds it), whether its record was lent from the map or copied.
TEST_F(TableEditTest, ARowChangedByAnotherCursorMeanwhileIsPostedAsTheEditorSawIt)
{
    struct Case {
        const char* name;
        bool hold;
        std::function<void(Table& other)> change;
        std::function<void(Row& expected)> effect;   // on the row the editor saw, besides its own change
    };
    const Case cases[] = {
        {"nothing, written through", false, [](Table&) {}, [](Row&) {}},
        {"nothing, under a hold", true, [](Table&) {}, [](Row&) {}},
        {"its title, written through", false, [](Table& o) { o.fieldByName("TITLE").setString("Changed"); }, [](Row&) {}},
        {"its title, under a hold", true, [](Table& o) { o.fieldByName("TITLE").setString("Changed"); }, [](Row&) {}},
        {"its price, under a hold", true, [](Table& o) { o.fieldByName("PRICE").setDouble(-3); }, [](Row&) {}},
        {"its notes, under a hold", true, [](Table& o) { o.fieldByName("NOTES").setString(std::string(5000, 'x')); },
         [](Row& r) { r.notes = std::string(5000, 'x'); }},
        {"its notes, written through", false, [](Table& o) { o.fieldByName("NOTES").setString("short"); },
         [](Row& r) { r.notes = "short"; }},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "changed-" + std::to_string(run++);
        auto db = copy(name);
        auto editor = cursor(name);
        auto other = cursor(name);
        std::optional<Table::ReadHold> hold;
        if (c.hold)
            hold.emplace(*editor);
        editor->setRecNo(12);
        Row expected = rowOf(*editor);
        editor->setRecNo(13);
        editor->setRecNo(12);   // nothing read since it moved there
        editor->edit();
        editor->fieldByName("GENRE").setString("Western");
        EXPECT_EQ(editor->fieldByName("GENRE").asString(), "Western");   // set, then read
        other->setRecNo(12);
        other->edit();
        c.change(*other);
        other->post();
        editor->post();
        hold.reset();
        expected.genre = "Western";
        c.effect(expected);
        EXPECT_EQ(rowOf(*editor), expected);
        EXPECT_EQ(rows(name)[11], expected);
    }
}

// The blob fields left out of one post are handed over again by the next: a blob set after a post,
// after a failed post (a unique key already held), and in the retried post itself, is written.
TEST_F(TableEditTest, BlobsLeftOutOfAPostAreWrittenWhenSetLater)
{
    auto db = copy("later");
    auto t = cursor("later");
    t->beginBatch();
    t->setRecNo(5);
    t->edit();
    t->fieldByName("PRICE").setDouble(9.5);
    t->post();
    t->edit();
    t->fieldByName("NOTES").setString("after a post");
    t->post();
    t->setRecNo(6);
    t->edit();
    t->fieldByName("COUNT").setInt(7);   // row 8 holds 7
    EXPECT_NE(testing::errorOf([&] { t->post(); }), "");
    EXPECT_EQ(t->state(), Table::State::Edit);
    t->fieldByName("COUNT").setInt(700);
    t->fieldByName("GENRE").setString("Retried");
    t->post();
    t->setRecNo(7);
    t->edit();
    t->fieldByName("NOTES").setString("next row");
    t->post();
    t->endBatch();

    const std::vector<Row> now = rows("later");
    EXPECT_EQ(now[4].notes, "after a post");
    EXPECT_EQ(now[4].price, 9.5);
    EXPECT_EQ(now[5].count, 700);
    EXPECT_EQ(now[5].genre, "Retried");
    EXPECT_EQ(now[6].notes, "next row");
    EXPECT_EQ(now[7].count, 7);
}

// Rewrites the write-verified file still holds back in a batch are written before the file is
// compacted: the compacted file holds them, and nothing of them lands in it afterwards.
TEST_F(TableEditTest, RewritesHeldInABatchAreInTheFileACompactionMakes)
{
    auto db = copy("compacted");
    const std::vector<Row> before = rows("compacted");
    {
        auto t = cursor("compacted");
        t->beginBatch();
        int i = 0;
        for (t->first(); !t->eof(); t->next(), ++i) {
            t->edit();
            t->fieldByName("GENRE").setString("Held " + std::to_string(i));
            t->post();
        }
        ASSERT_TRUE(db->compact());
        t->endBatch();
    }
    db->disconnect();
    const std::vector<Row> now = rows("compacted");
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        Row expected = before[i];
        expected.genre = "Held " + std::to_string(i);
        EXPECT_EQ(now[i], expected) << "row " << i;
    }
}

} // namespace
} // namespace tome
