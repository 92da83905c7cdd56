/*
 * Builds reports from small ReportTestCollection setups through ReportBuilder and checks the
 * records cell by cell, using the ReportColumns indices. The tests cover which DVDs each include
 * scope takes, going by where a DVD's top folder hangs, as well as sort order, and the formatted
 * title, region, disc, loan and price cells. They also check currency conversion with a zero rate,
 * and that building or cancelling leaves the shared table cursors' filters and positions as they
 * were.
 */
#include "ReportTestCollection.h"

#include "reports/ReportData.h"

#include <gtest/gtest.h>

namespace shelfwise::test {
namespace {

using namespace ReportColumns;

// Collects column `col` of every record in report order. at() requires each record to have that
// cell.
QStringList column(const ReportData& report, int col)
{
    QStringList values;
    for (const ReportRecord& r : report.records)
        values << r.cells.at(col);
    return values;
}

// A folder chain that starts at -1 counts as wishlist, and one that starts at 0 counts as
// collection, nested or box folders included.
TEST(ReportBuilder, CollectionReportsTakeDvdsByWhereTheirTopFolderHangs)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    const int wishTop = c.addFolder(QStringLiteral("Wanted"), -1, 1);
    const int wishInner = c.addFolder(QStringLiteral("Soon"), wishTop, 2);
    const int colTop = c.addFolder(QStringLiteral("Shelf"), 0, 1);
    const int colBox = c.addFolder(QStringLiteral("Box"), colTop, 2, true);
    c.addDvd({.title = QStringLiteral("Top")});
    c.addDvd({.title = QStringLiteral("Wish root"), .folderId = -1});
    c.addDvd({.title = QStringLiteral("Wish nested"), .folderId = wishInner});
    c.addDvd({.title = QStringLiteral("In box"), .folderId = colBox});
    // Whatever row the shared folder cursor is on, the top of My Collection is a collection item.
    c.data.ttFolder.first();

    // Collection takes "Top" and "In box". Wishlist takes the DVD at -1 and the one two levels
    // down under "Wanted".
    EXPECT_EQ(column(c.build(ReportKind::Titles, ReportInclude::Collection), TitlesTitle),
              (QStringList{QStringLiteral("In box"), QStringLiteral("Top")}));
    EXPECT_EQ(column(c.build(ReportKind::Titles, ReportInclude::Wishlist), TitlesTitle),
              (QStringList{QStringLiteral("Wish nested"), QStringLiteral("Wish root")}));
    const ReportData both = c.build(ReportKind::Titles, ReportInclude::Both);
    // Both takes all four DVDs, and the count line says 4.
    EXPECT_EQ(both.records.size(), 4u);
    EXPECT_EQ(both.countLine, QStringLiteral("Total DVDs: 4"));
}

// The one DVD is owned, so a wishlist report has no records but still prints a count line of 0.
TEST(ReportBuilder, AnEmptyWishlistGivesNoRecordsAndACountOfZero)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    c.addDvd({.title = QStringLiteral("Owned")});
    const ReportData report = c.build(ReportKind::Mini, ReportInclude::Wishlist);
    EXPECT_TRUE(report.records.empty());
    EXPECT_EQ(report.countLine, QStringLiteral("Total DVDs: 0"));
}

TEST(ReportBuilder, RecordsSortBySortKeyWithLettersFoldedAndTitlesCarryTheirEdition)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    // The sort name "zebra" puts "The Zebra" last. "alpha" sorts before "Beta" because letters are
    // folded.
    c.addDvd({.title = QStringLiteral("The Zebra"), .sortName = QStringLiteral("zebra")});
    c.addDvd({.title = QStringLiteral("alpha"), .edition = QStringLiteral("Director's Cut")});
    c.addDvd({.title = QStringLiteral("Beta"), .region = QStringLiteral("1|2|4"),
              .discFormats = {QStringLiteral("PAL"), QStringLiteral("NTSC")}});
    const ReportData titles = c.build(ReportKind::Titles);
    EXPECT_EQ(column(titles, TitlesTitle), (QStringList{QStringLiteral("alpha (Director's Cut)"),
                                                        QStringLiteral("Beta"), QStringLiteral("The Zebra")}));
    // Region "1|2|4" is written as "1, 2 & 4". Two disc formats give a disc count of 2.
    EXPECT_EQ(titles.records.at(1).cells.at(TitlesRegion), QStringLiteral("1, 2 & 4"));
    EXPECT_EQ(titles.records.at(1).cells.at(TitlesDiscs), QStringLiteral("2"));

    const ReportData mini = c.build(ReportKind::Mini);
    EXPECT_EQ(mini.records.at(1).cells.at(MiniDiscs), QStringLiteral("2 discs"));
    // Record 0 is "alpha", which was given no formats and shows the singular "1 disc".
    EXPECT_EQ(mini.records.at(0).cells.at(MiniDiscs), QStringLiteral("1 disc"));
    // Formats keep the order in which they were added, so "PAL, NTSC", not sorted.
    EXPECT_EQ(mini.records.at(1).cells.at(MiniFormat), QStringLiteral("Format: PAL, NTSC"));

    const ReportData full = c.build(ReportKind::Detailed);
    ASSERT_EQ(full.records.at(1).discs.size(), 2u);
    // The detailed report has one disc row per disc, and the second row is NTSC.
    EXPECT_EQ(full.records.at(1).discs.at(1).at(DiscFormat), QStringLiteral("NTSC"));
}

TEST(ReportBuilder, LoansOfBoxSetsAreNotListed)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    const int box = c.addFolder(QStringLiteral("Box"), 0, 1, true);
    const int dvd = c.addDvd({.title = QStringLiteral("Lent"), .edition = QStringLiteral("SE")});
    // The DVD loan appears with its edition. The loan made against the box folder is left out.
    c.addLoan(dvd, -1, QStringLiteral("Ann & Bob"));
    c.addLoan(-1, box, QStringLiteral("Carl"));
    const ReportData report = c.build(ReportKind::Loans);
    ASSERT_EQ(report.records.size(), 1u);
    EXPECT_EQ(report.records.at(0).cells.at(LoanTitle), QStringLiteral("Lent (SE)"));
    EXPECT_EQ(report.records.at(0).cells.at(LoanTo), QStringLiteral("Loaned to: Ann & Bob"));
    // With no loan date, the label is kept with nothing after it.
    EXPECT_EQ(report.records.at(0).cells.at(LoanDate), QStringLiteral("Loan date: "));
}

TEST(ReportBuilder, PurchaseListsNameBoxSetDvdsTakeTheFirstPurchaseAndHideLockedFolders)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    const int box = c.addFolder(QStringLiteral("Trilogy"), 0, 1, true);
    const int locked = c.addFolder(QStringLiteral("Private"), 0, 1, false, true);
    c.addFolder(QStringLiteral("Wished box"), -1, 1, true);
    const int inBox = c.addDvd({.title = QStringLiteral("Part One"), .sortName = QStringLiteral("a"), .folderId = box});
    const int twice = c.addDvd({.title = QStringLiteral("Twice"), .sortName = QStringLiteral("b")});
    c.addDvd({.title = QStringLiteral("Hidden"), .folderId = locked});
    c.addDvd({.title = QStringLiteral("Wished"), .folderId = -1});
    c.addPurchase(inBox, -1, QStringLiteral("Shop"), price(10));
    c.addPurchase(twice, -1, QStringLiteral("First"), price(2.5));
    c.addPurchase(twice, -1, QStringLiteral("Second"), price(100));
    c.addPurchase(-1, box, QStringLiteral("Box shop"), price(30));

    const ReportData report = c.build(ReportKind::Value);
    // A DVD in a box set is named with the box name in front. The box's own purchase is a record
    // titled "Trilogy".
    EXPECT_EQ(column(report, PurchaseTitle),
              (QStringList{QStringLiteral("Trilogy Part One"), QStringLiteral("Twice"), QStringLiteral("Trilogy")}));
    // "Twice" has two purchases, and only the first ("First", 2.50) is used.
    EXPECT_EQ(report.records.at(1).cells.at(PurchaseStore), QStringLiteral("First"));
    EXPECT_EQ(report.records.at(1).cells.at(PurchasePrice), QStringLiteral("$ 2.50"));
    // The total is 10 + 2.50 + 30 = 42.50. The DVD in the locked folder is not listed.
    EXPECT_EQ(report.totalPrice, QStringLiteral("$42.50 "));

    // The third argument makes the locked "Hidden" DVD appear. It has no purchase, so the total
    // stays 42.50.
    const ReportData unlocked = c.build(ReportKind::Value, ReportInclude::Both, true);
    EXPECT_TRUE(column(unlocked, PurchaseTitle).contains(QStringLiteral("Hidden")));
    // Without a purchase row the cells stay empty and the values count 0.
    EXPECT_EQ(unlocked.records.size(), 4u);
    EXPECT_EQ(unlocked.totalPrice, QStringLiteral("$42.50 "));
}

TEST(ReportBuilder, ForeignPricesShowTheLocalEquivalentAndARateOfZeroNeverDivides)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    // The Pound is the local currency (index 0), and the Euro has a rate of 2.
    const std::vector<int> ids = c.useCurrencies(
        {{.name = QStringLiteral("Pound"), .notation = QStringLiteral("GBP"), .symbol = QStringLiteral("£")},
         {.name = QStringLiteral("Euro"), .notation = QStringLiteral("EUR"), .symbol = QStringLiteral("€"), .rate = 2}},
        0);
    const int euro = ids.at(1);
    const int a = c.addDvd({.title = QStringLiteral("A"), .rrp = price(8, euro, 2)});
    const int b = c.addDvd({.title = QStringLiteral("B")});
    c.addPurchase(a, -1, QStringLiteral("Shop"), price(10, euro, 2));
    c.addPurchase(b, -1, QStringLiteral("Shop"), price(7, euro, 0));

    const ReportData report = c.build(ReportKind::ValueAndRrp);
    ASSERT_EQ(report.records.size(), 2u);
    // 10 EUR at rate 2 shows £5.00 as the local equivalent, and the 8 EUR RRP shows £4.00.
    EXPECT_EQ(report.records.at(0).cells.at(PurchasePrice), QStringLiteral("€10.00 EUR\r\n£ 5.00 GBP"));
    EXPECT_EQ(report.records.at(0).cells.at(PurchaseRrp), QStringLiteral("€ 8.00 EUR\r\n£ 4.00 GBP"));
    const QString zeroRate = report.records.at(1).cells.at(PurchasePrice);
    EXPECT_FALSE(zeroRate.contains(QStringLiteral("inf")) || zeroRate.contains(QStringLiteral("nan"))) << zeroRate.toStdString();
    // At rate 0 the value is not divided: 7 EUR counts as 7.0, so no inf or nan appears in the
    // cell.
    EXPECT_DOUBLE_EQ(report.records.at(1).purchaseValue, 7.0);
    // The price total is 5 + 7 = 12. Only "A" has an RRP, so the RRP total is 4.
    EXPECT_EQ(report.totalPrice, QStringLiteral("£12.00 GBP"));
    EXPECT_EQ(report.totalRrp, QStringLiteral("£ 4.00 GBP"));
}

TEST(ReportBuilder, TheSharedCursorsKeepTheirFiltersAndPositionsAlsoOnCancel)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    int second = 0;
    for (int i = 0; i < 5; ++i) {
        // Each DVD has two discs, so filtering ttDisc to one DVD leaves exactly 2 rows.
        const int id = c.addDvd({.title = QStringLiteral("DVD %1").arg(i), .discFormats = {QStringLiteral("PAL"), QStringLiteral("NTSC")}});
        if (i == 1)
            second = id;
    }
    // ttDisc is filtered to the second DVD and left on its last row (recNo 2). ttDVD is moved to
    // its third row. The check lambda expects exactly this state after every build.
    c.data.ttDisc.setFilter(QStringLiteral("DVD_ID=%1").arg(second).toStdString());
    c.data.ttDisc.setFiltered(true);
    c.data.ttDisc.last();
    c.data.ttDVD.first();
    c.data.ttDVD.next();
    c.data.ttDVD.next();
    const auto check = [&](const char* when) {
        EXPECT_TRUE(c.data.ttDisc.filtered()) << when;
        EXPECT_EQ(c.data.ttDisc.filter(), QStringLiteral("DVD_ID=%1").arg(second).toStdString()) << when;
        EXPECT_EQ(c.data.ttDisc.recordCount(), 2) << when;
        EXPECT_EQ(c.data.ttDisc.recNo(), 2) << when;
        EXPECT_EQ(c.data.ttDVD.recNo(), 3) << when;
    };
    for (const ReportKind kind : {ReportKind::Detailed, ReportKind::Mini, ReportKind::Value, ReportKind::Loans}) {
        ReportRequest request;
        request.kind = kind;
        ASSERT_TRUE(ReportBuilder(c.data).build(request).has_value());
        check("after building");
        int calls = 0;
        // The progress callback returns true, true, then false, so each build is cancelled on its
        // third call and returns an empty optional. `calls` starts at 0 again for each report
        // kind.
        EXPECT_FALSE(ReportBuilder(c.data).build(request, [&](int, int) { return ++calls < 3; }).has_value());
        check("after a cancel");
    }
}

} // namespace
} // namespace shelfwise::test
