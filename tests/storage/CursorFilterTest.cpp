// Cursor filters and searches: counts, the equality fast path against a full reading of every
// record, progress, error handling, and Locate / Lookup with and without an index.
#include "CursorTestSupport.h"

#include "storage/CursorEqualityTerms.h"
#include "storage/Session.h"
#include "storage/SessionList.h"
#include "storage/ValueDate.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace tome {
namespace {

using testing::addDvd;
using testing::addPlain;
using testing::column;
using testing::CursorDatabase;
using testing::errorText;
using Strings = std::vector<std::string>;

// Each test gets fresh DVD and PLAIN tables. DVD gains a case-insensitive TITLE index and a
// DISC_ID-then-CREW index, so searches and filters can run under three orders.
class CursorFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.makeDvdTable();
        data.makePlainTable();
        ASSERT_TRUE(data.db.createIndex("DVD", "ByTitle", {"TITLE"}, format::kIndexCaseInsensitive));
        ASSERT_TRUE(data.db.createIndex("DVD", "ByDisc", {"DISC_ID", "CREW"}, 0));
    }

    // 60 DVDs with repeating discs, crews and titles, appended in a shuffled id order.
    void fill()
    {
        auto t = data.cursor("DVD");
        t->open();
        std::vector<int> ids(60);
        for (int i = 0; i < 60; ++i)
            ids[static_cast<std::size_t>(i)] = i + 1;
        // A fixed seed makes the append order the same on every run while keeping it unlike id
        // order. The recNo and first-match checks below rely on that.
        std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
        // Each id gets titles[id % 7], DISC_ID id % 5, and CREW 1 only for multiples of 3. The
        // three spellings of "Genre" test case handling, "Star*" holds a literal asterisk that
        // partial matching must handle, and "O'Brien" needs a doubled quote in filter text.
        const char* titles[] = {"Genre", "GENRE", "genre", "Star Wars", "Star*", "Alien", "O'Brien"};
        for (int id : ids)
            addDvd(*t, id, titles[id % 7], id % 5, id % 3 == 0 ? 1 : 0);
    }

    // Applies every filter with every option in every order to a cursor and to one whose
    // OnFilterRecord handler accepts everything (which forces reading every record in full); both
    // must show the same records in the same order. `check` looks at each answer too.
    void compareWithAFullReading(const Strings& filters, const std::vector<FilterOptions>& options, const Strings& indexes,
                                 const std::function<void(const Strings&)>& check = {})
    {
        // Both cursors share the index, so any difference in the ids comes from how the filter was
        // answered, not from sorting.
        for (const std::string& index : indexes) {
            auto fast = data.cursor("DVD", index);
            auto slow = data.cursor("DVD", index);
            fast->open();
            slow->open();
            slow->onFilterRecord = [](Table&) { return true; };
            for (const std::string& text : filters) {
                for (const FilterOptions& o : options) {
                    // Failures are labelled with the index, the filter and the two option flags as
                    // 0/1 digits.
                    SCOPED_TRACE(index + " / " + text + " / " + std::to_string(o.caseInsensitive) + std::to_string(o.noPartialCompare));
                    for (Table* t : {fast.get(), slow.get()}) {
                        // Unfiltering first makes setFilter only store the text. setFiltered(true)
                        // then applies text and options together, so each combination is evaluated
                        // from scratch.
                        t->setFiltered(false);
                        t->setFilterOptions(o);
                        t->setFilter(text);
                        t->setFiltered(true);
                    }
                    // Compares the ids in view order, so both order and membership must agree.
                    const Strings ids = column(*fast, "DVD_ID");
                    EXPECT_EQ(ids, column(*slow, "DVD_ID"));
                    if (check)
                        check(ids);
                }
            }
        }
    }

    CursorDatabase data;
};

// Filter state and filter text are separate. Text set while unfiltered waits, and switching
// filtering on applies it and lands on the one match.
TEST_F(CursorFilterTest, FilterCountAndUnfilter)
{
    fill();
    auto t = data.cursor("DVD");
    t->setFilter("DVD_ID = 5");
    t->setFiltered(true);
    t->open();   // applied on opening
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 5);
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 60);
    t->setFilter("DVD_ID = 6");   // stored while unfiltered
    EXPECT_EQ(t->recordCount(), 60);
    t->setFiltered(true);
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 6);
}

// Every filter gives the same records in the same order whether it is answered from the equality
// hashes or by reading every record (an OnFilterRecord handler that accepts everything forces the
// reading), in every order and with every option.
TEST_F(CursorFilterTest, EqualityFiltersMatchAFullReading)
{
    fill();
    // Mixes forms the equality path can take (bare or bracketed names in any case, an integer or
    // quoted text, AND) with forms it must leave to full evaluation (OR, a real literal, LIKE). It
    // also includes filters with no match, such as -1 or two conflicting ids.
    const Strings filters = {
        "DISC_ID = 3",
        "DISC_ID=3 AND CREW=0",
        "disc_id = 3 and crew = 1",
        "[DISC_ID] = 2 AND [CREW] = 0",
        "DISC_ID = -1",
        "CREW = 70000",
        "DVD_ID = 7 AND DVD_ID = 8",
        "DVD_ID = 17",
        "DISC_ID = 2 AND CREW = 1 AND DVD_ID = 12",
        "TITLE = 'genre'",
        "TITLE = 'Star*'",
        "TITLE = 'O''Brien'",
        "TITLE = 'Genre' AND DISC_ID = 1",
        "DISC_ID = 3 OR CREW = 1",
        "DISC_ID = 3.0",
        "TITLE LIKE 'S%'",
    };
    // Four option pairs, written {ignore case, no partial compare}, under the unindexed order,
    // ByTitle and ByDisc.
    compareWithAFullReading(filters, {{false, false}, {true, false}, {false, true}, {true, true}}, {"", "ByTitle", "ByDisc"});
    // A few known answers.
    auto t = data.cursor("DVD");
    t->open();
    t->setFilter("TITLE = 'genre'");
    t->setFiltered(true);
    // Exact 'genre' is titles[2], so ids with id % 7 == 2 among 1..60 give 9. Ignoring case adds
    // 'Genre' (8 ids) and 'GENRE' (9 ids), for 26.
    EXPECT_EQ(t->recordCount(), 9);
    t->setFilterOptions({true, false});
    EXPECT_EQ(t->recordCount(), 26);
    t->setFilter("TITLE = 'Star*'");
    EXPECT_EQ(t->recordCount(), 18);   // "Star Wars" and "Star*"
    // With partial compare off, the asterisk is literal and only the 9 'Star*' titles (id % 7 ==
    // 4) remain.
    t->setFilterOptions({true, true});
    EXPECT_EQ(t->recordCount(), 9);
}

// A filter scan reads the stored record images where they lie; every kind of field must read as
// it does through the decoded record an OnFilterRecord handler sees (the handler forces that path).
TEST_F(CursorFilterTest, StoredImagesReadAsDecodedRecords)
{
    fill();
    {
        // Writes distinct notes, dates, times, prices and flags so the filters below read every
        // kind of stored field. Every fourth record holds the needle text, and the rest hold runs
        // of 'h' growing by 7 per record, so stored lengths vary.
        auto t = data.cursor("DVD");
        t->open();
        int i = 0;
        for (t->first(); !t->eof(); t->next(), ++i) {
            t->edit();
            t->fieldByName("NOTES").setString(i % 4 == 0 ? "a needle in the hay" : std::string(i * 7, 'h'));
            t->fieldByName("RELEASED").setInt(dayNumberFromDate(2000 + i % 20, 1 + i % 12, 1 + i % 28));
            // AT_TIME is a fraction of a day, so (i % 24) / 24.0 is hour i % 24 exactly.
            // HOUR(AT_TIME) = 0 then matches records 0, 24 and 48.
            t->fieldByName("AT_TIME").setDateTime((i % 24) / 24.0);
            t->fieldByName("PRICE").setDouble(i * 1.25);
            t->fieldByName("SEEN").setBool(i % 3 == 1);
            t->post();
        }
    }
    const Strings filters = {
        "TITLE LIKE '%en%'",
        "TITLE LIKE 'st%' OR TITLE LIKE '%ien'",
        "TITLE LIKE '%O''B_ien%'",
        "UPPER(TITLE) = 'GENRE' AND SEEN",
        "NOTES LIKE '%needle%'",
        "NOTES = TITLE OR NOTES LIKE 'hhh%'",
        "YEAR(RELEASED) >= 2010 AND PRICE < 40",
        "YEAR(RELEASED) = 2005 OR HOUR(AT_TIME) = 0",
        "NOT SEEN AND DISC_ID > 2",
        "TITLE IN ('Alien', 'Star*') AND CREW = 1",
        "TITLE > 'M'",
    };
    // Each filter must keep some records but not all 60, so a filter cannot pass just because both
    // paths match everything or nothing.
    compareWithAFullReading(filters, {{false, false}, {true, false}, {false, true}}, {"", "ByTitle"}, [](const Strings& ids) {
        EXPECT_FALSE(ids.empty());
        EXPECT_LT(ids.size(), 60U);
    });
}

TEST_F(CursorFilterTest, HashesFollowEveryWrite)
{
    fill();
    auto t = data.cursor("DVD");
    t->open();
    t->setFilter("DISC_ID = 4");
    t->setFiltered(true);
    const int before = t->recordCount();
    t->first();
    const std::int64_t moved = t->fieldByName("DVD_ID").asInt();
    t->edit();
    t->fieldByName("DISC_ID").setInt(9);
    t->post();
    EXPECT_EQ(t->recordCount(), before);   // not evaluated again until applied again
    // refresh() applies the filter again, so the edited record, now on disc 9, leaves the DISC_ID
    // = 4 view.
    t->refresh();
    EXPECT_EQ(t->recordCount(), before - 1);
    // New text set while filtered applies at once. The only disc-9 record is the one just edited.
    t->setFilter("DISC_ID = 9");
    EXPECT_EQ(column(*t, "DVD_ID"), (Strings{std::to_string(moved)}));
    // After the deletion and a refresh, nothing matches disc 9. The later append shows a new
    // disc-9 record is found.
    t->deleteRecord();
    t->refresh();
    EXPECT_EQ(t->recordCount(), 0);
    addDvd(*t, 100, "new", 9);
    t->refresh();
    EXPECT_EQ(column(*t, "DVD_ID"), (Strings{"100"}));
}

// A record appended into a filtered view stays visible even though disc 4 fails DISC_ID = 1. It
// sits at its ByTitle key position, which recNo 1 confirms. Only turning filtering off and on
// again drops it. PLAIN shows the same for a filter set between two appends.
TEST_F(CursorFilterTest, AnAppendedRecordOutsideTheFilterStaysVisible)
{
    fill();
    auto t = data.cursor("DVD", "ByTitle");
    t->open();
    t->setFilter("DISC_ID = 1");
    t->setFiltered(true);
    const int count = t->recordCount();
    addDvd(*t, 200, "Aardvark", 4);
    EXPECT_EQ(t->recordCount(), count + 1);
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 200);   // current, at its key position
    EXPECT_EQ(t->recNo(), 1);
    t->setFiltered(false);
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), count);

    auto plain = data.cursor("PLAIN");
    plain->open();
    addPlain(*plain, "a", 1);
    plain->setFilter("N = 1");
    plain->setFiltered(true);
    addPlain(*plain, "b", 2);
    EXPECT_EQ(column(*plain, "NAME"), (Strings{"a", "b"}));
}

// Each application reports once per record, with record i giving 100 * i / count truncated. Four
// records give 0, 25, 50 and 75. Seven give 0, 14, 28, 42, 57, 71 and 85, where 100 * 3 / 7 = 42.
// An equality filter, a comparison and an empty filter all report the same way.
TEST_F(CursorFilterTest, ProgressPercentages)
{
    auto t = data.cursor("PLAIN");
    t->open();
    for (int i = 0; i < 4; ++i)
        addPlain(*t, "p", i);
    std::vector<int> seen;
    t->onFilterProgress = [&](Table&, int percent) { seen.push_back(percent); };
    for (const std::string text : {"N = 2", "N > 1", ""}) {
        SCOPED_TRACE(text);
        seen.clear();
        t->setFiltered(false);
        t->setFilter(text);
        t->setFiltered(true);
        EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75}));
    }
    for (int i = 4; i < 7; ++i)
        addPlain(*t, "p", i);
    seen.clear();
    // Setting text while filtered applies it immediately, over all 7 records.
    t->setFilter("N = 1");
    EXPECT_EQ(seen, (std::vector<int>{0, 14, 28, 42, 57, 71, 85}));
}

TEST_F(CursorFilterTest, WaitCursorAroundFiltering)
{
    fill();
    auto t = data.cursor("DVD");
    t->open();
    std::vector<bool> calls;
    t->onWaitCursor = [&](bool busy) { calls.push_back(busy); };
    t->setFilter("DISC_ID = 1");
    t->setFiltered(true);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    calls.clear();
    // The type mismatch is caught before any record is read and adds no busy notices. The single
    // true/false pair checked below comes from the handler that throws during the scan.
    EXPECT_EQ(errorText([&] { t->setFilter("DISC_ID > 'x'"); }), "Type mismatch in expression");
    t->onFilterRecord = [](Table&) -> bool { throw Error("stop"); };
    EXPECT_EQ(errorText([&] { t->setFilter("DISC_ID > 1"); }), "stop");
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));   // hidden again after a failure
    // Both failures leave the earlier DISC_ID = 1 filter in force: ids 1, 6, ..., 56, which is 12
    // records.
    EXPECT_EQ(t->filter(), "DISC_ID = 1");
    EXPECT_EQ(t->recordCount(), 12);
    EXPECT_EQ(t->fieldByName("DISC_ID").asInt(), 1);
    t->onFilterRecord = nullptr;
    // With the shared default session's hourglass setting off, filtering sends no busy notices. It
    // is restored afterwards because the session outlives this test.
    SessionList::instance().defaultSession().setSqlHourGlass(false);
    calls.clear();
    t->setFilter("DISC_ID = 2");
    EXPECT_TRUE(calls.empty());
    SessionList::instance().defaultSession().setSqlHourGlass(true);
}

TEST_F(CursorFilterTest, AFaultyFilterKeepsThePreviousOne)
{
    fill();
    auto t = data.cursor("DVD");
    t->open();
    t->setFilter("DVD_ID = 5");
    t->setFiltered(true);
    struct Case {
        std::string text;
        std::string error;
    };
    // Two parse errors, a type mismatch and an unknown field each throw their own message. Each
    // time, the filter text and the one-record view stay unchanged.
    for (const Case& c : {Case{"DVD_ID = ", "Expression expected but nothing found"},
                          Case{"DVD_ID = 5 5", "Filter expression incorrectly terminated"},
                          Case{"TITLE = 5", "Type mismatch in expression"},
                          Case{"NOPE = 1", "Field 'NOPE' not found"}}) {
        EXPECT_EQ(errorText([&] { t->setFilter(c.text); }), c.error);
        EXPECT_EQ(t->filter(), "DVD_ID = 5");
        EXPECT_EQ(t->recordCount(), 1);
    }
    // On a closed cursor the text is only stored; opening applies it and reports its error.
    t->close();
    t->setFilter("DVD_ID = ");
    EXPECT_EQ(errorText([&] { t->open(); }), "Expression expected but nothing found");
    // A failed open leaves the cursor closed, not open without its filter.
    EXPECT_FALSE(t->isOpen());
}

TEST_F(CursorFilterTest, LocateByIndexAndByScan)
{
    fill();
    auto t = data.cursor("DVD", "ByDisc");
    t->open();
    // The primary index on DVD_ID: one binary search.
    EXPECT_TRUE(t->locate("DVD_ID", Value::integer(17)));
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 17);
    EXPECT_TRUE(t->locate("DVD_ID", Value::text("18")));   // converted to the field's type
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 18);
    const int at = t->recNo();
    EXPECT_FALSE(t->locate("DVD_ID", Value::integer(999)));
    EXPECT_EQ(t->recNo(), at);   // not found: no move

    // Text without a matching index: the first equal record in view order, ignoring case only
    // when asked.
    t->setIndexName("");
    // Exact text matching: id 1 holds 'GENRE' and id 2 holds 'genre', so each spelling finds its
    // own record, and a mixed-case spelling finds neither.
    EXPECT_TRUE(t->locate("TITLE", Value::text("GENRE")));
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 1);
    EXPECT_TRUE(t->locate("TITLE", Value::text("genre")));
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 2);
    EXPECT_FALSE(t->locate("TITLE", Value::text("gEnRe")));
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 2);
    // Ignoring case, ids 1, 2 and 7 all match, and the search lands on id 1.
    EXPECT_TRUE(t->locate("TITLE", Value::text("gEnRe"), {true, false}));
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 1);
    // Ignoring case, "star" prefixes both 'Star Wars' (id 3) and 'Star*' (id 4). Id 3 is found.
    EXPECT_TRUE(t->locate("TITLE", Value::text("star"), {true, true}));   // partial key: a prefix
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 3);
    // A 45-character value longer than any title finds nothing and raises no error.
    EXPECT_FALSE(t->locate("TITLE", Value::text(std::string(45, 'G'))));

    // Several fields; a non-unique index gives the first record in view order.
    EXPECT_TRUE(t->locate({"DISC_ID", "CREW"}, {Value::integer(2), Value::integer(0)}));
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 2);
    t->setIndexName("ByTitle");
    // Under ByTitle, the result must be the first disc-2, crew-0 record in that order. The loop
    // counts 1-based positions to work this out independently.
    EXPECT_TRUE(t->locate({"DISC_ID", "CREW"}, {Value::integer(2), Value::integer(0)}));
    const int found = t->recNo();
    int expected = 0;
    for (t->first(); !t->eof(); t->next()) {
        ++expected;
        if (t->fieldByName("DISC_ID").asInt() == 2 && t->fieldByName("CREW").asInt() == 0)
            break;
    }
    EXPECT_EQ(found, expected);

    // In a filtered view only visible records are found.
    t->setFilter("CREW = 1");
    t->setFiltered(true);
    EXPECT_FALSE(t->locate("DVD_ID", Value::integer(17)));
    EXPECT_TRUE(t->locate("DVD_ID", Value::integer(18)));
    EXPECT_TRUE(t->locate({"DISC_ID", "CREW"}, {Value::integer(2), Value::integer(1)}));
    EXPECT_EQ(t->fieldByName("CREW").asInt(), 1);
    EXPECT_EQ(errorText([&] { t->locate("NOPE", Value::integer(1)); }), "Field 'NOPE' not found");
}

TEST_F(CursorFilterTest, LocateOnAnUnhashedFieldReadsRecords)
{
    auto t = data.cursor("DVD");
    t->open();
    for (int i = 1; i <= 3; ++i) {
        t->append();
        t->fieldByName("NOTES").setBytes("note " + std::to_string(i % 2));
        t->fieldByName("PRICE").setDouble(i * 1.5);
        t->post();
    }
    // i % 2 gives notes 1, 0 and 1, so 'note 0' is the second record. Price i * 1.5 is 4.5 only
    // for the third.
    EXPECT_TRUE(t->locate("NOTES", Value::text("note 0")));
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 2);
    EXPECT_TRUE(t->locate("PRICE", Value::real(4.5)));
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 3);
}

TEST_F(CursorFilterTest, LocateConvertsTextToDates)
{
    auto t = data.cursor("DVD");
    t->open();
    for (int day = 1; day <= 3; ++day) {
        t->append();
        t->fieldByName("RELEASED").setValue(Value::date(dayNumberFromDate(2003, 12, 29 + day)));
        t->post();
    }
    // '12/31/2003' is read as month/day/year and matches the second record (day 29 + 2). Text that
    // cannot be read as a date throws instead of returning false.
    EXPECT_TRUE(t->locate("RELEASED", Value::text("12/31/2003")));
    EXPECT_EQ(t->fieldByName("DVD_ID").asInt(), 2);
    EXPECT_EQ(errorText([&] { t->locate("RELEASED", Value::text("someday")); }), "'someday' is not a valid date and time");
}

TEST_F(CursorFilterTest, LookupDoesNotMove)
{
    fill();
    auto t = data.cursor("DVD");
    t->open();
    // Id 33 has titles[33 % 7 = 5], 'Alien', and disc 33 % 5 = 3. The cursor must still be at
    // record 10 afterwards, and a search with no match returns an empty optional.
    t->setRecNo(10);
    const auto found = t->lookup({"DVD_ID"}, {Value::integer(33)}, {"TITLE", "DISC_ID"});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ((*found)[0].bytes(), "Alien");
    EXPECT_EQ((*found)[1].asInteger(), 3);
    EXPECT_EQ(t->recNo(), 10);
    EXPECT_FALSE(t->lookup({"TITLE"}, {Value::text("nothing")}, {"DVD_ID"}).has_value());
}

TEST(CursorEqualityTermsTest, AcceptsOnlyTheProgramsShape)
{
    // Only name, type and size matter here. PRICE is a Float, and terms on it are refused.
    const std::vector<FieldEntry> fields = [] {
        std::vector<FieldEntry> f(4);
        f[0].name = "DVD_ID", f[0].type = FieldType::AutoInc;
        f[1].name = "CREW", f[1].type = FieldType::Smallint;
        f[2].name = "LIST_NAME", f[2].type = FieldType::String, f[2].size = 20;
        f[3].name = "PRICE", f[3].type = FieldType::Float;
        return f;
    }();
    struct Case {
        std::string text;
        bool accepted;
        bool partial = true;
    };
    // Accepted forms are a bare or bracketed name = an integer or quoted text, joined by AND.
    // Reals, exponents, a too-large integer, quoted numbers, reversed operands, OR, parentheses,
    // <>, comments, NOT, a glued ANDCREW and dotted names return no terms. A trailing '*' in text
    // is accepted only when the third argument is false.
    for (const Case& c : {Case{"DVD_ID=5", true}, Case{"dvd_id = -5 AND crew = 0", true}, Case{"[CREW]=1", true},
                          Case{"LIST_NAME = 'Gen''re'", true}, Case{"LIST_NAME = 'Ge*'", false},
                          Case{"LIST_NAME = 'Ge*'", true, false}, Case{"DVD_ID = 5.0", false},
                          Case{"DVD_ID = 1E3", false}, Case{"DVD_ID = 3000000000", false},
                          Case{"PRICE = 1", false}, Case{"DVD_ID = '5'", false}, Case{"5 = DVD_ID", false},
                          Case{"DVD_ID = 5 OR CREW = 1", false}, Case{"(DVD_ID = 5)", false},
                          Case{"DVD_ID <> 5", false}, Case{"DVD_ID = 5 /* c */", false},
                          Case{"DVD_ID = 5 ANDCREW = 1", false}, Case{"NOT DVD_ID = 5", false},
                          Case{"A.B = 1", false}}) {
        SCOPED_TRACE(c.text);
        const auto terms = cursorEqualityTerms(c.text, fields, c.partial);
        EXPECT_EQ(terms.has_value(), c.accepted);
    }
    // Terms come back in text order, and each field is the index into fields: DVD_ID is 0 and CREW
    // is 1. The literal keeps its minus sign.
    const auto terms = cursorEqualityTerms("dvd_id = -5 AND [CREW]=0", fields, true);
    ASSERT_TRUE(terms);
    ASSERT_EQ(terms->size(), 2U);
    EXPECT_EQ((*terms)[0].field, 0);
    EXPECT_EQ((*terms)[0].value.asInteger(), -5);
    EXPECT_EQ((*terms)[1].field, 1);
}

} // namespace
} // namespace tome
