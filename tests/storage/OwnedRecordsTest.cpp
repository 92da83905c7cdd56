// Reading the records of given owners without a cursor's view: which records, in which order, which
// fields, and that the cursor handed in is neither moved nor bound by its filter.
#include "CursorTestSupport.h"

#include "storage/OwnedRecords.h"

#include <gtest/gtest.h>

namespace tome::testing {
namespace {

// Each test gets a fresh fixture, so every test starts from the same six stored records and a
// cursor that is open on the DVD_ID index.
class OwnedRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cdb.makeDvdTable();
        dvds = cdb.cursor("DVD", "DVD_ID");
        dvds->open();
        // DVD_ID 1..6 with DISC_ID 20, 10, 20, 30, 10, 20
        for (const std::int64_t disc : {20, 10, 20, 30, 10, 20})
            addDvd(*dvds, 0, "disc " + std::to_string(disc), disc);
    }

    CursorDatabase cdb;
    std::unique_ptr<Table> dvds;
};

TEST_F(OwnedRecordsTest, KeysOfTheOwnersRecordsOwnerByOwner)
{
    struct Case {
        const char* name;
        std::vector<std::int64_t> owners;
        std::vector<std::int64_t> keys;
    };
    // Keys come grouped by owner in ascending owner value, and an owner named twice counts once:
    // owners 30, 10, 20, 10 give disc 10's DVDs 2 and 5, then disc 20's 1, 3 and 6, then disc 30's
    // 4.
    for (const Case& c : {Case{"one owner", {20}, {1, 3, 6}},
                          Case{"owners in ascending value, named twice", {30, 10, 20, 10}, {2, 5, 1, 3, 6, 4}},
                          Case{"an owner without records", {99}, {}},
                          Case{"no owner", {}, {}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ownedKeys(*dvds, "DISC_ID", c.owners, "DVD_ID"), c.keys);
    }
}

TEST_F(OwnedRecordsTest, ReadsStoredRecordsWhateverTheCursorShows)
{
    // The filter shows only DVD 4 (disc 30), so the records of owner 10 that visitOwned must
    // return are all hidden from the cursor.
    dvds->setFilter("DISC_ID = 30");
    dvds->setFiltered(true);
    ASSERT_TRUE(dvds->locate("DVD_ID", Value::integer(4)));
    std::vector<std::string> titles;
    // Each call gets the values in the order the field names were listed, TITLE first and DVD_ID
    // second.
    visitOwned(*dvds, "DISC_ID", {10}, {"TITLE", "DVD_ID"}, [&](const std::vector<Value>& values) {
        titles.push_back(values[0].bytes() + "#" + std::to_string(values[1].asInteger()));
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"disc 10#2", "disc 10#5"}));
    EXPECT_EQ(dvds->fieldByName("DVD_ID").asInt(), 4) << "the cursor stays on its record";
    EXPECT_EQ(dvds->recordCount(), 1) << "and keeps its filter";

    // A deleted record is no longer anybody's.
    dvds->setFiltered(false);
    // The filter is off so that locate can reach DVD 2, which the disc 30 filter hides; after the
    // delete, owner 10 keeps only DVD 5.
    ASSERT_TRUE(dvds->locate("DVD_ID", Value::integer(2)));
    dvds->deleteRecord();
    EXPECT_EQ(ownedKeys(*dvds, "DISC_ID", {10}, "DVD_ID"), std::vector<std::int64_t>{5});
}

TEST_F(OwnedRecordsTest, UnknownFieldsAndClosedCursorsAreErrors)
{
    // An owner field or a key field that the table lacks throws, and a closed cursor throws even
    // when both names are valid.
    EXPECT_THROW(ownedKeys(*dvds, "NO_SUCH", {1}, "DVD_ID"), Error);
    EXPECT_THROW(ownedKeys(*dvds, "DISC_ID", {1}, "NO_SUCH"), Error);
    dvds->close();
    EXPECT_THROW(ownedKeys(*dvds, "DISC_ID", {10}, "DVD_ID"), Error);
}

} // namespace
} // namespace tome::testing
