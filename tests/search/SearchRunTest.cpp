// Both searches over a small collection: which DVDs get the mark, the result view on the program's
// DVD cursor, and what the walks leave of the program's other cursors.
#include "SearchTestCollection.h"

#include "search/AdvancedSearch.h"
#include "search/BasicSearch.h"
#include "search/SearchResultView.h"
#include "storage/FilterBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace shelfwise {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::SearchTestCollection;
using test::TestDvd;

// Every test starts with a new, empty collection; SetUp fails the test at once if the temporary
// database could not be created.
class SearchRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(c.ok); }
    SearchTestCollection c;
};

TEST_F(SearchRunTest, BasicTitleSearchMarksMatchesAndUnmarksOnTheNextSearch)
{
    const int matrix = c.add({.title = "The Matrix"});
    const int reloaded = c.add({.title = "MATRIX RELOADED"});
    const int alien = c.add({.title = "Alien"});

    // "atri" is found in both Matrix titles despite their different letter case. rows counts every
    // DVD walked (3), and matches lists the hits in table order.
    const SearchOutcome first = BasicSearch(QStringLiteral("atri"), BasicSearch::Field::Title).run(c.data);
    EXPECT_EQ(first.rows, 3);
    EXPECT_THAT(first.matches, ElementsAre(matrix, reloaded));
    EXPECT_THAT(c.marked(), ElementsAre(matrix, reloaded));
    EXPECT_EQ(first.marksWritten, 2);

    // The second search takes the marks off the two Matrix rows and sets one on Alien: 2 + 1 = 3
    // writes.
    const SearchOutcome second = BasicSearch(QStringLiteral("alien"), BasicSearch::Field::Title).run(c.data);
    EXPECT_THAT(c.marked(), ElementsAre(alien));
    EXPECT_EQ(second.marksWritten, 3) << "two marks taken back, one set";

    // Repeating the same search leaves every stored mark unchanged, so the count of writes is
    // zero.
    const SearchOutcome again = BasicSearch(QStringLiteral("alien"), BasicSearch::Field::Title).run(c.data);
    EXPECT_EQ(again.marksWritten, 0) << "a mark is written only when it changes";
}

TEST_F(SearchRunTest, BasicSearchReadsStoredWindows1252AndUtf8Alike)
{
    // Stored as Windows-1252, as UTF-8 (a character outside Windows-1252), and as UTF-8 because its
    // Windows-1252 bytes would read as UTF-8.
    const int cafe = c.add({.title = QStringLiteral("Café Lumière")});
    const int moscow = c.add({.title = QStringLiteral("Москва Café")});
    const int mojibake = c.add({.title = QStringLiteral("LÃ© cafe")});
    const int zurich = c.add({.title = QStringLiteral("Zürich Affair")});
    struct Case {
        QString key;
        std::vector<int> expected;
    };
    // Only ASCII letters fold. "caf" matches all three titles, "café" matches the two that store
    // it in lower case, and an accented capital or "u" for "ü" finds nothing. "a" matches all four
    // titles.
    const Case cases[] = {
        {QStringLiteral("caf"), {cafe, moscow, mojibake}},
        {QStringLiteral("CAFÉ"), {}},   // É is no capital of é to the search
        {QStringLiteral("café"), {cafe, moscow}},
        {QStringLiteral("ÈRE"), {}},
        {QStringLiteral("ère"), {cafe}},
        {QStringLiteral("ква c"), {moscow}},
        {QStringLiteral("lÃ©"), {mojibake}},
        {QStringLiteral("zu"), {}},   // ü is no u
        {QStringLiteral("rich a"), {zurich}},
        {QStringLiteral("a"), {cafe, moscow, mojibake, zurich}},
    };
    for (const Case& t : cases) {
        const BasicSearch search(t.key, BasicSearch::Field::Title);
        // The found ids are sorted so that the comparison ignores the order of the walk; each
        // expected list is written in ascending id order.
        std::vector<int> found = search.run(c.data).matches;
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, t.expected) << t.key.toStdString();
    }
}

// Short texts are compared in place, long ones folded first: both find the text at either end, in
// any letter case, and neither takes a near miss or a text cut short for a match.
TEST_F(SearchRunTest, BasicSearchFindsTheSameInShortAndLongTexts)
{
    struct Case {
        const char* notes;
        bool matches;
    };
    // The false rows show a break inside the word ("orchestra l"), the word cut short
    // ("orchestrA") and a near miss ("orchestrar"). The true row "orchestrorchestral" shows that
    // the search restarts after a partial match.
    const Case cases[] = {
        {"orchestral score", true},   {"An ORCHESTRAL", true},   {"big OrChEsTrAl", true},
        {"orchestra l", false},       {"orchestrA", false},      {"orchestrorchestral", true},
        {"orchestrar", false},        {"l orchestra", false},
    };
    // Wrapping the same words in 70 'x' on each side turns them into a long text, so every case is
    // run once as a short text and once as a long one.
    const std::string padding(70, 'x');
    std::vector<int> expected;
    for (const Case& t : cases) {
        for (const bool longText : {false, true}) {
            const std::string notes = longText ? padding + " " + t.notes + " " + padding : t.notes;
            const int id = c.add({.title = "Title", .notes = QString::fromStdString(notes)});
            if (t.matches)
                expected.push_back(id);
        }
    }
    // The Description field searches the notes, not the title.
    std::vector<int> found = BasicSearch(QStringLiteral("orchestral"), BasicSearch::Field::Description).run(c.data).matches;
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

// The in-place scan screens sixteen starts at a time: a key at every offset from a block's start,
// across a block's end, in the last block that overlaps the one before, at the text's very end, in
// a text shorter than one block (and one whose key is too long for its padded copy), near misses
// and a byte its screen lets through ('`' for '@') give what folding the whole text and searching
// it gives.
TEST_F(SearchRunTest, BasicSearchFindsAKeyAtEveryOffset)
{
    // At 53 bytes this piece spans more than three sixteen-byte blocks, and its key runs across
    // several block ends.
    const char* const longPiece = "An Overture For Strings, Brass And Timpani In D Minor";   // 53 bytes
    // The pieces include the key cut short at either end, a '`' in the place of '@', and a
    // capitalised copy of the long piece with its last letter missing.
    const char* const pieces[] = {"OrChEsTrAl", "orchestra", "rchestral", "`x@", "@X@", "a b", "a-b", "1/2",
                                  longPiece,    "AN OVERTURE FOR STRINGS, BRASS AND TIMPANI IN D MINO"};
    const char* const keys[] = {"orchestral", "@x@", "A B", "1/2", "l", "an overture for strings, brass and timpani in d minor"};
    std::vector<QString> notes;
    // Between 0 and 34 leading 'z' characters place each piece at every offset across more than
    // two blocks. The 0, 1 or 17 trailing '-' characters make it end at the text's end, one before
    // it, or more than a block before it. That gives 10 × 35 × 3 = 1050 notes.
    for (const char* piece : pieces)
        for (int before = 0; before <= 34; ++before)
            for (const int after : {0, 1, 17})
                notes.push_back(QString(before, u'z') + QLatin1String(piece) + QString(after, u'-'));
    std::vector<int> ids;
    for (const QString& text : notes)
        ids.push_back(c.add({.title = "T", .notes = text}));
    // expected comes from matches() on each whole text, and run() over the collection must agree
    // with it. The non-empty check makes sure every key finds something, so the agreement is not
    // trivially true.
    for (const char* key : keys) {
        const BasicSearch search(QLatin1String(key), BasicSearch::Field::Description);
        std::vector<int> expected;
        for (std::size_t i = 0; i < notes.size(); ++i)
            if (search.matches(notes[i]))
                expected.push_back(ids[i]);
        std::vector<int> found = search.run(c.data).matches;
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << key;
        EXPECT_FALSE(expected.empty()) << key;
    }
}

TEST_F(SearchRunTest, DescriptionSearchNeverFindsEmptyNotes)
{
    c.add({.title = "Heat", .notes = ""});
    const int withNotes = c.add({.title = "Ronin", .notes = "A heist in Paris"});
    // "HEIST" finds the notes whatever their case. A single space also finds them, yet the empty
    // notes still never match.
    EXPECT_THAT(BasicSearch(QStringLiteral("HEIST"), BasicSearch::Field::Description).run(c.data).matches,
                ElementsAre(withNotes));
    EXPECT_THAT(BasicSearch(QStringLiteral(" "), BasicSearch::Field::Description).run(c.data).matches,
                ElementsAre(withNotes));
}

TEST_F(SearchRunTest, ANewSearchCoversEveryDvdWhileAResultIsShown)
{
    const int a = c.add({.title = "Alpha"});
    const int b = c.add({.title = "Beta"});
    BasicSearch(QStringLiteral("alpha"), BasicSearch::Field::Title).run(c.data);
    // Showing the result filters the DVD cursor down to the one marked DVD, Alpha.
    SearchResultView::show(c.data);
    ASSERT_EQ(c.data.ttDVD.recordCount(), 1);
    ASSERT_TRUE(SearchResultView::isShown(c.data));

    // Beta is found even though the cursor shows only Alpha, so the walk ignores the shown filter.
    EXPECT_THAT(BasicSearch(QStringLiteral("beta"), BasicSearch::Field::Title).run(c.data).matches, ElementsAre(b));
    SearchResultView::show(c.data);
    ASSERT_EQ(c.data.ttDVD.recordCount(), 1);
    EXPECT_EQ(DvdRow(c.data.ttDVD).dvdId(), b) << "the same filter text is applied afresh";

    // Clearing the view removes the filter and brings back both rows, but the stored marks from
    // the last search remain.
    SearchResultView::clear(c.data);
    EXPECT_FALSE(SearchResultView::isShown(c.data));
    EXPECT_TRUE(c.data.ttDVD.filter().empty());
    EXPECT_EQ(c.data.ttDVD.recordCount(), 2);
    EXPECT_THAT(c.marked(), ElementsAre(b)) << "clearing keeps the marks";
    (void)a;
}

TEST_F(SearchRunTest, ProgressRunsOncePerDvd)
{
    for (int i = 0; i < 4; ++i)
        c.add({.title = QStringLiteral("T%1").arg(i)});
    std::vector<std::pair<int, int>> steps;
    // The callback receives the 1-based position and the fixed total after each DVD, so four DVDs
    // give (1,4) through (4,4).
    BasicSearch(QStringLiteral("t"), BasicSearch::Field::Title).run(c.data, [&](int p, int m) {
        steps.emplace_back(p, m);
    });
    EXPECT_THAT(steps, ElementsAre(std::pair(1, 4), std::pair(2, 4), std::pair(3, 4), std::pair(4, 4)));
}

// The genre cases of the advanced search: Action only, Action and Drama, a longer genre name.
class AdvancedGenreTest : public SearchRunTest {
protected:
    // The base SetUp runs first, so a failed collection stops the test before any rows are added.
    // localOnly holds Action only in its local companion field.
    void SetUp() override
    {
        SearchRunTest::SetUp();
        actionDrama = c.add({.title = "Both", .genre = "Action|Drama"});
        action = c.add({.title = "Only action", .genre = "action"});
        comedy = c.add({.title = "Longer", .genre = "Action Comedy"});
        localOnly = c.add({.title = "Local", .genre = "", .genreLocal = "Action"});
    }
    std::vector<int> run(MatchRule rule, const QStringList& genres)
    {
        AdvancedSearch search(rule);
        // "Genre" is a known section caption, so setTicked must accept it.
        EXPECT_TRUE(search.setTicked(QStringLiteral("Genre"), genres));
        return search.run(c.data).matches;
    }
    int actionDrama = 0, action = 0, comedy = 0, localOnly = 0;
};

TEST_F(AdvancedGenreTest, NothingTickedMatchesEveryDvd)
{
    // With nothing ticked, the search matches every DVD, in table order.
    EXPECT_THAT(AdvancedSearch(MatchRule::Only).run(c.data).matches,
                ElementsAre(actionDrama, action, comedy, localOnly));
}

TEST_F(AdvancedGenreTest, OnlySelectedEntries)
{
    // With Only, "Action" matches just the lower-case "action": "Action|Drama" has an extra piece,
    // and "Action Comedy" is a different entry. Ticking both genres, in either order, matches
    // "Action|Drama".
    EXPECT_THAT(run(MatchRule::Only, {"Action"}), ElementsAre(action));
    EXPECT_THAT(run(MatchRule::Only, {"Drama", "Action"}), ElementsAre(actionDrama));
}

TEST_F(AdvancedGenreTest, IncludingSelectedEntriesAlsoMatchesLongerNames)
{
    // Including also accepts "Action|Drama" and the longer name "Action Comedy".
    EXPECT_THAT(run(MatchRule::Including, {"Action"}), ElementsAre(actionDrama, action, comedy));
}

TEST_F(AdvancedGenreTest, TheLocalCompanionIsNeverSearched)
{
    EXPECT_THAT(run(MatchRule::Including, {"Action"}), ::testing::Not(::testing::Contains(localOnly)));
}

TEST_F(SearchRunTest, StoreTickedNeverMatchesADvdWithoutPurchase)
{
    // "Gift" has no purchase row, so a ticked store never matches it under either rule; "amazon"
    // matches "Amazon" despite the case.
    const int bought = c.add({.title = "Bought", .store = QStringLiteral("Amazon")});
    c.add({.title = "Gift"});
    for (MatchRule rule : {MatchRule::Only, MatchRule::Including}) {
        AdvancedSearch search(rule);
        search.setTicked(QStringLiteral("Store"), {QStringLiteral("amazon")});
        EXPECT_THAT(search.run(c.data).matches, ElementsAre(bought));
    }
}

TEST_F(SearchRunTest, DiscSectionPassesWhenAnyDiscHoldsTheEntry)
{
    // A disc section passes when any one disc holds the entry: Mixed passes on its PAL disc, while
    // NTSC only fails and so does the DVD with no disc rows.
    const int mixed = c.add({.title = "Mixed", .discFormats = {"NTSC", "PAL"}});
    c.add({.title = "NTSC only", .discFormats = {"NTSC", "NTSC"}});
    c.add({.title = "No disc rows", .discFormats = {}});
    AdvancedSearch search(MatchRule::Only);
    search.setTicked(QStringLiteral("Format"), {QStringLiteral("PAL")});
    EXPECT_THAT(search.run(c.data).matches, ElementsAre(mixed));
}

TEST_F(SearchRunTest, DiscSectionsMayPassOnDifferentDiscsOfTheDvdWithItsPurchase)
{
    // Split passes with PAL on disc 0 and English on disc 1, so different sections may pass on
    // different discs. Other shop and No purchase fail on the store, and Audio only has no PAL
    // disc. Third passes with PAL on disc 2, English on disc 0, and "shop" matching "Shop".
    const int split = c.add({.title = "Split", .discFormats = {"PAL", "NTSC"}, .discAudio = {"French", "English"},
                             .store = QStringLiteral("Shop")});
    c.add({.title = "Other shop", .discFormats = {"PAL", "NTSC"}, .discAudio = {"French", "English"},
           .store = QStringLiteral("Market")});
    c.add({.title = "No purchase", .discFormats = {"PAL", "NTSC"}, .discAudio = {"French", "English"}});
    c.add({.title = "Audio only", .discFormats = {"NTSC", "NTSC"}, .discAudio = {"English", "French"},
           .store = QStringLiteral("Shop")});
    const int third = c.add({.title = "Third disc", .discFormats = {"NTSC", "NTSC", "PAL"},
                             .discAudio = {"English", "French", "German"}, .store = QStringLiteral("shop")});
    for (MatchRule rule : {MatchRule::Only, MatchRule::Including}) {
        AdvancedSearch search(rule);
        search.setTicked(QStringLiteral("Format"), {QStringLiteral("PAL")});
        search.setTicked(QStringLiteral("Audio"), {QStringLiteral("english")});
        search.setTicked(QStringLiteral("Store"), {QStringLiteral("Shop")});
        EXPECT_THAT(search.run(c.data).matches, ElementsAre(split, third));
    }
}

TEST_F(SearchRunTest, EverySectionMustPass)
{
    // Only A passes both sections: B fails on the store and C fails on the genre.
    const int both = c.add({.title = "A", .genre = "Drama", .store = QStringLiteral("Shop")});
    c.add({.title = "B", .genre = "Drama", .store = QStringLiteral("Other")});
    c.add({.title = "C", .genre = "War", .store = QStringLiteral("Shop")});
    AdvancedSearch search(MatchRule::Only);
    search.setTicked(QStringLiteral("Genre"), {QStringLiteral("Drama")});
    search.setTicked(QStringLiteral("Store"), {QStringLiteral("Shop")});
    EXPECT_THAT(search.run(c.data).matches, ElementsAre(both));
    // An unknown caption is refused with false.
    EXPECT_FALSE(search.setTicked(QStringLiteral("Genres"), {})) << "sections are named by their captions";
}

TEST_F(SearchRunTest, TheProgramsCursorsKeepTheirFiltersAndRows)
{
    const int first = c.add({.title = "First", .discFormats = {"PAL", "NTSC"}, .store = QStringLiteral("S")});
    const int second = c.add({.title = "Second", .discFormats = {"PAL"}, .store = QStringLiteral("S")});
    // The disc cursor is filtered to first's two discs and left on its last row, and the purchase
    // cursor stands on second's purchase. After the walk, both cursors must be back exactly as
    // they were.
    c.data.ttDisc.setFilter(tome::FilterBuilder().intEquals(DiscRow::kDvdId, first).text());
    c.data.ttDisc.setFiltered(true);
    c.data.ttDisc.last();
    const std::int32_t discRow = c.data.ttDisc.bookmark();
    ASSERT_TRUE(c.data.ttPurchase.locate(PurchaseRow::kDvdId, tome::Value::integer(second)));
    const std::int32_t purchaseRow = c.data.ttPurchase.bookmark();

    AdvancedSearch search(MatchRule::Including);
    // Only first has an NTSC disc, so it is the single match even though both DVDs share store S.
    search.setTicked(QStringLiteral("Format"), {QStringLiteral("NTSC")});
    search.setTicked(QStringLiteral("Store"), {QStringLiteral("S")});
    EXPECT_THAT(search.run(c.data).matches, ElementsAre(first));

    EXPECT_TRUE(c.data.ttDisc.filtered());
    EXPECT_EQ(c.data.ttDisc.recordCount(), 2);
    EXPECT_EQ(c.data.ttDisc.bookmark(), discRow);
    EXPECT_EQ(c.data.ttPurchase.bookmark(), purchaseRow);
}

} // namespace
} // namespace shelfwise
