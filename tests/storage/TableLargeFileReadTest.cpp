// A file larger than a table's page cache is read through small pages, and a walk in file order
// reads the pages ahead of a miss in one go. Whatever the order -- append order, an index order
// that jumps about, the records of one table between another's -- every record and blob reads as
// written, also after another cursor rewrote records (the cache is dropped) and after the file grew.
#include "storage/Table.h"

#include "DatabaseTestSupport.h"

#include "storage/DBFileIO.h"
#include "storage/PageCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tome {
namespace {

constexpr int kRows = 9000;
constexpr std::size_t kBlobSize = 4300;   // 9,000 of them, each next to its record: past the page cache's 32 MiB

// The key of row i: a permutation, so that the index order jumps across the file.
int keyOf(int i) { return (i * 7919) % kRows; }
std::string nameOf(int i) { return "Row " + std::to_string(i); }
std::string blobOf(int i, int version = 0)
{
    std::string b(kBlobSize - std::size_t(i % 7) * 100, char('a' + (i + version) % 26));
    b.replace(0, std::to_string(i).size(), std::to_string(i));
    return b;
}

class TableLargeFileReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.file("large.$sw");
        testing::createPlainDatabase(path);
        db.setFileName(path);
        db.setKeepConnection(true);
        ASSERT_TRUE(db.createTable("ROWS", {{"ID", FieldType::AutoInc}, {"KEY", FieldType::Integer},
                                            {"NAME", FieldType::String, 30}, {"DATA", FieldType::Memo}}));
        ASSERT_TRUE(db.createIndex("ROWS", "ByKey", {"KEY"}, 0));
        ASSERT_TRUE(db.createTable("OTHER", {{"N", FieldType::Integer}, {"TEXT", FieldType::Memo}}));
        auto rows = cursor("ROWS");
        auto other = cursor("OTHER");
        rows->beginBatch();
        for (int i = 0; i < kRows; ++i) {
            rows->append();
            rows->fieldByName("KEY").setInt(keyOf(i));
            rows->fieldByName("NAME").setString(nameOf(i));
            rows->fieldByName("DATA").setString(blobOf(i));
            rows->post();
            // Another table's records between this one's, on the same pages.
            other->append();
            other->fieldByName("N").setInt(i);
            other->fieldByName("TEXT").setString(std::string(std::size_t(100 + i % 500), 'o'));
            other->post();
        }
        rows->endBatch();
        ASSERT_GT(db.fileIO().fileLength(), static_cast<std::int64_t>(PageCache::kBlockSize));
    }
    void TearDown() override { db.disconnect(); }

    std::unique_ptr<Table> cursor(const std::string& table, const std::string& index = {})
    {
        auto t = std::make_unique<Table>();
        t->setDatabaseName("large-file");
        t->setTableName(table);
        t->setIndexName(index);
        t->open();
        return t;
    }

    // Walks the whole table and checks every row against `blobs` (row -> version); returns the
    // row numbers in the order met.
    static std::vector<int> walk(Table& t, const std::map<int, int>& versions = {})
    {
        std::vector<int> met;
        for (t.first(); !t.eof(); t.next()) {
            const int i = static_cast<int>(t.fieldByName("ID").asInt()) - 1;
            met.push_back(i);
            EXPECT_EQ(t.fieldByName("KEY").asInt(), keyOf(i)) << i;
            EXPECT_EQ(t.fieldByName("NAME").asString(), nameOf(i)) << i;
            const auto v = versions.find(i);
            EXPECT_TRUE(t.fieldByName("DATA").bytes() == blobOf(i, v == versions.end() ? 0 : v->second)) << i;
        }
        return met;
    }

    testing::ScratchFolder folder;
    std::string path;
    Database db{"large-file"};
};

TEST_F(TableLargeFileReadTest, EveryOrderReadsEveryRecordAsWritten)
{
    struct Case {
        const char* name;
        const char* index;
        bool byKey;
    };
    const Case cases[] = {{"append order", "", false}, {"index order", "ByKey", true}, {"append order again", "", false}};
    auto other = cursor("OTHER");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = cursor("ROWS", c.index);
        const std::vector<int> met = walk(*t);
        ASSERT_EQ(met.size(), std::size_t(kRows));
        for (int n = 0; n < kRows; ++n)
            EXPECT_EQ(c.byKey ? keyOf(met[std::size_t(n)]) : met[std::size_t(n)], n);
        // The other table's records, read by a cursor of their own between the walks.
        other->last();
        EXPECT_EQ(other->fieldByName("TEXT").bytes(), std::string(std::size_t(100 + (kRows - 1) % 500), 'o'));
    }
}

TEST_F(TableLargeFileReadTest, ChangesAndGrowthShowInTheNextWalk)
{
    auto reader = cursor("ROWS");
    walk(*reader);
    // Another cursor rewrites every 97th row's blob and the file grows by a row.
    auto writer = cursor("ROWS");
    std::map<int, int> versions;
    for (int i = 0; i < kRows; i += 97) {
        writer->setRecNo(i + 1);
        writer->edit();
        writer->fieldByName("DATA").setString(blobOf(i, 1));
        writer->post();
        versions[i] = 1;
    }
    writer->append();
    writer->fieldByName("KEY").setInt(keyOf(kRows));
    writer->fieldByName("NAME").setString(nameOf(kRows));
    writer->fieldByName("DATA").setString(blobOf(kRows));
    writer->post();
    reader->refresh();
    const std::vector<int> met = walk(*reader, versions);
    ASSERT_EQ(met.size(), std::size_t(kRows + 1));
    EXPECT_EQ(met.back(), kRows);
}

} // namespace
} // namespace tome
