// Database-wide batches: the writes of several cursors on several tables of one database held in
// memory and written out at once, or undone together -- by rollback(), by leaving the scope, or when
// the write-out fails on the medium. After an undo the file holds exactly its old bytes and every
// open cursor shows them.
#include "CursorTestSupport.h"

#include "support/FaultInjectingMedium.h"

#include "storage/MemoryStreams.h"

#include <gtest/gtest.h>

namespace tome::testing {
namespace {

class DatabaseBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cdb.makeDvdTable();
        cdb.makePlainTable();
        dvds = cdb.cursor("DVD", "DVD_ID");
        plain = cdb.cursor("PLAIN");
        dvds->open();
        plain->open();
        for (int i = 1; i <= 5; ++i)
            addDvd(*dvds, 0, "title " + std::to_string(i));
        addPlain(*plain, "one", 1);
        addPlain(*plain, "two", 2);
    }

    std::vector<std::uint8_t> fileBytes() const { return MemoryStreams::find(cdb.name())->bytes; }

    // A change over both tables: DVD 2 deleted, DVD 4 renamed, a DVD and a PLAIN row appended, PLAIN
    // "one" deleted.
    void changeBothTables()
    {
        ASSERT_TRUE(dvds->locate("DVD_ID", Value::integer(2)));
        dvds->deleteRecord();
        ASSERT_TRUE(dvds->locate("DVD_ID", Value::integer(4)));
        dvds->edit();
        dvds->fieldByName("TITLE").setString("renamed");
        dvds->post();
        addDvd(*dvds, 0, "added");
        ASSERT_TRUE(plain->locate("NAME", Value::text("one")));
        plain->deleteRecord();
        addPlain(*plain, "three", 3);
    }

    FaultInjectingMedium& faulty()
    {
        if (!medium) {
            cdb.db.wrapConnectedMedium([this](std::unique_ptr<Medium> inner) {
                auto m = std::make_unique<FaultInjectingMedium>(std::move(inner));
                medium = m.get();
                return std::unique_ptr<Medium>(std::move(m));
            });
        }
        return *medium;
    }

    void expectOldRows()
    {
        EXPECT_EQ(column(*dvds, "TITLE"),
                  (std::vector<std::string>{"title 1", "title 2", "title 3", "title 4", "title 5"}));
        EXPECT_EQ(column(*plain, "NAME"), (std::vector<std::string>{"one", "two"}));
    }

    // The rows as a new connection reads them from the file.
    std::vector<std::string> reopenedTitles()
    {
        dvds->close();
        plain->close();
        cdb.db.disconnect();
        dvds->open();
        plain->open();
        return column(*dvds, "TITLE");
    }

    CursorDatabase cdb;
    std::unique_ptr<Table> dvds;
    std::unique_ptr<Table> plain;
    FaultInjectingMedium* medium = nullptr;
};

TEST_F(DatabaseBatchTest, WritesOfEveryCursorReachTheFileOnlyAtCommit)
{
    const auto before = fileBytes();
    const int writesBefore = faulty().writes;
    {
        Database::Batch batch(cdb.db);
        EXPECT_TRUE(batch.buffered());
        changeBothTables();
        EXPECT_EQ(fileBytes(), before) << "a write reached the file before the batch ended";
        EXPECT_EQ(faulty().writes, writesBefore);
        // Readers of the same connection see the batch's writes as made, a new cursor too.
        auto reader = cdb.cursor("DVD", "DVD_ID");
        reader->open();
        EXPECT_EQ(column(*reader, "TITLE"),
                  (std::vector<std::string>{"title 1", "title 3", "renamed", "title 5", "added"}));
        batch.commit();
    }
    EXPECT_NE(fileBytes(), before);
    EXPECT_EQ(reopenedTitles(), (std::vector<std::string>{"title 1", "title 3", "renamed", "title 5", "added"}));
    EXPECT_EQ(column(*plain, "NAME"), (std::vector<std::string>{"two", "three"}));
}

TEST_F(DatabaseBatchTest, RollbackOrLeavingTheScopePutsEveryTableBack)
{
    for (const bool explicitRollback : {true, false}) {
        SCOPED_TRACE(explicitRollback ? "rollback()" : "scope left");
        const auto before = fileBytes();
        {
            Database::Batch batch(cdb.db);
            changeBothTables();
            // A record half written when the batch is undone is dropped, not posted.
            dvds->append();
            dvds->fieldByName("TITLE").setString("pending");
            if (explicitRollback)
                EXPECT_TRUE(batch.rollback());
        }
        EXPECT_FALSE(cdb.db.inBatch());
        EXPECT_EQ(fileBytes(), before);
        EXPECT_EQ(dvds->state(), Table::State::Browse);
        expectOldRows();
        // The undone batch leaves the tables writable.
        addPlain(*plain, "later", 9);
        EXPECT_EQ(column(*plain, "NAME"), (std::vector<std::string>{"one", "two", "later"}));
        plain->last();
        plain->deleteRecord();
    }
    EXPECT_EQ(reopenedTitles(), (std::vector<std::string>{"title 1", "title 2", "title 3", "title 4", "title 5"}));
}

// Every write of the write-out fails in turn (half its bytes landing): the commit raises the
// medium's error, the file is byte for byte as before, the cursors show the old rows, and the
// same change succeeds once the medium is healthy.
TEST_F(DatabaseBatchTest, AFailedWriteOutLeavesTheFileAsItWas)
{
    bool committed = false;
    for (int k = 1; !committed; ++k) {
        ASSERT_LT(k, 50) << "the commit never went through";
        SCOPED_TRACE("failing write " + std::to_string(k));
        const auto before = fileBytes();
        Database::Batch batch(cdb.db);
        changeBothTables();
        faulty().failWriteFromNow(k);
        try {
            batch.commit();
            committed = true;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write file " + cdb.name());
            EXPECT_EQ(fileBytes(), before);
            EXPECT_FALSE(cdb.db.inBatch());
            expectOldRows();
        }
        faulty().healthy();
    }
    EXPECT_EQ(reopenedTitles(), (std::vector<std::string>{"title 1", "title 3", "renamed", "title 5", "added"}));
}

TEST_F(DatabaseBatchTest, NestedBatchesWriteOnceAndAnInnerRollbackUndoesTheWhole)
{
    const auto before = fileBytes();
    {
        Database::Batch outer(cdb.db);
        {
            Database::Batch inner(cdb.db);
            addDvd(*dvds, 0, "inner");
            inner.commit();
        }
        EXPECT_EQ(fileBytes(), before) << "an inner commit wrote out";
        addDvd(*dvds, 0, "outer");
        outer.commit();
    }
    EXPECT_EQ(column(*dvds, "TITLE").back(), "outer");

    const auto committed = fileBytes();
    Database::Batch outer(cdb.db);
    addDvd(*dvds, 0, "gone 1");
    {
        Database::Batch inner(cdb.db);
        addDvd(*dvds, 0, "gone 2");
        EXPECT_TRUE(inner.rollback());
    }
    EXPECT_TRUE(cdb.db.inBatch()) << "the outer level stays open";
    EXPECT_EQ(fileBytes(), committed);
    EXPECT_EQ(column(*dvds, "TITLE").back(), "outer");
    addDvd(*dvds, 0, "after the undo");
    EXPECT_EQ(errorText([&] { outer.commit(); }), "Database file '" + cdb.name() + "': the batch was rolled back");
    EXPECT_FALSE(cdb.db.inBatch());
    EXPECT_EQ(fileBytes(), committed);
    EXPECT_EQ(column(*dvds, "TITLE").back(), "outer");
}

// A cursor's own batch inside a database batch joins it: its end writes nothing.
TEST_F(DatabaseBatchTest, ACursorBatchInsideJoinsTheDatabaseBatch)
{
    const auto before = fileBytes();
    Database::Batch batch(cdb.db);
    dvds->beginBatch();
    addDvd(*dvds, 0, "joined");
    dvds->endBatch();
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(batch.rollback());
    expectOldRows();
}

// With write verification on, the batch still holds its writes and reads back what it writes out:
// a write that lands wrong once is written again; one that never lands right fails the commit,
// and the file is as before.
// Deleting by key: every record holding one of the values goes, shown by the view or not; the
// cursor stays on its record when that stays, and a dropped batch brings them all back.
TEST_F(DatabaseBatchTest, DeleteRecordsByKeyWhetherShownOrNot)
{
    // DISC_ID: title 1 -> 10, 2 -> 20, 3 -> 10, 4 -> 30, 5 -> 20
    const std::vector<std::int64_t> discs{10, 20, 10, 30, 20};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(dvds->locate("DVD_ID", Value::integer(i + 1)));
        dvds->edit();
        dvds->fieldByName("DISC_ID").setInt(discs[static_cast<std::size_t>(i)]);
        dvds->post();
    }
    const auto before = fileBytes();
    Database::Batch batch(cdb.db);
    dvds->setFilter("DISC_ID = 30 OR DISC_ID = 10");
    dvds->setFiltered(true);
    ASSERT_TRUE(dvds->locate("DVD_ID", Value::integer(4)));
    EXPECT_EQ(dvds->deleteRecords("DISC_ID", {20, 10, 99}), 4);
    EXPECT_EQ(dvds->fieldByName("TITLE").asString(), "title 4") << "the cursor left its record";
    EXPECT_EQ(column(*dvds, "TITLE"), std::vector<std::string>{"title 4"});
    dvds->setFiltered(false);
    EXPECT_EQ(column(*dvds, "TITLE"), std::vector<std::string>{"title 4"});
    EXPECT_EQ(dvds->deleteRecords("DVD_ID", {77, 4}), 1) << "by the primary index";
    EXPECT_TRUE(dvds->eof());
    EXPECT_TRUE(batch.rollback());
    EXPECT_EQ(fileBytes(), before);
    expectOldRows();
}

// A write-verified in-memory file with one table "PLAIN" (NAME, N), its medium wrapped so a test can
// fail or tamper with writes, and `t` open on the table.
FaultInjectingMedium* openVerifiedPlain(Database& db, Table& t)
{
    db.setMediumType(MediumType::Memory);
    EXPECT_TRUE(db.createDatabase(db.databaseName(), false, 1, "ZIP", false, "Blowfish", "", true));
    db.setKeepConnection(true);
    EXPECT_TRUE(db.createTable("PLAIN", {{"NAME", FieldType::String, 20}, {"N", FieldType::Integer}}));
    FaultInjectingMedium* medium = nullptr;
    db.wrapConnectedMedium([&](std::unique_ptr<Medium> inner) {
        auto m = std::make_unique<FaultInjectingMedium>(std::move(inner));
        medium = m.get();
        return std::unique_ptr<Medium>(std::move(m));
    });
    t.setDatabaseName(db.databaseName());
    t.setTableName("PLAIN");
    t.setMediumType(MediumType::Memory);
    t.open();
    return medium;
}

TEST(DatabaseBatchWriteVerify, TheWriteOutIsReadBack)
{
    struct Case {
        const char* name;
        int corruptWrites;   // writes of new bytes (past the old end) that land with a byte changed
        bool commits;
    };
    for (const Case c : {Case{"once", 1, true}, Case{"always", 1000, false}}) {
        SCOPED_TRACE(c.name);
        Database db(":BA7C4");
        Table t;
        FaultInjectingMedium* medium = openVerifiedPlain(db, t);
        ASSERT_NE(medium, nullptr);
        addPlain(t, "kept", 1);
        const auto before = MemoryStreams::find(db.databaseName())->bytes;
        const auto oldLength = static_cast<std::int64_t>(before.size());
        int left = c.corruptWrites;
        {
            Database::Batch batch(db);
            EXPECT_TRUE(batch.buffered());
            addPlain(t, "added", 2);
            medium->tamper = [&](std::int64_t offset, std::vector<std::uint8_t>& bytes) {
                if (offset >= oldLength && left > 0 && !bytes.empty()) {
                    --left;
                    bytes[0] ^= 0xFF;
                }
            };
            if (c.commits) {
                batch.commit();
            } else {
                EXPECT_EQ(errorText([&] { batch.commit(); }), "Write verification failed on file '" + db.databaseName() + "'");
                EXPECT_EQ(MemoryStreams::find(db.databaseName())->bytes, before);
            }
            medium->healthy();
        }
        EXPECT_EQ(column(t, "NAME"), c.commits ? (std::vector<std::string>{"kept", "added"}) : std::vector<std::string>{"kept"});
        t.close();
        db.disconnect();
        t.open();
        EXPECT_EQ(column(t, "NAME"), c.commits ? (std::vector<std::string>{"kept", "added"}) : std::vector<std::string>{"kept"});
        t.close();
        db.disconnect();
        MemoryStreams::remove(db.databaseName());
    }
}

// A verified batch that changes many rows of the old file writes them out in a few runs, not one
// write per row. Every write of that write-out fails in turn (half its bytes landing), and a run
// reads back wrong in its middle every time: the commit raises, the file is byte for byte as
// before and the rows are the old ones; once healthy, the same change goes through.
// (The undo's own writes are read back too.)
TEST(DatabaseBatchWriteVerify, ManyRowsGoOutInRunsAndAnyFailureLeavesTheFile)
{
    Database db(":BA7C6");
    Table t;
    FaultInjectingMedium* medium = openVerifiedPlain(db, t);
    ASSERT_NE(medium, nullptr);
    constexpr int kRows = 300;
    std::vector<std::string> oldNames, newNames;
    {
        Database::Batch fill(db);
        for (int i = 0; i < kRows; ++i) {
            oldNames.push_back("row " + std::to_string(i));
            newNames.push_back(i % 3 == 0 ? "changed " + std::to_string(i) : oldNames.back());
            addPlain(t, oldNames.back(), i);
        }
        fill.commit();
    }
    const auto fileBytes = [&] { return MemoryStreams::find(db.databaseName())->bytes; };
    const auto change = [&] {
        for (t.first(); !t.eof(); t.next()) {
            const auto i = static_cast<std::size_t>(t.fieldByName("N").asInt());
            if (newNames[i] != oldNames[i]) {
                t.edit();
                t.fieldByName("NAME").setString(newNames[i]);
                t.post();
            }
        }
    };
    // How many writes the whole change takes.
    int commitWrites = 0;
    {
        Database::Batch batch(db);
        change();
        const int writesBefore = medium->writes;
        batch.commit();
        commitWrites = medium->writes - writesBefore;
    }
    EXPECT_EQ(column(t, "NAME"), newNames);
    EXPECT_LE(commitWrites, 5) << "the rows' writes were not grouped into runs";
    // Back to the old rows, through the same path.
    std::swap(oldNames, newNames);
    {
        Database::Batch batch(db);
        change();
        batch.commit();
    }
    std::swap(oldNames, newNames);
    ASSERT_EQ(column(t, "NAME"), oldNames);
    const auto reset = fileBytes();

    for (int k = 1; k <= commitWrites + 1; ++k) {
        const bool tampered = k > commitWrites;   // the last round: a run never reads back right
        SCOPED_TRACE(tampered ? std::string("read-back differs") : "failing write " + std::to_string(k));
        Database::Batch batch(db);
        change();
        int left = 3;   // every attempt at the first run (the undo's writes then land right)
        if (tampered) {
            medium->tamper = [&left](std::int64_t, std::vector<std::uint8_t>& bytes) {
                if (bytes.size() > 64 && left > 0) {
                    --left;
                    bytes[bytes.size() / 2] ^= 0xFF;
                }
            };
        } else {
            medium->failWriteFromNow(k);
        }
        const std::string error = errorText([&] { batch.commit(); });
        EXPECT_EQ(error, tampered ? "Write verification failed on file '" + db.databaseName() + "'" : "Cannot write file " + db.databaseName());
        medium->healthy();
        EXPECT_EQ(fileBytes(), reset);
        EXPECT_FALSE(db.inBatch());
        EXPECT_EQ(column(t, "NAME"), oldNames);
    }
    {
        Database::Batch batch(db);
        change();
        batch.commit();
    }
    t.close();
    db.disconnect();
    t.open();
    EXPECT_EQ(column(t, "NAME"), newNames);
    t.close();
    db.disconnect();
    MemoryStreams::remove(db.databaseName());
}

TEST(DatabaseBatchClosed, ABatchNeedsAConnection)
{
    Database db(":BA7C5");
    db.setMediumType(MediumType::Memory);
    EXPECT_EQ(errorText([&] { db.beginBatch(); }), "Database not connected");
    EXPECT_FALSE(db.inBatch());
    EXPECT_TRUE(db.rollbackBatch());
}

} // namespace
} // namespace tome::testing
