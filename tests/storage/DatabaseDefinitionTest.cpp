// Table and index definitions of a database: the checks of CreateTable, CreateIndex, DeleteIndex,
// DeleteTable and RenameTable in their order, what each writes, and the comment text and user data.
#include "DatabaseTestSupport.h"

#include "storage/DBFileIO.h"
#include "storage/FileFormat.h"
#include "storage/TableStorage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tome {
namespace {

using testing::errorOf;
using testing::fileBytes;
using testing::integerFields;

// Each test gets a fresh plain database file in its own scratch folder, with `db` pointed at it
// but not yet connected; the tests go on to show that definition calls connect on first use.
class DatabaseDefinitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.file("defs.tdb");
        // The file must exist before `setFileName`, so that `db` opens an existing database rather
        // than naming a new one.
        testing::createPlainDatabase(path);
        db.setFileName(path);
    }

    // Reads a table's header straight from the file through `db`'s file I/O, so tests check what
    // was actually written and not a cached storage object; the lookup ignores letter case, as in
    // "Disc" or a 32-letter "Q" name.
    TableHeader header(const std::string& table)
    {
        DBFileIO& io = db.fileIO();
        const int t = io.findTable(table);
        EXPECT_GE(t, 0) << table;
        return io.readTableHeader(t);
    }

    testing::ScratchFolder folder;
    std::string path;
    Database db{"defs"};
};

// One `createTable` call and the exact error text it must raise.
struct CreateTableCase {
    const char* label;
    std::string table;
    std::vector<DatabaseFieldDef> fields;
    std::string message;   // "" = succeeds
};

// Cases are arranged so that several faults compete, which fixes the order of the checks: the
// table name, then the field count, then each field in turn (type, then name, then size), then
// duplicate names, then AutoInc. For example, an empty name with 96 fields reports the name, and
// field "" of type 12 reports the type.
std::vector<CreateTableCase> createTableCases()
{
    using F = DatabaseFieldDef;
    // A tab inside the name; the message echoes the refused name back exactly as given.
    const std::string ctl = std::string("Bad") + char(9) + "Name";
    return {
        {"empty table name", "", {F("A", FieldType::Integer)}, "Invalid table name ''"},
        {"control character in table name", ctl, {F("A", FieldType::Integer)}, "Invalid table name '" + ctl + "'"},
        {"95 fields", "T", integerFields(95), ""},
        {"96 fields", "T", integerFields(96), "Too many fields"},
        {"no field", "T", {}, "Field name expected"},
        {"table name checked before field count", "", integerFields(96), "Invalid table name ''"},
        {"unsupported type 8", "T", {F("A", 8, 0, 0)}, "Field 'A' is of an unsupported type"},
        {"unsupported type 0", "T", {F("A", 0, 0, 0)}, "Field 'A' is of an unsupported type"},
        {"empty field name", "T", {F("", FieldType::Integer)}, "Invalid field name ''"},
        {"type checked before name", "T", {F("", 12, 0, 0)}, "Field '' is of an unsupported type"},
        {"string size 0", "T", {F("S", FieldType::String, 0)}, "Invalid field size"},
        {"string size 8193", "T", {F("S", FieldType::String, 8193)}, "Invalid field size"},
        {"string size 8192", "T", {F("S", FieldType::String, 8192)}, ""},
        {"fixed char size 1", "T", {F("S", FieldType::FixedChar, 1)}, ""},
        {"memo size 1", "T", {F("M", FieldType::Memo, 1)}, "Invalid field size"},
        {"integer size ignored", "T", {F("I", FieldType::Integer, 77)}, ""},
        {"fields checked in order", "T", {F("S", FieldType::String, 0), F("", FieldType::Integer)}, "Invalid field size"},
        {"duplicate field name in another case", "T", {F("Name", FieldType::Integer), F("NAME", FieldType::String, 5)},
         "Duplicate field name 'NAME'"},
        {"names equal in their first 32 characters", "T",
         {F(std::string(32, 'X') + "1", FieldType::Integer), F(std::string(32, 'x') + "2", FieldType::Integer)},
         "Duplicate field name '" + std::string(32, 'x') + "2'"},
        {"size checked before duplicates", "T", {F("A", FieldType::Integer), F("A", FieldType::String, 0)}, "Invalid field size"},
        {"two AutoInc fields", "T", {F("A", FieldType::AutoInc), F("B", FieldType::AutoInc)}, "Duplicate AutoInc field"},
        {"duplicates before AutoInc", "T", {F("A", FieldType::AutoInc), F("a", FieldType::AutoInc)}, "Duplicate field name 'a'"},
    };
}

// A refused case must leave the file's bytes untouched. An accepted one is created and then
// deleted, so each case starts with no tables and `tableNames` holds only that case's name.
TEST_F(DatabaseDefinitionTest, CreateTableChecksInOrder)
{
    for (const CreateTableCase& c : createTableCases()) {
        SCOPED_TRACE(c.label);
        const std::string before = fileBytes(path);
        if (c.message.empty()) {
            EXPECT_TRUE(db.createTable(c.table, c.fields));
            EXPECT_EQ(db.tableNames(), std::vector<std::string>{c.table});
            ASSERT_TRUE(db.deleteTable(c.table));
        } else {
            EXPECT_EQ(errorOf([&] { db.createTable(c.table, c.fields); }), c.message);
            EXPECT_TRUE(fileBytes(path) == before) << "a refused definition leaves the file as it was";
        }
    }
}

// The 40-letter name is cut to 32 and then found again in upper case. The Currency field's
// declared 9 is stored as 0, and the AutoInc field alone produces a primary index named after it,
// keyed on field 0.
TEST_F(DatabaseDefinitionTest, CreateTableWritesTheHeaderAndTheAutoIncIndex)
{
    const std::string longName(40, 'q');
    ASSERT_TRUE(db.createTable(longName, {{"ID", FieldType::AutoInc}, {"Title", FieldType::String, 60, 1},
                                          {"Cover", FieldType::Graphic}, {"Price", FieldType::Currency, 9}}));
    EXPECT_EQ(db.tableNames(), std::vector<std::string>{std::string(32, 'q')});

    const TableHeader h = header(std::string(32, 'Q'));
    ASSERT_EQ(h.fields.size(), 4u);
    EXPECT_EQ(h.fields[1].name, "Title");
    EXPECT_EQ(h.fields[1].size, 60);
    EXPECT_EQ(h.fields[1].processing, 1);
    EXPECT_EQ(h.fields[3].size, 0) << "only text fields keep a declared size";
    EXPECT_EQ(h.recordTabCount, 0);
    EXPECT_EQ(h.autoIncCounter, 0);
    ASSERT_EQ(h.indexes.size(), 1u);
    EXPECT_EQ(h.indexes[0].name, "ID");
    EXPECT_EQ(h.indexes[0].options, format::kIndexPrimary);
    EXPECT_EQ(h.indexes[0].keyFields(), std::vector<int>{0});

    // A 34-letter name cuts down to the existing 32-letter one, so it counts as a duplicate, yet
    // the message shows the name as it was passed in.
    EXPECT_EQ(errorOf([&] { db.createTable(std::string(32, 'Q') + "zz", {{"A", FieldType::Integer}}); }),
              "Duplicate table name '" + std::string(32, 'Q') + "zz'");
}

// Once the table limit is reached (256, per the final count), even the existing name "T0" reports
// "Too many tables". The count is therefore checked before the duplicate name, and neither refusal
// writes to the file.
TEST_F(DatabaseDefinitionTest, TooManyTablesIsCheckedBeforeTheName)
{
    const auto fields = integerFields(1);
    for (int i = 0; i < format::kMaxTables; ++i)
        ASSERT_TRUE(db.createTable(testing::numbered("T", i), fields));
    const std::string before = fileBytes(path);
    EXPECT_EQ(errorOf([&] { db.createTable("T999", fields); }), "Too many tables");
    EXPECT_EQ(errorOf([&] { db.createTable("T0", fields); }), "Too many tables");
    EXPECT_TRUE(fileBytes(path) == before);
    EXPECT_EQ(db.tableNames().size(), 256u);
}

// "disc_id" clashes with the AutoInc index "DISC_ID" regardless of letter case. In
// {"Label","Nope","label"} the duplicate is reported rather than the unknown "Nope", so duplicates
// among key names are checked before the names are resolved.
TEST_F(DatabaseDefinitionTest, CreateIndexChecksInOrder)
{
    ASSERT_TRUE(db.createTable("Disc", {{"DISC_ID", FieldType::AutoInc}, {"DVD_ID", FieldType::Integer},
                                        {"Label", FieldType::String, 20}, {"Side", FieldType::Smallint}}));
    struct Case {
        std::string table, index;
        std::vector<std::string> keys;
        std::uint8_t options;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "X", {"DVD_ID"}, 0, "Invalid table name ''"},
        {"Disc", "", {"DVD_ID"}, 0, "Invalid index name ''"},
        {"Nope", "X", {"DVD_ID"}, 0, "Table 'Nope' not found"},
        {"disc", "disc_id", {"DVD_ID"}, 0, "Duplicate index name 'disc_id'"},
        {"Disc", "Second", {"DVD_ID"}, format::kIndexPrimary, "Duplicate primary index"},
        {"Disc", "X", {}, 0, "Field name expected"},
        {"Disc", "X", {"Label", "Nope", "label"}, 0, "Duplicate field name 'label'"},
        {"Disc", "X", {"Label", "Nope"}, 0, "Field 'Nope' not found"},
    };
    const std::string before = fileBytes(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorOf([&] { db.createIndex(c.table, c.index, c.keys, c.options); }), c.message);
    }
    EXPECT_TRUE(fileBytes(path) == before);

    // Table and field names resolve regardless of letter case. The stored key list holds field
    // positions in key order: DVD_ID is 1 and Side is 3.
    ASSERT_TRUE(db.createIndex("DISC", "ByDvd", {"dvd_id", "Side"}, format::kIndexUnique | format::kIndexDescending));
    const TableHeader h = header("Disc");
    ASSERT_EQ(h.indexes.size(), 2u);
    EXPECT_EQ(h.indexes[1].name, "ByDvd");
    EXPECT_EQ(h.indexes[1].keyFields(), (std::vector<int>{1, 3}));
    EXPECT_EQ(h.indexes[1].options, format::kIndexUnique | format::kIndexDescending);
    EXPECT_EQ(h.indexes[1].head, 0);

    // The table already has two indexes, so this loop fills it to the limit. The next call then
    // fails on the count even though "ByDvd" is also a duplicate name.
    for (int i = 2; i < format::kMaxIndexes; ++i)
        ASSERT_TRUE(db.createIndex("Disc", testing::numbered("I", i), {"Label"}, 0));
    EXPECT_EQ(errorOf([&] { db.createIndex("Disc", "ByDvd", {"Label"}, 0); }), "Too many indexes");
}

// Ten key names are given in reverse order; only the first eight are kept, as positions 9 down to
// 2.
TEST_F(DatabaseDefinitionTest, CreateIndexKeepsAtMostEightKeyFields)
{
    ASSERT_TRUE(db.createTable("Wide", integerFields(10)));
    std::vector<std::string> keys;
    for (int i = 9; i >= 0; --i)
        keys.push_back(testing::numbered("F", i));
    ASSERT_TRUE(db.createIndex("Wide", "All", keys, 0));
    EXPECT_EQ(header("Wide").indexes[0].keyFields(), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2}));
}

// One record appended and then deleted leaves the order list empty, yet `createIndex` still
// refuses. Only `emptyTable` makes the table acceptable, and the already open storage then sees
// both indexes (the AutoInc primary plus ByN) and can append again.
TEST_F(DatabaseDefinitionTest, CreateIndexNeedsATableThatNeverHeldARecord)
{
    ASSERT_TRUE(db.createTable("T", {{"ID", FieldType::AutoInc}, {"N", FieldType::Integer}}));
    auto storage = db.tableStorage("t");
    ASSERT_TRUE(storage);
    storage->open();
    storage->appendRecord({Value::integer(0, FieldType::AutoInc), Value::integer(5)});
    storage->deleteRecord(0);
    EXPECT_EQ(storage->orderList(0).count(), 0);
    EXPECT_EQ(errorOf([&] { db.createIndex("T", "ByN", {"N"}, 0); }), "Fail to create index");

    storage->emptyTable();
    ASSERT_TRUE(db.createIndex("T", "ByN", {"N"}, 0));
    EXPECT_EQ(storage->indexes().size(), 2u) << "an open table sees the new index";
    storage->appendRecord({Value::integer(0, FieldType::AutoInc), Value::integer(5)});
    storage->close();
}

// `deleteIndex` checks the table name, then the index name, then whether the table exists, then
// whether the index exists. Removing the first entry shifts "ByN" down to position 0.
TEST_F(DatabaseDefinitionTest, DeleteIndexAndDeleteTable)
{
    ASSERT_TRUE(db.createTable("A", {{"ID", FieldType::AutoInc}, {"N", FieldType::Integer}}));
    ASSERT_TRUE(db.createIndex("A", "ByN", {"N"}, 0));
    ASSERT_TRUE(db.createTable("B", integerFields(1)));
    ASSERT_TRUE(db.createTable("C", integerFields(1)));

    EXPECT_EQ(errorOf([&] { db.deleteIndex("", "ByN"); }), "Invalid table name ''");
    EXPECT_EQ(errorOf([&] { db.deleteIndex("A", ""); }), "Invalid index name ''");
    EXPECT_EQ(errorOf([&] { db.deleteIndex("Z", "ByN"); }), "Table 'Z' not found");
    EXPECT_EQ(errorOf([&] { db.deleteIndex("A", "Nope"); }), "Index 'Nope' not found");
    ASSERT_TRUE(db.deleteIndex("a", "ID"));
    const TableHeader h = header("A");
    ASSERT_EQ(h.indexes.size(), 1u);
    EXPECT_EQ(h.indexes[0].name, "ByN") << "later entries move down";

    // The file length is captured before `deleteTable` to show that removing a table frees no
    // space, and `tableStorage` afterwards returns nothing for the deleted name.
    const auto length = std::filesystem::file_size(path);
    EXPECT_EQ(errorOf([&] { db.deleteTable(""); }), "Invalid table name ''");
    EXPECT_EQ(errorOf([&] { db.deleteTable("Z"); }), "Table 'Z' not found");
    ASSERT_TRUE(db.deleteTable("b"));
    EXPECT_EQ(db.tableNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(db.tableStorage("B"));
    EXPECT_EQ(std::filesystem::file_size(path), length) << "deleting a table only changes the directory";
}

// A rename to a name differing only in letter case is allowed, but another table's name in any
// case is refused. The new name is cut to 32 letters, and the same storage object stays registered
// under it and still opens with its one field.
TEST_F(DatabaseDefinitionTest, RenameTable)
{
    ASSERT_TRUE(db.createTable("A", integerFields(1)));
    ASSERT_TRUE(db.createTable("B", integerFields(1)));
    auto storage = db.tableStorage("A");

    EXPECT_EQ(errorOf([&] { db.renameTable("A", ""); }), "Invalid table name ''");
    EXPECT_EQ(errorOf([&] { db.renameTable("Z", "Y"); }), "Table 'Z' not found");
    EXPECT_EQ(errorOf([&] { db.renameTable("A", "b"); }), "Duplicate table name 'b'");
    ASSERT_TRUE(db.renameTable("A", "a")) << "a new letter case of its own name is no duplicate";
    ASSERT_TRUE(db.renameTable("a", std::string(40, 'r')));
    EXPECT_EQ(db.tableNames(), (std::vector<std::string>{std::string(32, 'r'), "B"}));
    EXPECT_EQ(db.tableStorage(std::string(32, 'R')), storage) << "the table storage object takes the new name";
    EXPECT_EQ(storage->name(), std::string(32, 'r'));
    storage->open();
    EXPECT_EQ(storage->fieldCount(), 1);
    storage->close();
}

// Comments keep at most 256 characters.
TEST_F(DatabaseDefinitionTest, CommentsAndUserData)
{
    EXPECT_EQ(db.getComments(), "");
    db.setComments("1.02");
    EXPECT_EQ(db.getComments(), "1.02");
    db.setComments(std::string(300, 'c'));
    EXPECT_EQ(db.getComments(), std::string(256, 'c'));

    // Byte i holds i*7 modulo 256, so byte 1 is 7 and byte 3 would be 21.
    std::vector<std::uint8_t> data(3000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    db.setUserData(data);
    const auto stored = db.getUserData();
    // `std::equal` walks the stored bytes, so whatever is stored must match the start of `data`.
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), data.begin()));
    // After storing only 3 bytes, byte 3 reads 0 instead of 21, which shows the rest of the area
    // is zero-filled.
    db.setUserData(std::span<const std::uint8_t>(data.data(), 3));
    EXPECT_EQ(db.getUserData()[3], 0) << "short user data is zero-filled";

    // A second `Database` on the same file reads both values back, so they live in the file and
    // not in `db`.
    db.disconnect();
    Database again("defs-again");
    again.setFileName(path);
    EXPECT_EQ(again.getComments(), std::string(256, 'c'));
    EXPECT_EQ(again.getUserData()[1], 7);
}

TEST_F(DatabaseDefinitionTest, OperationsConnectFirst)
{
    // While disconnected, `tableNames` returns an empty list instead of connecting; `createTable`,
    // by contrast, connects by itself.
    EXPECT_FALSE(db.connected());
    EXPECT_TRUE(db.tableNames().empty()) << "no names while disconnected";
    ASSERT_TRUE(db.createTable("T", integerFields(2)));
    EXPECT_TRUE(db.connected());
    db.disconnect();
    EXPECT_TRUE(db.tableNames().empty());
    db.connect();
    EXPECT_EQ(db.tableNames(), std::vector<std::string>{"T"});
}

// Creating over 10000 bytes of junk leaves a file of exactly 3821 bytes for these arguments, so
// the old content is replaced rather than kept. A path inside folders that do not exist returns
// false instead of throwing, and `db` stays disconnected.
TEST(DatabaseCreateTest, CreateDatabaseReplacesAFileAndFailsSoftly)
{
    testing::ScratchFolder folder;
    const std::string path = folder.file("new.swl");
    {
        std::ofstream out(path);
        out << std::string(10000, 'x');
    }
    Database db;
    EXPECT_TRUE(db.createDatabase(path, false, 1, "ZIP", false, "Blowfish", "pw", true));
    EXPECT_EQ(std::filesystem::file_size(path), 3821u);
    EXPECT_FALSE(db.createDatabase(folder.file("missing/sub/x.swl"), false, 1, "ZIP", false, "Blowfish", "pw", true));
    EXPECT_FALSE(db.connected());
}

} // namespace
} // namespace tome
