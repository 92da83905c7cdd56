// A new collection database: the ten tables with every field as declared, the indexes, the
// comment text "1.02", and nothing left behind when creation fails.
#include "collection/CollectionSchema.h"
#include "storage/Database.h"
#include "storage/FileFormat.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>

namespace shelfwise {
namespace {

using tome::FieldType;

class CollectionSchemaTest : public ::testing::Test {
protected:
    // Joins the name to the temporary folder; toStdString gives the path as UTF-8.
    std::string path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)).toStdString(); }

    QTemporaryDir dir;
    test::ScriptedUi ui;
};

TEST_F(CollectionSchemaTest, NewCollectionHoldsTheTenTablesTheirFieldsIndexesAndVersion)
{
    const std::string file = path("temp.$sw");
    tome::Database db;
    ASSERT_TRUE(CollectionSchema::createDatabase(db, file, ui));
    EXPECT_TRUE(ui.messages.isEmpty());
    // createDatabase leaves its Database disconnected, so the file is read through a second
    // connection.
    EXPECT_FALSE(db.connected());

    // The reader's name is the path with ".reader" added, kept apart from the file it opens via
    // setFileName.
    tome::Database reader(file + ".reader");
    reader.setFileName(file);
    reader.setPassword(std::string(kDefaultCollectionPassword));
    reader.connect();
    EXPECT_EQ(reader.getComments(), "1.02");
    EXPECT_FALSE(reader.compressed());
    EXPECT_FALSE(reader.encrypted());
    EXPECT_TRUE(reader.writeVerify());

    const std::vector<std::string> names{"TABLE_DVD",      "TABLE_DISC",     "TABLE_CASTCREW", "TABLE_PURCHASE",
                                         "TABLE_FOLDER",   "TABLE_SECURITY", "TABLE_SETTINGS", "TABLE_LOAN",
                                         "TABLE_CURRENCY", "TABLE_CUSTOM"};
    // Field counts by position in names: TABLE_DVD has 43 fields, TABLE_CUSTOM 9.
    const std::vector<int> counts{43, 27, 5, 19, 31, 4, 17, 11, 5, 9};
    // The ten tables must appear in exactly this order, since names, counts and the index map are
    // matched to tables by it.
    ASSERT_EQ(reader.tableNames(), names);

    // Every MainIndex combines primary, unique and case-insensitive; TABLE_DVD's SecondIndex is
    // only case-insensitive, TABLE_FOLDER's is also unique.
    constexpr std::uint8_t kMain =
        tome::format::kIndexPrimary | tome::format::kIndexUnique | tome::format::kIndexCaseInsensitive;
    // A table missing from this map must have no index at all.
    const std::map<std::string, std::vector<tome::Table::IndexDef>> indexes{
        {"TABLE_DVD", {{"MainIndex", "DVD_ID", kMain}, {"SecondIndex", "TITLE,DVD_ID", tome::format::kIndexCaseInsensitive}}},
        {"TABLE_DISC", {{"MainIndex", "DISC_ID", kMain}}},
        {"TABLE_FOLDER",
         {{"MainIndex", "FOLDER_ID", kMain},
          {"SecondIndex", "NAME,FOLDER_ID", tome::format::kIndexUnique | tome::format::kIndexCaseInsensitive}}},
    };

    for (std::size_t t = 0; t < names.size(); ++t) {
        SCOPED_TRACE(names[t]);
        tome::Table table;
        table.setDatabaseName(reader.databaseName());
        table.setTableName(names[t]);
        table.open();
        EXPECT_TRUE(table.isEmpty()) << "no row is inserted";
        ASSERT_EQ(table.fieldCount(), counts[t]);
        const CollectionTableDef* def = CollectionSchema::table(names[t]);
        ASSERT_NE(def, nullptr);
        for (int f = 0; f < table.fieldCount(); ++f) {
            // Fields are compared by position, so the stored order must match the declared order.
            const tome::FieldEntry& stored = table.fieldDefs()[static_cast<std::size_t>(f)];
            const tome::DatabaseFieldDef& wanted = def->fields[static_cast<std::size_t>(f)];
            EXPECT_EQ(stored.name, wanted.name);
            EXPECT_EQ(static_cast<int>(stored.type), wanted.type) << stored.name;
            EXPECT_EQ(stored.size, wanted.size) << stored.name;
            EXPECT_EQ(stored.processing, wanted.processing) << stored.name;
            // The processing modes follow the kinds, with the few declared exceptions.
            const bool plainKind = stored.type != FieldType::Memo && stored.type != FieldType::Blob
                && stored.type != FieldType::String && stored.type != FieldType::Date;
            const std::set<std::string> exceptions{"IMAGE_SAVE_MODE", "LOAN_DATE_DUE_SELECT", "LOAN_DATE_RETURNED_SELECT"};
            // processing is 1 exactly for kinds other than Memo, Blob, String and Date, minus the
            // three named fields; e.g. FILTER, a Smallint, must have 1, while a String field such
            // as TITLE must not.
            EXPECT_EQ(stored.processing == 1, plainKind && !exceptions.count(stored.name)) << stored.name;
        }
        const auto wantedIndexes = indexes.count(names[t]) ? indexes.at(names[t]) : std::vector<tome::Table::IndexDef>{};
        ASSERT_EQ(table.indexDefs().size(), wantedIndexes.size()) << "no automatic index is left";
        for (std::size_t i = 0; i < wantedIndexes.size(); ++i) {
            EXPECT_EQ(table.indexDefs()[i].name, wantedIndexes[i].name);
            EXPECT_EQ(table.indexDefs()[i].fields, wantedIndexes[i].fields);
            EXPECT_EQ(table.indexDefs()[i].options, wantedIndexes[i].options);
        }
        table.close();
    }
}

TEST_F(CollectionSchemaTest, DeclaredTypesAndSizesOfTheTextFields)
{
    struct Case {
        const char* table;
        const char* field;
        FieldType type;
        int size;
    };
    const Case cases[] = {
        {"TABLE_DISC", "RUNTIME", FieldType::String, 32},     {"TABLE_DISC", "YEAR", FieldType::String, 32},
        {"TABLE_SECURITY", "HINT", FieldType::String, 100},   {"TABLE_SETTINGS", "CUSTOM_DISC_FIELD5", FieldType::String, 50},
        {"TABLE_LOAN", "LOAN_NAME", FieldType::String, 100},  {"TABLE_CURRENCY", "NOTATION", FieldType::String, 10},
        {"TABLE_CURRENCY", "SYMBOL", FieldType::String, 10},  {"TABLE_DVD", "REVIEW", FieldType::Float, 0},
        {"TABLE_DVD", "FILTER", FieldType::Smallint, 0},      {"TABLE_DVD", "SYS_LAST_UPDATE", FieldType::Date, 0},
        {"TABLE_FOLDER", "IMAGE_2", FieldType::Blob, 0},      {"TABLE_CASTCREW", "CREW", FieldType::Smallint, 0},
    };
    for (const Case& c : cases) {
        // Checks the declarations in CollectionSchema, not a created file; kinds without a length
        // are declared with size 0.
        const CollectionTableDef* t = CollectionSchema::table(c.table);
        ASSERT_NE(t, nullptr);
        auto it = std::find_if(t->fields.begin(), t->fields.end(), [&](const auto& f) { return f.name == c.field; });
        ASSERT_NE(it, t->fields.end()) << c.field;
        EXPECT_EQ(it->type, static_cast<int>(c.type)) << c.field;
        EXPECT_EQ(it->size, c.size) << c.field;
    }
}

TEST_F(CollectionSchemaTest, FolderNamesMayRepeatBecauseTheSecondIndexIncludesTheKey)
{
    const std::string file = path("temp.$sw");
    tome::Database db;
    ASSERT_TRUE(CollectionSchema::createDatabase(db, file, ui));
    tome::Table folders;
    folders.setDatabaseName(file);
    folders.setTableName("TABLE_FOLDER");
    // Rows are posted with SecondIndex active; it is unique over NAME together with FOLDER_ID, so
    // two rows both named Westerns are accepted and recordCount shows both.
    folders.setIndexName("SecondIndex");
    folders.open();
    for (int i = 0; i < 2; ++i) {
        folders.append();
        folders.fieldByName("NAME").setString("Westerns");
        folders.post();
    }
    EXPECT_EQ(folders.recordCount(), 2);
    folders.close();
}

TEST_F(CollectionSchemaTest, FailedCreationIsReportedOnceAndLeavesNoFile)
{
    // missing-folder is never made, so creating the file inside it has to fail.
    const std::string file = path("missing-folder/temp.$sw");
    tome::Database db;
    EXPECT_FALSE(CollectionSchema::createDatabase(db, file, ui));
    // Exactly one message, and it is this text.
    ASSERT_EQ(ui.texts(),
              QStringList{"Could not create temporary file, please check available disk space and try again."});
    EXPECT_EQ(ui.messages.front().kind, MessageKind::Error);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    // After a failure the Database is left with no name as well as no file on disk.
    EXPECT_TRUE(db.databaseName().empty());
}

} // namespace
} // namespace shelfwise
