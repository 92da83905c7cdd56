// A cursor under a long random run of appends, edits, deletes, moves, filters and index switches:
// its own view must always be the table's order restricted to the records it shows, the record it
// just wrote must be current, and a refresh must give exactly what a full reading gives.
#include "CursorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace tome {
namespace {

using testing::CursorDatabase;

// Walks the cursor from first() to eof() and collects bookmarks, so the result follows the
// cursor's current index and filter. It then returns to the saved position, which the bookmark
// check after both walks relies on. A negative or no longer valid mark leaves the cursor at eof.
std::vector<std::int32_t> viewOf(Table& t)
{
    const std::int32_t mark = t.bookmark();
    std::vector<std::int32_t> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back(t.bookmark());
    if (mark >= 0 && t.bookmarkValid(mark))
        t.gotoBookmark(mark);
    return out;
}

// Greedy match: each value of whole advances at when it equals the next wanted value of part.
// Example: part {3,7} in whole {1,3,5,7} ends with at 2, true; part {7,3} stops at 1, false. An
// empty part always passes.
bool isSubsequence(const std::vector<std::int32_t>& part, const std::vector<std::int32_t>& whole)
{
    std::size_t at = 0;
    for (std::int32_t r : whole) {
        if (at < part.size() && part[at] == r)
            ++at;
    }
    return at == part.size();
}

TEST(CursorModelTest, ViewsStayOrderedThroughRandomWork)
{
    CursorDatabase data;
    data.makeDvdTable();
    ASSERT_TRUE(data.db.createIndex("DVD", "ByTitle", {"TITLE"}, format::kIndexCaseInsensitive));
    ASSERT_TRUE(data.db.createIndex("DVD", "ByDisc", {"DISC_ID"}, format::kIndexDescending));
    const std::vector<std::string> indexes = {"", "ByTitle", "ByDisc"};

    auto writer = data.cursor("DVD");
    auto reader = data.cursor("DVD");
    writer->open();
    reader->open();
    // A fixed seed makes the 400 steps repeat exactly, and SCOPED_TRACE names the failing step.
    std::mt19937 rng(1234);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Two letters, a to f then A to C, give only 18 titles, so duplicate titles are common.
    auto title = [&] { return std::string(1, static_cast<char>('a' + pick(6))) + std::string(1, static_cast<char>('A' + pick(3))); };
    // -1 means no filter; the value is kept for the expected list built after a refresh.
    int filterDisc = -1;

    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Ops 0-2 append, 3-4 edit, 5 delete, 6 move, 7 filter, 8 switch index, 9 refresh. Ops 3
        // to 6 on an empty writer fall through to the refresh branch, but only op 9 checks the
        // refreshed list.
        const int op = pick(10);
        std::int32_t written = -1;
        if (op <= 2) {
            writer->append();
            writer->fieldByName("TITLE").setString(title());
            writer->fieldByName("DISC_ID").setInt(pick(4));
            writer->post();
            written = writer->bookmark();
        } else if (op <= 4 && !writer->isEmpty()) {
            writer->edit();
            if (pick(2) == 0)
                writer->fieldByName("TITLE").setString(title());
            else
                writer->fieldByName("DISC_ID").setInt(pick(4));
            writer->post();
            written = writer->bookmark();
        } else if (op == 5 && !writer->isEmpty()) {
            const int before = writer->recordCount();
            const int at = writer->recNo();
            writer->deleteRecord();
            ASSERT_EQ(writer->recordCount(), before - 1);
            if (writer->recordCount() > 0) {
                // The position stays put unless the last record went: with before 5 and at 5 it
                // expects 4; with at 2 it expects 2.
                ASSERT_EQ(writer->recNo(), std::min(at, before - 1));
            }
        } else if (op == 6 && !writer->isEmpty()) {
            // Record numbers run from 1, so 1 + pick(count) covers 1 to count.
            writer->setRecNo(1 + pick(writer->recordCount()));
        } else if (op == 7) {
            // Gives -1 to 3. The values 0 to 3 are exactly the DISC_ID values written above, and
            // -1 turns filtering off.
            filterDisc = pick(5) - 1;
            if (filterDisc < 0) {
                writer->setFiltered(false);
            } else {
                writer->setFilter("DISC_ID = " + std::to_string(filterDisc));
                writer->setFiltered(true);
            }
        } else if (op == 8) {
            writer->setIndexName(indexes[static_cast<std::size_t>(pick(3))]);
        } else {
            writer->refresh();
        }
        if (written >= 0) {
            ASSERT_EQ(writer->state(), Table::State::Browse);
        }

        // The full order of the writer's index, read afresh.
        if (reader->indexName() != writer->indexName()) {
            reader->close();
            reader->setIndexName(writer->indexName());
            reader->open();
        }
        reader->refresh();
        const std::vector<std::int32_t> full = viewOf(*reader);
        const std::vector<std::int32_t> mine = viewOf(*writer);
        if (written >= 0) {
            ASSERT_EQ(writer->bookmark(), written);
        }
        // The writer's view must be the full order with records left out, never reordered or
        // repeated.
        ASSERT_TRUE(isSubsequence(mine, full));
        ASSERT_EQ(std::set<std::int32_t>(mine.begin(), mine.end()).size(), mine.size());
        if (!writer->filtered()) {
            ASSERT_EQ(mine, full);
        }

        // A refresh evaluates the filter again over the fresh order.
        if (op == 9) {
            std::vector<std::int32_t> expected;
            for (reader->first(); !reader->eof(); reader->next()) {
                if (!writer->filtered() || reader->fieldByName("DISC_ID").asInt() == filterDisc)
                    expected.push_back(reader->bookmark());
            }
            ASSERT_EQ(mine, expected);
        }
    }
}

} // namespace
} // namespace tome
