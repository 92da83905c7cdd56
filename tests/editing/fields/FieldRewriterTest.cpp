// The rewrite of one pick-list entry's values in the collection: the value rules, every list's
// columns in DVD, folder (box sets and plain folders), disc and purchase rows with their local
// companions left alone, a filtered DVD cursor, progress, and a write that fails at each step.
#include "editing/fields/FieldRewriter.h"

#include "FieldsTestCollection.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"
#include "collection/TextCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace shelfwise {
namespace {

using test::FieldsTestCollection;

// --- the value rules ---------------------------------------------------------------------------------

struct ValueCase {
    // The name becomes the instance's test name through the generator at the end of the
    // instantiation, so each name must be unique and made only of letters, digits and underscores.
    const char* name;
    FieldRewriteKind kind;
    const char* from;
    const char* to;
    const char* stored;
    std::optional<const char*> expected;   // nothing: the text does not change
};

class ValueRuleTest : public ::testing::TestWithParam<ValueCase> {};

// rewritten is static and takes the stored text and a FieldRewrite of kind, list, from and to. It
// returns nullopt when the text would not change.
TEST_P(ValueRuleTest, RewritesTheStoredText)
{
    const ValueCase& c = GetParam();
    const std::optional<QString> got =
        FieldRewriter::rewritten(QString::fromUtf8(c.stored), {c.kind, "Genre", QString::fromUtf8(c.from), QString::fromUtf8(c.to)});
    // The message after EXPECT_EQ is evaluated only when the check fails, and the check can only
    // fail when `got` holds a value, so `got->` never reads an empty optional.
    if (c.expected)
        EXPECT_EQ(got, std::optional<QString>(QString::fromUtf8(*c.expected)));
    else
        EXPECT_EQ(got, std::nullopt) << got->toStdString();
}

using K = FieldRewriteKind;
// The cases pin down the value rules. Values are matched whole, so "Action Comedy" is not touched.
// Rename ignores case, while Remove and Convert do not. When the target is already present, the
// old value is dropped and the existing value keeps its place, so "Adventure|Drama|Action" becomes
// "Adventure|Drama". A trailing separator is dropped, an empty value in the middle survives
// ("a||Pixar" becomes "a|"), and removing the only value gives "".
INSTANTIATE_TEST_SUITE_P(
    Values, ValueRuleTest,
    ::testing::Values(
        ValueCase{"RenameFirstOfTwo", K::Rename, "Action", "Adventure", "Action|Comedy", "Adventure|Comedy"},
        ValueCase{"RenameLeavesLongerValue", K::Rename, "Action", "Adventure", "Action Comedy|Drama", std::nullopt},
        ValueCase{"RenameIgnoresCase", K::Rename, "Action", "Adventure", "Drama|action", "Drama|Adventure"},
        ValueCase{"RenameOnlyTheCase", K::Rename, "Drama", "drama", "Drama", "drama"},
        ValueCase{"RenameMergesIntoPresentValue", K::Rename, "Action", "Adventure", "Action|Adventure", "Adventure"},
        ValueCase{"RenameMergesBehindPresentValue", K::Rename, "Action", "Adventure", "Adventure|Drama|Action", "Adventure|Drama"},
        ValueCase{"RenameDropsTrailingSeparator", K::Rename, "Action", "Adventure", "Drama|Action|", "Drama|Adventure"},
        ValueCase{"RenameEmptyHoldsNothing", K::Rename, "Action", "Adventure", "", std::nullopt},
        ValueCase{"RemoveMiddle", K::Remove, "Pixar", "", "Disney|Pixar|Fox", "Disney|Fox"},
        ValueCase{"RemoveOnly", K::Remove, "Pixar", "", "Pixar", ""},
        ValueCase{"RemoveIsCaseSensitive", K::Remove, "Pixar", "", "pixar|Fox", std::nullopt},
        ValueCase{"RemoveKeepsEmptyMiddleValue", K::Remove, "Pixar", "", "a||Pixar", "a|"},
        ValueCase{"ConvertSingle", K::Convert, "Snapper", "Keep Case", "Snapper", "Keep Case"},
        ValueCase{"ConvertIsCaseSensitive", K::Convert, "Snapper", "Keep Case", "snapper", std::nullopt},
        ValueCase{"ConvertMerges", K::Convert, "DTS", "Dolby", "Dolby|DTS|Mono", "Dolby|Mono"},
        ValueCase{"ConvertToItselfWritesNothing", K::Convert, "DTS", "DTS", "DTS", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The rewrite of a column's stored bytes gives exactly the bytes of the text rewrite, for every
// kind, over texts made of values that differ in case, are empty, are not ASCII (in either stored
// form), or fold to ASCII only when case is ignored (the Kelvin sign); with and without a trailing
// separator, and bytes that no text encodes to.
TEST(StoredRewriteTest, GivesTheBytesOfTheTextRewrite)
{
    // The pool supplies the values that texts are built from, and `entries` supplies every from
    // and to text tried.
    const std::vector<QString> pool = {QStringLiteral("Action"), QStringLiteral("action"), QStringLiteral("Drama"), QString(),
                                       QStringLiteral("\u00c4rger"), QStringLiteral("\u212a"), QStringLiteral("k"),
                                       QStringLiteral("\u65e5\u672c")};
    const std::vector<QString> entries = {QStringLiteral("ACTION"), QStringLiteral("Drama"), QStringLiteral("K"),
                                          QStringLiteral("\u00e4rger"), QString()};
    // These seeds are built as std::string so their raw bytes go in as they are, not through
    // TextCodec::encode. "|" and "||" hold only empty values.
    std::vector<std::string> stored = {std::string("\x81|Action"), std::string("Action|\xc3"), std::string("|"),
                                       std::string("||")};
    // Every joined list is stored twice, with and without a trailing separator. Eight pool values
    // give 1 + 8 + 64 + 512 = 585 lists, so `stored` ends up with 1,174 byte strings.
    const auto add = [&](const QStringList& values) {
        const QString joined = values.join(QLatin1Char('|'));
        stored.push_back(TextCodec::encode(joined));
        stored.push_back(TextCodec::encode(joined + QLatin1Char('|')));
    };
    add({});
    for (const QString& a : pool) {
        add({a});
        for (const QString& b : pool) {
            add({a, b});
            for (const QString& c : pool)
                add({a, b, c});
        }
    }
    // 3 kinds × 5 froms × 5 tos × 1,174 texts gives 88,050 comparisons. Only the first five
    // mismatches are reported, but all of them are counted, and the final check fails on any.
    int mismatches = 0;
    for (const K kind : {K::Rename, K::Remove, K::Convert}) {
        for (const QString& from : entries) {
            for (const QString& to : entries) {
                const FieldRewrite rewrite{kind, QStringLiteral("Genre"), from, to};
                for (const std::string& bytes : stored) {
                    // The expected bytes come from decoding, rewriting the text, and encoding
                    // again. A nullopt passes straight through, so the byte path must also agree
                    // on which texts stay unchanged.
                    const std::optional<QString> text = FieldRewriter::rewritten(TextCodec::decode(bytes), rewrite);
                    const std::optional<std::string> expected =
                        text ? std::optional<std::string>(TextCodec::encode(*text)) : std::nullopt;
                    const std::optional<std::string> got = FieldRewriter::rewrittenStored(bytes, rewrite);
                    if (got != expected && ++mismatches <= 5)
                        ADD_FAILURE() << "kind " << static_cast<int>(kind) << " '" << from.toStdString() << "' -> '"
                                      << to.toStdString() << "' on '" << bytes << "': got '" << got.value_or("(unchanged)")
                                      << "', want '" << expected.value_or("(unchanged)") << "'";
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// --- every list's columns ------------------------------------------------------------------------------

struct ListCase {
    const char* list;
    FieldRewriteKind kind;
    const char* table;   // kTable of the row class
    const char* field;
    const char* local;
    const char* before;
    const char* after;
};

// Rows are added through the collection's shared tables, found by table name, and an unknown name
// throws so the test fails.
class ListColumnTest : public ::testing::TestWithParam<ListCase> {
protected:
    tome::Table& shared(const char* table)
    {
        for (tome::Table* t : {&c.data->ttDVD, &c.data->ttFolder, &c.data->ttDisc, &c.data->ttPurchase})
            if (t->tableName() == table)
                return *t;
        throw std::runtime_error("no such table");
    }
    FieldsTestCollection c;
};

// Three rows hold the value and a fourth holds "Other", which must not match, so exactly three
// rows change. The local companion column is set to the same text and must come out untouched.
TEST_P(ListColumnTest, RewritesTheGlobalColumnOfEveryRowAndLeavesTheLocalOne)
{
    const ListCase& p = GetParam();
    tome::Table& t = shared(p.table);
    const QString before = QString::fromUtf8(p.before);
    for (int i = 0; i < 3; ++i)
        FieldsTestCollection::addRow(t, {{p.field, before}, {p.local, before}});
    FieldsTestCollection::addRow(t, {{p.field, "Other"}, {p.local, before}});
    // The entry is the first value of `before`, so "Action|Comedy" gives "Action" and "16:9|4:3"
    // gives "16:9".
    const QString from = before.section('|', 0, 0);
    // Remove takes no target, so only the other kinds rewrite to "New".
    const FieldRewrite rw{p.kind, p.list, from, p.kind == K::Remove ? QString() : QStringLiteral("New")};
    FieldRewriter rewriter(*c.data);
    const FieldRewriter::Outcome outcome = rewriter.run(rw);
    ASSERT_TRUE(outcome.completed) << outcome.error.toStdString();
    EXPECT_EQ(outcome.rowsChanged, 3);
    const QString after = QString::fromUtf8(p.after);
    EXPECT_EQ(c.column(t, p.field), QStringList({after, after, after, "Other"}));
    EXPECT_EQ(c.column(t, p.local), QStringList({before, before, before, before}));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListColumnTest,
    ::testing::Values(
        ListCase{"Genre", K::Rename, DvdRow::kTable, DvdRow::kGenre, DvdRow::kGenreLocal, "Action|Comedy", "New|Comedy"},
        ListCase{"Studio", K::Remove, DvdRow::kTable, DvdRow::kStudio, DvdRow::kStudioLocal, "Pixar|Disney", "Disney"},
        ListCase{"Rating", K::Convert, DvdRow::kTable, DvdRow::kRating, DvdRow::kRatingLocal, "PG", "New"},
        ListCase{"Distributor", K::Rename, DvdRow::kTable, DvdRow::kDistributor, DvdRow::kDistributorLocal, "Fox", "New"},
        ListCase{"Case", K::Convert, DvdRow::kTable, DvdRow::kCase, DvdRow::kCaseLocal, "Snapper", "New"},
        ListCase{"Case", K::Convert, FolderRow::kTable, FolderRow::kCase, FolderRow::kCaseLocal, "Snapper", "New"},
        ListCase{"Country", K::Rename, FolderRow::kTable, FolderRow::kCountry, FolderRow::kCountryLocal, "UK", "New"},
        ListCase{"Edition", K::Remove, FolderRow::kTable, FolderRow::kEdition, FolderRow::kEditionLocal, "Special", ""},
        ListCase{"Audio", K::Convert, DiscRow::kTable, DiscRow::kAudioTracks, DiscRow::kAudioTracksLocal, "DTS|Mono", "New|Mono"},
        ListCase{"Subtitles", K::Rename, DiscRow::kTable, DiscRow::kSubtitles, DiscRow::kSubtitlesLocal, "English", "New"},
        ListCase{"Aspect Ratio", K::Remove, DiscRow::kTable, DiscRow::kAspectRatio, DiscRow::kAspectRatioLocal, "16:9|4:3", "4:3"},
        ListCase{"Standard Features", K::Rename, DiscRow::kTable, DiscRow::kStandardFeatures, DiscRow::kStandardFeaturesLocal, "Menus", "New"},
        ListCase{"Store", K::Rename, PurchaseRow::kTable, PurchaseRow::kStorePurchased, PurchaseRow::kStorePurchasedLocal, "Shop", "New"},
        ListCase{"Purchase Type", K::Convert, PurchaseRow::kTable, PurchaseRow::kPurchaseType, PurchaseRow::kPurchaseTypeLocal, "Online", "New"}),
    [](const auto& info) {
        // Test names may not contain spaces, so "Aspect Ratio" becomes "AspectRatio". The table is
        // added because "Case" appears with two tables and would otherwise give a duplicate name.
        std::string n = std::string(info.param.list) + "_" + info.param.table;
        std::erase(n, ' ');
        return n;
    });

// --- the walk --------------------------------------------------------------------------------------------

TEST(FieldRewriterWalkTest, ReachesRowsAFilteredCursorHidesAndLeavesTheCursorOnItsRow)
{
    // The filter hides the "hidden" row, but the rewrite still changes it. Afterwards the filter,
    // the record count and the cursor's row are as they were before the run.
    FieldsTestCollection c;
    tome::Table& dvd = c.data->ttDVD;
    FieldsTestCollection::addRow(dvd, {{DvdRow::kTitle, "shown"}, {DvdRow::kGenre, "Action"}});
    FieldsTestCollection::addRow(dvd, {{DvdRow::kTitle, "hidden"}, {DvdRow::kGenre, "Action|Drama"}});
    FieldsTestCollection::addRow(dvd, {{DvdRow::kTitle, "also shown"}, {DvdRow::kGenre, "Drama"}});
    dvd.setFilter("TITLE = 'shown' OR TITLE = 'also shown'");
    dvd.setFiltered(true);
    // Puts the shared cursor on "shown", the row it must still be on after the run.
    dvd.first();
    ASSERT_EQ(dvd.recordCount(), 2);

    std::vector<std::pair<int, int>> progress;
    FieldRewriter rewriter(*c.data);
    rewriter.setProgress([&](int done, int total) { progress.emplace_back(done, total); });
    ASSERT_TRUE(rewriter.run({K::Rename, "Genre", "Action", "Adventure"}).completed);

    EXPECT_EQ(c.column(dvd, DvdRow::kGenre), QStringList({"Adventure", "Adventure|Drama", "Drama"}));
    EXPECT_TRUE(dvd.filtered());
    EXPECT_EQ(dvd.recordCount(), 2);
    EXPECT_EQ(DvdRow(dvd).title(), "shown");
    EXPECT_EQ(DvdRow(dvd).genre(), "Adventure");   // the shared cursor shows the new value
    // Progress counts all three DVD rows, including the hidden one, and gives one call per row.
    // The other tables are empty and report nothing.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

// One box set and one plain folder are both rewritten. Together with the DVD, that makes 3 rows.
// The two purchases swap which of their DVD and folder ids is 1, and both get the new store name.
TEST(FieldRewriterWalkTest, WalksBoxSetsAndPlainFoldersAndPurchasesOfBoth)
{
    FieldsTestCollection c;
    tome::Table& folders = c.data->ttFolder;
    for (const bool box : {true, false}) {
        folders.append();
        FolderRow row(folders);
        row.setName(box ? "box" : "folder");
        row.setBox(box);
        row.setCaseName("Snapper");
        folders.post();
    }
    FieldsTestCollection::addRow(c.data->ttDVD, {{DvdRow::kCase, "Snapper"}});
    tome::Table& purchases = c.data->ttPurchase;
    for (const int dvd : {1, -1}) {
        purchases.append();
        PurchaseRow row(purchases);
        row.setDvdId(dvd);
        row.setFolderId(dvd == -1 ? 1 : -1);
        row.setStorePurchased("Shop");
        purchases.post();
    }
    FieldRewriter rewriter(*c.data);
    EXPECT_EQ(rewriter.run({K::Convert, "Case", "Snapper", "Keep Case"}).rowsChanged, 3);
    EXPECT_EQ(c.column(folders, FolderRow::kCase), QStringList({"Keep Case", "Keep Case"}));
    EXPECT_EQ(c.column(c.data->ttDVD, DvdRow::kCase), QStringList({"Keep Case"}));
    EXPECT_EQ(rewriter.run({K::Rename, "Store", "Shop", "Market"}).rowsChanged, 2);
    EXPECT_EQ(c.column(purchases, PurchaseRow::kStorePurchased), QStringList({"Market", "Market"}));
}

// A write that fails at its k-th write, for every k until the rewrite gets through: every row holds
// either its old or its new value, the rewrite stops at the table it failed in, and the message names
// the entry.
TEST(FieldRewriterFaultTest, AFailedWriteLeavesEachRowOldOrNewAndNamesTheEntry)
{
    // Each round fails from the k-th write on. The loop stops at the first run that completes
    // after making fewer than k writes, because that run never met the fault. `gotThrough` proves
    // that 40 rounds were enough.
    bool gotThrough = false;
    for (int k = 1; k <= 40 && !gotThrough; ++k) {
        FieldsTestCollection c;
        for (int i = 0; i < 4; ++i) {
            FieldsTestCollection::addRow(c.data->ttDVD, {{DvdRow::kCase, "Snapper"}});
            FieldsTestCollection::addRow(c.data->ttFolder, {{FolderRow::kCase, "Snapper|x"}});
        }
        // The rows are added before the fault is set, so only the rewrite's own writes can fail.
        c.faults().failWriteFromNow(k);
        FieldRewriter rewriter(*c.data);
        const FieldRewriter::Outcome outcome = rewriter.run({K::Rename, "Case", "Snapper", "Keep Case"});
        // Ends the fault before the columns are read, so the reads see what the failed run left
        // behind.
        c.faults().healthy();
        const QStringList dvds = c.column(c.data->ttDVD, DvdRow::kCase);
        const QStringList folders = c.column(c.data->ttFolder, FolderRow::kCase);
        if (outcome.completed) {
            // Completing the run is not enough to end the loop. The fault must also never have
            // been reached.
            gotThrough = c.faults().writes < k;
            EXPECT_EQ(dvds, QStringList(4, "Keep Case"));
            EXPECT_EQ(folders, QStringList(4, "Keep Case|x"));
            continue;
        }
        SCOPED_TRACE("failing write " + std::to_string(k));
        EXPECT_TRUE(outcome.error.contains("'Snapper' Case entry")) << outcome.error.toStdString();
        for (const QString& v : dvds)
            EXPECT_TRUE(v == "Snapper" || v == "Keep Case") << v.toStdString();
        for (const QString& v : folders)
            EXPECT_TRUE(v == "Snapper|x" || v == "Keep Case|x") << v.toStdString();
        // A DVD row still holding the old value means the walk stopped in the DVD table, so no
        // folder row may have changed yet.
        if (dvds.contains("Snapper")) {
            EXPECT_EQ(folders, QStringList(4, "Snapper|x"));   // walked in order: DVDs first
        }
        // Done again once the fault is gone, the rewrite finishes the job.
        EXPECT_TRUE(rewriter.run({K::Rename, "Case", "Snapper", "Keep Case"}).completed);
        EXPECT_EQ(c.column(c.data->ttFolder, FolderRow::kCase), QStringList(4, "Keep Case|x"));
    }
    EXPECT_TRUE(gotThrough);
}

} // namespace
} // namespace shelfwise
