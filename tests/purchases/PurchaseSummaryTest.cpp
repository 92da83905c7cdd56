/*
 * Tests PurchaseSummary, which reads a collection's purchases into list rows for a chosen scope:
 * every item, My Collection, or one folder, each with or without subfolders. It also builds the
 * folder tree, sorts rows by a column and works out totals and summary lines. With allItems set, a
 * query lists each item once with its first purchase, including items never bought; without it,
 * each purchase is its own row. By default, reading leaves DVDs without purchases until a list of
 * every item needs them. The tests check that this gives the same results as reading everything at
 * once.
 */
#include "purchases/PurchaseSummary.h"

#include "support/LendingCollection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace shelfwise {
namespace {

using test::LendingCollection;
using test::TestPurchase;
using Scope = PurchaseQuery::Scope;

// Titles are sorted so that comparisons ignore the order of the rows.
QStringList titles(const std::vector<PurchaseListRow>& rows)
{
    QStringList out;
    for (const PurchaseListRow& r : rows)
        out << r.title;
    std::sort(out.begin(), out.end());
    return out;
}

// My Collection: "Root" (bought), "Root 2"; folder F with "In F" (bought) and the box set "Box"
// (bought) holding "In box"; folder G under F with "In G" (bought); the locked folder L with "Secret"
// (bought); the wish list with "Wanted" (bought anyway, as an old file may have it).
class PurchaseScopes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok);
        f = c.folder(QStringLiteral("F"));
        g = c.folder(QStringLiteral("G"), f);
        // L is created at the top level as the locked folder that top[2].locked checks.
        const int l = c.folder(QStringLiteral("L"), 0, false, true);
        // A parent of -1 puts the folder in the wish list.
        const int wish = c.folder(QStringLiteral("Wish folder"), -1);
        box = c.boxSet(QStringLiteral("Box"), f);
        c.purchase(c.dvd(QStringLiteral("Root")), -1, {5.0});
        c.dvd(QStringLiteral("Root 2"));
        c.purchase(c.dvd(QStringLiteral("In F"), f), -1, {6.0});
        // The purchase belongs to the box set itself; the DVD "In box" inside it is never bought.
        c.purchase(-1, box, {20.0});
        c.dvd(QStringLiteral("In box"), box);
        c.purchase(c.dvd(QStringLiteral("In G"), g), -1, {7.0});
        c.purchase(c.dvd(QStringLiteral("Secret"), l), -1, {8.0});
        c.purchase(c.dvd(QStringLiteral("Wanted"), wish), -1, {9.0});
    }
    LendingCollection c;
    int f = 0;
    int g = 0;
    int box = 0;
};

TEST_F(PurchaseScopes, EachScopeListsItsItemsAndNeverTheWishList)
{
    const PurchaseSummary summary = PurchaseSummary::read(c.data, false);
    struct Case {
        PurchaseQuery query;
        QStringList expected;
    };
    const auto q = [](Scope s, int folder, bool sub, bool all) { return PurchaseQuery{s, folder, sub, all}; };
    // Without allItems only bought items appear, so Root 2 and In box drop out. My Collection
    // without subfolders holds only the root DVDs. Folder F, even with subfolders, lists the box
    // set but not the DVD inside it, while My Collection with subfolders lists both. Secret and
    // Wanted appear in none of these lists.
    const Case cases[] = {
        {q(Scope::All, 0, false, true), {"Box", "In F", "In G", "In box", "Root", "Root 2"}},
        {q(Scope::All, 0, false, false), {"Box", "In F", "In G", "Root"}},
        {q(Scope::MyCollection, 0, false, true), {"Root", "Root 2"}},
        {q(Scope::MyCollection, 0, true, true), {"Box", "In F", "In G", "In box", "Root", "Root 2"}},
        {q(Scope::Folder, f, false, true), {"Box", "In F"}},
        {q(Scope::Folder, f, true, true), {"Box", "In F", "In G"}},
        {q(Scope::Folder, f, true, false), {"Box", "In F", "In G"}},
        {q(Scope::Folder, g, false, false), {"In G"}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(titles(summary.rows(k.query)), k.expected)
            << static_cast<int>(k.query.scope) << " " << k.query.includeSubfolders << k.query.allItems;

    // Reading with locked folders shown brings Secret into the list.
    const PurchaseSummary unlocked = PurchaseSummary::read(c.data, true);
    EXPECT_TRUE(titles(unlocked.rows({Scope::All, 0, false, false})).contains(QStringLiteral("Secret")));
}

TEST_F(PurchaseScopes, TheTreeHoldsTheFoldersOfMyCollectionSortedWithoutCase)
{
    // A lower-case name that must sort before F, which it does only if case is ignored.
    c.folder(QStringLiteral("a first"));
    const PurchaseSummary summary = PurchaseSummary::read(c.data, false);
    const std::vector<PurchaseFolder>& top = summary.folders();
    // Three top folders: the wish-list folder is not among them.
    ASSERT_EQ(top.size(), 3U);
    EXPECT_EQ(top[0].name, QStringLiteral("a first"));
    EXPECT_EQ(top[1].name, QStringLiteral("F"));
    EXPECT_EQ(top[2].name, QStringLiteral("L"));
    EXPECT_TRUE(top[2].locked);
    ASSERT_EQ(top[1].children.size(), 1U);   // G; the box set is no folder of the tree
    EXPECT_EQ(top[1].children[0].id, g);
}

TEST_F(PurchaseScopes, ADvdInABoxSetNamesItsBoxSetOnlyInTheListOfEveryPurchase)
{
    const PurchaseSummary summary = PurchaseSummary::read(c.data, false);
    const auto inBox = [](const std::vector<PurchaseListRow>& rows) {
        return *std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.title == QStringLiteral("In box"); });
    };
    // Only the list of every purchase names the box set; My Collection with subfolders leaves
    // boxName empty.
    EXPECT_EQ(inBox(summary.rows({Scope::All, 0, false, true})).boxName, QStringLiteral("Box"));
    EXPECT_EQ(inBox(summary.rows({Scope::MyCollection, 0, true, true})).boxName, QString());
}

// Every cell of a row, and the rows in their order.
QStringList cells(const std::vector<PurchaseListRow>& rows)
{
    QStringList out;
    for (const PurchaseListRow& r : rows) {
        // Every field is joined, and the doubles are written with 17 significant digits so that
        // any difference in value shows in the text.
        QStringList c{QString::number(r.purchaseId), QString::number(r.dvdId), QString::number(r.folderId),
                      QString::number(r.container), QString::number(r.glyphId), r.title, r.boxName,
                      QString::number(r.boxGlyphId), r.orderDate.toString(Qt::ISODate), r.shipDate.toString(Qt::ISODate),
                      r.receiveDate.toString(Qt::ISODate), r.priceText, r.rrpText, r.store, r.type};
        for (const double v : {r.purchaseValue, r.purchaseLocalValue, r.rrpValue, r.rrpLocalValue})
            c << QString::number(v, 'g', 17);
        out << c.join(QLatin1Char('|'));
    }
    return out;
}

// Opening reads only the DVDs with purchases; the others are read when a list of every item first
// asks for them. Whichever list comes first, every list, its summary and the tree are those of a
// summary that read every DVD at once.
TEST_F(PurchaseScopes, TheDvdsWithoutPurchasesReadLaterGiveTheSameListsAsReadAtOnce)
{
    // More DVDs without purchases, between and after the bought ones.
    c.dvd(QStringLiteral("Later"), f, 4.5);
    // Another bought DVD, placed among DVDs without purchases, so lazily read items lie on both
    // sides of bought ones.
    c.purchase(c.dvd(QStringLiteral("Bought last"), g, 3.0), -1, {1.0});
    c.dvd(QStringLiteral("Last"), box);
    std::vector<PurchaseQuery> queries;
    for (const bool all : {false, true}) {
        for (const bool sub : {false, true}) {
            queries.push_back({Scope::All, 0, sub, all});
            queries.push_back({Scope::MyCollection, 0, sub, all});
            // 12345 is a folder id that does not exist, and the lists must still agree for it.
            for (const int folder : {f, g, box, 12345})
                queries.push_back({Scope::Folder, folder, sub, all});
        }
    }
    const auto lines = [&](const PurchaseSummary& summary, const PurchaseQuery& q) {
        const std::vector<PurchaseListRow> rows = summary.rows(q);
        // Each comparison covers the rows, the totals and the summary text with its currency
        // symbol.
        return cells(rows) + PurchaseSummary::summaryLines(PurchaseSummary::totals(rows), summary.currencySymbol(), QLocale::c());
    };
    for (const bool showLocked : {false, true}) {
        // Reading::EveryItem reads every DVD up front, which gives the reference lists.
        const PurchaseSummary eager =
            PurchaseSummary::read(c.data, showLocked, QLocale::c(), PurchaseSummary::Reading::EveryItem);
        EXPECT_TRUE(eager.everyItemRead());
        for (const bool everyItemFirst : {false, true}) {
            SCOPED_TRACE(QStringLiteral("locked shown %1, every item first %2").arg(showLocked).arg(everyItemFirst).toStdString());
            const PurchaseSummary lazy = PurchaseSummary::read(c.data, showLocked, QLocale::c());
            EXPECT_FALSE(lazy.everyItemRead());
            const PurchaseSummary copy = lazy;   // reads the rest on its own
            // The copy's tree is compared before any list is asked for.
            EXPECT_EQ(copy.folders().size(), eager.folders().size());
            std::vector<PurchaseQuery> order = queries;
            // Reversing puts the every-item queries first, since the loop pushed them last.
            if (everyItemFirst)
                std::reverse(order.begin(), order.end());
            for (const PurchaseQuery& q : order) {
                SCOPED_TRACE(QStringLiteral("scope %1 folder %2 sub %3 all %4")
                                 .arg(static_cast<int>(q.scope)).arg(q.folderId).arg(q.includeSubfolders).arg(q.allItems)
                                 .toStdString());
                const QStringList expected = lines(eager, q);
                EXPECT_EQ(lines(lazy, q), expected);
                EXPECT_EQ(lines(copy, q), expected);
            }
            // After the queries, including the every-item ones, the lazy summary reports that it
            // has read every DVD.
            EXPECT_TRUE(lazy.everyItemRead());
        }
    }
    const QStringList every = cells(PurchaseSummary::read(c.data, false).rows({Scope::All, 0, false, true}));
    EXPECT_EQ(every.size(), 9);   // Root, Root 2, In F, In box, In G, Later, Bought last, Last; then Box
}

class PurchaseSummaryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(c.ok); }
    LendingCollection c;
};

TEST_F(PurchaseSummaryTest, TwoPurchasesOfOneDvdAreOneItemButTwoRecords)
{
    const int dvd = c.dvd(QStringLiteral("Twice"));
    // The purchase fields after the item are amount, currency, rate and store.
    const int first = c.purchase(dvd, -1, {3.0, -1, 1.0, QStringLiteral("Shop A")});
    c.purchase(dvd, -1, {4.0, -1, 1.0, QStringLiteral("Shop B")});
    const PurchaseSummary summary = PurchaseSummary::read(c.data, false);
    const std::vector<PurchaseListRow> all = summary.rows({Scope::All, 0, false, true});
    // The every-item list holds the DVD once, with its first purchase in table order, from Shop A.
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0].purchaseId, first);
    EXPECT_EQ(all[0].store, QStringLiteral("Shop A"));
    // The list of purchases shows both purchases as separate rows.
    EXPECT_EQ(summary.rows({Scope::All, 0, false, false}).size(), 2U);
}

TEST_F(PurchaseSummaryTest, ColumnsSortByValueNotByText)
{
    // The sixth purchase field is the order date.
    c.purchase(c.dvd(QStringLiteral("b ten")), -1, {10.0, -1, 1.0, {}, {}, QDate(2024, 2, 1)});
    c.purchase(c.dvd(QStringLiteral("A nine fifty")), -1, {9.5, -1, 1.0, {}, {}, QDate(2023, 12, 31)});
    c.purchase(c.dvd(QStringLiteral("c hundred")), -1, {100.0, -1, 1.0, {}, {}, QDate(2024, 1, 15)});
    std::vector<PurchaseListRow> rows = PurchaseSummary::read(c.data, false).rows({Scope::All, 0, false, false});
    const auto order = [&rows] {
        QStringList out;
        for (const PurchaseListRow& r : rows)
            out << r.title;
        return out;
    };
    // 9.5 sorts before 10 and 100, an order the text "10", "100", "9.5" would not give.
    PurchaseSummary::sort(rows, PurchaseColumn::PricePaid, true);
    EXPECT_EQ(order(), QStringList({"A nine fifty", "b ten", "c hundred"}));
    // Dates sort as dates: 2023-12-31, then 2024-01-15, then 2024-02-01.
    PurchaseSummary::sort(rows, PurchaseColumn::OrderDate, true);
    EXPECT_EQ(order(), QStringList({"A nine fifty", "c hundred", "b ten"}));
    PurchaseSummary::sort(rows, PurchaseColumn::Title, false);
    EXPECT_EQ(order(), QStringList({"c hundred", "b ten", "A nine fifty"}));
    // The purchase value in descending order keeps 100, 10, 9.5.
    PurchaseSummary::sort(rows, PurchaseColumn::PurchaseValue, false);
    EXPECT_EQ(order(), QStringList({"c hundred", "b ten", "A nine fifty"}));
}

TEST_F(PurchaseSummaryTest, TotalsCountAPriceOfZeroAndNeverDivideByARateOfZero)
{
    const int local = c.currency(QStringLiteral("£"), 1.0);
    const int dollars = c.currency(QStringLiteral("US"), 2.0);
    c.useCurrencies(local);
    c.purchase(c.dvd(QStringLiteral("Free"), 0, 12.0, local), -1, {0.0, local});
    // A foreign price is divided by its rate: 10 US at rate 2.0 gives 5.0 local, as
    // purchaseLocalValue shows.
    c.purchase(c.dvd(QStringLiteral("Dollars"), 0, 0.0), -1, {10.0, dollars, 2.0});
    // A rate of 0 leaves the amount unconverted, so 7.0 stays 7.0 local instead of becoming
    // infinite.
    c.purchase(c.dvd(QStringLiteral("Zero rate")), -1, {7.0, dollars, 0.0});
    const PurchaseSummary summary = PurchaseSummary::read(c.data, false, QLocale::c());
    EXPECT_EQ(summary.currencySymbol(), QStringLiteral("£"));
    const std::vector<PurchaseListRow> rows = summary.rows({Scope::All, 0, false, false});
    ASSERT_EQ(rows.size(), 3U);
    // A price of zero shows no price text, but it still counts in the totals.
    EXPECT_EQ(rows[0].priceText, QString());
    EXPECT_EQ(rows[0].rrpText, QStringLiteral("£12.00 £"));
    // A foreign price shows its own amount and symbol, then the local equivalent in brackets.
    EXPECT_EQ(rows[1].priceText, QStringLiteral("US10.00 US (£ 5.00 £)"));
    EXPECT_DOUBLE_EQ(rows[1].purchaseLocalValue, 5.0);
    EXPECT_DOUBLE_EQ(rows[2].purchaseLocalValue, 7.0);
    for (const PurchaseListRow& r : rows)
        EXPECT_FALSE(r.priceText.contains(QStringLiteral("inf")) || r.priceText.contains(QStringLiteral("nan")));

    const std::optional<PurchaseTotals> t = PurchaseSummary::totals(rows);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->records, 3);
    EXPECT_EQ(t->titles, 3);
    EXPECT_EQ(t->boxSets, 0);
    // The sum of local values is 0 + 5 + 7 = 12. Averaged over all 3 records, it gives 4.
    EXPECT_DOUBLE_EQ(t->purchaseSum, 12.0);
    EXPECT_DOUBLE_EQ(t->purchaseAverage, 4.0);   // the free DVD counts in the denominator
    EXPECT_DOUBLE_EQ(t->purchaseMost, 7.0);
    EXPECT_EQ(t->purchaseMostTitle, QStringLiteral("Zero rate"));
    EXPECT_DOUBLE_EQ(t->purchaseLeast, 0.0);
    EXPECT_EQ(t->purchaseLeastTitle, QStringLiteral("Free"));
    EXPECT_DOUBLE_EQ(t->rrpMost, 12.0);
    // The least RRP goes to Dollars, whose DVD was given an RRP of 0.0.
    EXPECT_EQ(t->rrpLeastTitle, QStringLiteral("Dollars"));

    const QStringList lines = PurchaseSummary::summaryLines(t, summary.currencySymbol(), QLocale::c());
    // Each amount sits right-aligned in an 8-character field after the symbol, purchase first,
    // then RRP.
    EXPECT_EQ(lines.value(4), QStringLiteral("Total spent: £   12.00 | £   12.00"));
    // The purchase maximum and the RRP maximum are paired, each followed by its title.
    EXPECT_EQ(lines.value(6), QStringLiteral("Most expensive: £    7.00 (Zero rate) | £   12.00 (Free)"));
    EXPECT_EQ(lines.join('\n').contains(QStringLiteral("inf")), false);
}

TEST_F(PurchaseSummaryTest, NoRowsGiveNoSummaryAndTheSingleCurrencyHasNoSymbol)
{
    c.dvd(QStringLiteral("Unbought"));
    const PurchaseSummary summary = PurchaseSummary::read(c.data, false);
    // With no currencies in use, the symbol is empty.
    EXPECT_EQ(summary.currencySymbol(), QString());
    const std::vector<PurchaseListRow> rows = summary.rows({Scope::All, 0, false, false});
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(PurchaseSummary::totals(rows));
    // Without totals, the summary is a single message line.
    EXPECT_EQ(PurchaseSummary::summaryLines(std::nullopt, {}), QStringList({"No summary data to display"}));
    // Every item: the unbought DVD is a row with no purchase, counted as a title with totals 0.
    const std::optional<PurchaseTotals> t = PurchaseSummary::totals(summary.rows({Scope::All, 0, false, true}));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->records, 0);
    EXPECT_EQ(t->titles, 1);
    EXPECT_DOUBLE_EQ(t->purchaseAverage, 0.0);
}

// Each item's purchases are listed in table order even when other items' purchases lie between
// them, whether the purchases' ids lie close together or (a row naming a far-off DVD) far apart.
TEST_F(PurchaseSummaryTest, AnItemsPurchasesKeepTheirTableOrderAmongOtherItems)
{
    // Each pass builds its own collection, so ids and rows from one pass cannot affect the other.
    for (const bool farApart : {false, true}) {
        SCOPED_TRACE(farApart ? "ids far apart" : "ids close together");
        LendingCollection own;
        ASSERT_TRUE(own.ok);
        const int a = own.dvd(QStringLiteral("A"));
        const int b = own.dvd(QStringLiteral("B"));
        const int box = own.boxSet(QStringLiteral("Box"));
        const int a1 = own.purchase(a, -1, {1.0});
        const int b1 = own.purchase(b, -1, {2.0});
        const int box1 = own.purchase(-1, box, {3.0});
        const int a2 = own.purchase(a, -1, {4.0});
        if (farApart)
            own.purchase(2'000'000'000, -1, {5.0});   // no such DVD: never listed
        const int box2 = own.purchase(-1, box, {6.0});
        const PurchaseSummary summary = PurchaseSummary::read(own.data, false);
        const auto ids = [](const std::vector<PurchaseListRow>& rows) {
            std::vector<int> out;
            for (const PurchaseListRow& r : rows)
                out.push_back(r.purchaseId);
            return out;
        };
        // Rows group by item, A then B then the box set, and each item keeps table order. So a2
        // follows a1 even though b1 and box1 lie between them in the table.
        EXPECT_EQ(ids(summary.rows({Scope::All, 0, false, false})), (std::vector<int>{a1, a2, b1, box1, box2}));
        // The every-item list holds each item once, with its first purchase.
        EXPECT_EQ(ids(summary.rows({Scope::All, 0, false, true})), (std::vector<int>{a1, b1, box1}));
    }
}

// An item's RRP cells are worked out when a list first shows the item; a later list shows the same.
TEST_F(PurchaseSummaryTest, TheRrpCellsAreTheSameWhicheverListShowsTheItemFirst)
{
    // The third argument is the DVD's RRP, here 12.5.
    c.purchase(c.dvd(QStringLiteral("Bought"), 0, 12.5), -1, {3.0});
    c.dvd(QStringLiteral("Unbought"), 0, 7.25);
    const auto rrp = [](const std::vector<PurchaseListRow>& rows) {
        QStringList out;
        for (const PurchaseListRow& r : rows)
            out << r.title + QLatin1Char('=') + r.rrpText + QLatin1Char('/') + QString::number(r.rrpLocalValue);
        return out;
    };
    const PurchaseQuery everyItem{Scope::All, 0, false, true};
    const QStringList fresh = rrp(PurchaseSummary::read(c.data, false).rows(everyItem));
    ASSERT_EQ(fresh.size(), 2);
    // A fresh summary's every-item list is the reference. Its bought row has an RRP text that
    // starts with a dollar sign and a local value of 12.5.
    EXPECT_TRUE(fresh[0].startsWith(QStringLiteral("Bought=$")) && fresh[0].endsWith(QStringLiteral("/12.5")));
    const PurchaseSummary summary = PurchaseSummary::read(c.data, false);
    // The list of purchases is asked for first and its result discarded. The every-item list that
    // follows must then show the RRP cells worked out by that first list.
    summary.rows({Scope::All, 0, false, false});
    EXPECT_EQ(rrp(summary.rows(everyItem)), fresh);
}

} // namespace
} // namespace shelfwise
