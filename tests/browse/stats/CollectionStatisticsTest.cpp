#include "browse/stats/CollectionStatistics.h"

#include "browse/stats/StatsCollection.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace shelfwise {

void PrintTo(const StatisticEntry& e, std::ostream* os)
{
    *os << "{" << e.label.toStdString() << ", " << e.count << ", " << e.amount << "}";
}

namespace {

using test::StatsCollection;
using test::TestBuy;
using test::TestDvd;

using Entries = std::vector<StatisticEntry>;

Entries counts(std::initializer_list<std::pair<const char*, int>> list)
{
    Entries out;
    for (const auto& [label, count] : list)
        out.push_back({QString::fromUtf8(label), count, 0.0});
    return out;
}

// My Collection: "Alien", "Blade Runner" (two discs), "Empty" (nothing filled in), "Odd" (odd
// texts) and, in folder F, "Heat"; the box set "Trilogy"; the locked folder L with "Secret"; the
// wish list with "Wanted". Local currency euro, dollars at 2 per euro.
class CollectionStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok);
        int dollars = 0;
        c.euroAndDollars(&dollars);
        const int f = c.folder(QStringLiteral("F"));
        const int locked = c.folder(QStringLiteral("L"), 0, false, true);
        const int wish = c.folder(QStringLiteral("Wish folder"), -1);
        const int box = c.folder(QStringLiteral("Trilogy"), 0, true, false, 40.0);
        setRrpCurrency(box, dollars, 2.0);

        const int alien = c.addDvd({"Alien", 0, "Horror|Science Fiction", "Cult", "R", "", "1979-05-25", 20.0});
        const int alienDisc = c.disc(alien, QStringLiteral("PAL"), QStringLiteral("1980"));
        c.person(alienDisc, QStringLiteral("Sigourney Weaver"));
        c.person(alienDisc, QStringLiteral("Ridley Scott"), true, QStringLiteral("Director"));

        // Genres repeated with other case and blanks; the rating only in the item's own field; no
        // release date, so the first disc with a year gives it.
        const int blade = c.addDvd({"Blade Runner", 0, "Science Fiction| science fiction ", "", "", "R", ""});
        const int bladeOne = c.disc(blade, QStringLiteral("PAL"));
        const int bladeTwo = c.disc(blade, QStringLiteral("NTSC"), QStringLiteral("1982"));
        c.person(bladeOne, QStringLiteral("Harrison Ford"));
        c.person(bladeTwo, QStringLiteral(" Harrison Ford"));   // the same person on the second disc
        c.person(bladeOne, QStringLiteral("Sean Young"));
        c.person(bladeOne, QStringLiteral("Ridley Scott"), true, QStringLiteral(" director "));
        c.person(bladeOne, QStringLiteral("Michael Deeley"), true, QStringLiteral("Producer"));
        c.person(bladeOne, QStringLiteral(""));

        const int empty = c.addDvd({"Empty"});

        const int odd = c.addDvd({"Odd", 0, "|Drama|", "", "", "", "June 12th, 99"});
        const int oddDisc = c.disc(odd, QString(), QStringLiteral("circa 2001"));
        c.person(oddDisc, QStringLiteral("sigourney weaver"));

        const int heat = c.addDvd({"Heat", f, "Crime", "", "R", "", "1995"});
        const int heatDisc = c.disc(heat, QStringLiteral("NTSC"));
        c.person(heatDisc, QStringLiteral("Al Pacino"));
        c.person(heatDisc, QStringLiteral("Robert De Niro"));
        c.person(heatDisc, QStringLiteral("Michael Mann"), true, QStringLiteral("Director"));

        const int secret = c.addDvd({"Secret", locked, "Horror", "", "PG", "", "2010", 99.0});
        c.person(c.disc(secret, QStringLiteral("PAL")), QStringLiteral("Harrison Ford"));
        const int wanted = c.addDvd({"Wanted", wish, "Horror", "", "PG", "", "2015", 50.0});
        c.person(c.disc(wanted, QStringLiteral("PAL")), QStringLiteral("Harrison Ford"));

        c.buy(alien, -1, {10.0, -1, 1.0, QDate(2020, 3, 1)});
        c.buy(blade, -1, {9.0, dollars, 2.0, QDate(2020, 11, 11)});
        c.buy(heat, -1, {7.0, -1, 1.0, {}, true, QDate(2021, 1, 5)});
        // The order date is there but not set: the ship date counts.
        c.buy(-1, box, {30.0, dollars, 2.0, QDate(2019, 1, 1), false, {}, QDate(2022, 2, 2)});
        c.buy(empty, -1, {2.675});
        c.buy(secret, -1, {100.0, -1, 1.0, QDate(2020, 1, 1)});
        c.buy(wanted, -1, {50.0, -1, 1.0, QDate(2020, 1, 1)});
    }

    void setRrpCurrency(int box, int currency, double rate)
    {
        tome::Table& t = c.data.ttFolder;
        ASSERT_TRUE(t.locate(FolderRow::kFolderId, tome::Value::integer(box)));
        FolderRow row(t);
        t.edit();
        row.setRrpCurrency(currency);
        row.setRrpRate(rate);
        t.post();
    }

    StatsCollection c;
};

TEST_F(CollectionStatisticsTest, CountsEachStatisticOverMyCollectionOnly)
{
    const CollectionStatistics s = CollectionStatistics::read(c.data);
    EXPECT_EQ(s.dvdCount(), 5);
    EXPECT_EQ(s.boxSetCount(), 1);

    struct Case {
        const char* name;
        const Entries& actual;
        Entries expected;
    };
    const Case cases[] = {
        // A DVD with several genres counts in each; repeats within one DVD count once.
        {"genre", s.byGenre(),
         counts({{"Science Fiction", 2}, {"Crime", 1}, {"Cult", 1}, {"Drama", 1}, {"Horror", 1}, {"(none)", 1}})},
        // Release year, else the first disc's year; "June 12th, 99" holds no year.
        {"year", s.byYear(), counts({{"1979", 1}, {"1982", 1}, {"1995", 1}, {"2001", 1}, {"(none)", 1}})},
        {"rating", s.byRating(), counts({{"R", 3}, {"(none)", 2}})},
        // Each format once per DVD; no disc or a blank format is "(none)".
        {"format", s.byFormat(), counts({{"NTSC", 2}, {"PAL", 2}, {"(none)", 2}})},
        // A person once per DVD, names matched ignoring case and blanks; the wish list never counts.
        {"cast", s.topCast(),
         counts({{"Sigourney Weaver", 2}, {"Al Pacino", 1}, {"Harrison Ford", 1}, {"Robert De Niro", 1},
                 {"Sean Young", 1}})},
        // Crew counts only as director; the producer is left out.
        {"directors", s.topDirectors(), counts({{"Ridley Scott", 2}, {"Michael Mann", 1}})},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.actual, k.expected) << k.name;
}

TEST_F(CollectionStatisticsTest, ItemsOfLockedFoldersCountOnlyWhenShown)
{
    StatisticsOptions options;
    options.showLocked = true;
    const CollectionStatistics s = CollectionStatistics::read(c.data, options);
    EXPECT_EQ(s.dvdCount(), 6);
    // Equal counts go by label.
    EXPECT_EQ(s.byGenre(),
              counts({{"Horror", 2}, {"Science Fiction", 2}, {"Crime", 1}, {"Cult", 1}, {"Drama", 1}, {"(none)", 1}}));
    EXPECT_EQ(s.byRating(), counts({{"R", 3}, {"PG", 1}, {"(none)", 2}}));
    EXPECT_EQ(s.purchaseCount(), 6);
    EXPECT_DOUBLE_EQ(s.valuePaid(), 139.18);
    EXPECT_EQ(s.topCast().at(0), (StatisticEntry{QStringLiteral("Harrison Ford"), 2, 0.0}));
}

TEST_F(CollectionStatisticsTest, MoneyPerPurchaseYearIsInTheLocalCurrency)
{
    const CollectionStatistics s = CollectionStatistics::read(c.data);
    // 9 dollars at 2 per euro are 4.50; 30 dollars 15.00; 2.675 rounds half to even on cents.
    const Entries expected = {{QStringLiteral("2020"), 2, 14.50},
                              {QStringLiteral("2021"), 1, 7.00},
                              {QStringLiteral("2022"), 1, 15.00},
                              {QStringLiteral("(no date)"), 1, 2.68}};
    EXPECT_EQ(s.purchasesByYear(), expected);
    EXPECT_EQ(s.purchaseCount(), 5);
    EXPECT_DOUBLE_EQ(s.valuePaid(), 39.18);
    EXPECT_DOUBLE_EQ(s.valueRrp(), 40.00);   // Alien 20 euro, the box set 40 dollars
    EXPECT_EQ(s.moneyText(39.18, QLocale::c()), QStringLiteral("€39.18 EUR"));
    EXPECT_EQ(s.moneyText(1234.5, QLocale(QLocale::German)), QStringLiteral("€1234,50 EUR"));

    // The value grows year by year; the purchase without a date counts only in the totals.
    const StatisticSeries value = s.series(StatisticKind::Value, QLocale::c());
    ASSERT_EQ(value.entries.size(), 3U);
    EXPECT_DOUBLE_EQ(value.entries[0].amount, 14.50);
    EXPECT_DOUBLE_EQ(value.entries[1].amount, 21.50);
    EXPECT_DOUBLE_EQ(value.entries[2].amount, 36.50);
    EXPECT_EQ(value.note, QStringLiteral("Price paid: €39.18 EUR · Retail price (RRP): €40.00 EUR · Purchases: 5"));
    EXPECT_TRUE(value.money);
}

// The money spent on a purchase is its price and its freight, both in the purchase's currency at the
// rate stored with it (here 4 per euro, not the list's 2), each rounded to cents as it is shown.
TEST(CollectionStatistics, MoneySpentCountsTheFreight)
{
    struct Case {
        const char* name;
        double price;
        bool dollars;
        double freight;
        double spent;
    };
    const Case cases[] = {
        {"no freight", 10.0, false, 0.0, 10.0},
        {"a price and its freight", 10.0, false, 3.5, 13.5},
        {"freight alone", 0.0, false, 4.99, 4.99},
        {"a foreign price and freight at the purchase's rate", 8.0, true, 4.0, 3.0},
        {"each amount rounded to cents on its own", 0.125, false, 0.125, 0.24},
        {"a freight that is no number counts nothing", 10.0, false, std::numeric_limits<double>::quiet_NaN(), 10.0},
    };
    for (const Case& k : cases) {
        StatsCollection c;
        ASSERT_TRUE(c.ok);
        int dollars = 0;
        c.euroAndDollars(&dollars);
        const int dvd = c.addDvd({"One"});
        TestBuy buy{k.price, k.dollars ? dollars : -1, k.dollars ? 4.0 : 1.0, QDate(2019, 4, 1)};
        buy.freight = k.freight;
        c.buy(dvd, -1, buy);
        const CollectionStatistics s = CollectionStatistics::read(c.data);
        EXPECT_EQ(s.purchasesByYear(), (Entries{{QStringLiteral("2019"), 1, k.spent}})) << k.name;
        EXPECT_DOUBLE_EQ(s.valuePaid(), k.spent) << k.name;
        const StatisticSeries value = s.series(StatisticKind::Value, QLocale::c());
        ASSERT_EQ(value.entries.size(), 1U) << k.name;
        EXPECT_DOUBLE_EQ(value.entries.front().amount, k.spent) << k.name;
    }
}

TEST_F(CollectionStatisticsTest, SharedCursorsStayWhereTheyWere)
{
    tome::Table& dvds = c.data.ttDVD;
    dvds.setFilter("FOLDER_ID=0");
    dvds.setFiltered(true);
    dvds.last();
    const int before = dvds.recordCount();
    const int current = DvdRow(dvds).dvdId();
    CollectionStatistics::read(c.data);
    EXPECT_TRUE(dvds.filtered());
    EXPECT_EQ(dvds.recordCount(), before);
    EXPECT_EQ(DvdRow(dvds).dvdId(), current);
    EXPECT_EQ(CollectionStatistics::read(c.data).dvdCount(), 5);   // the filter hides nothing from it
}

TEST(CollectionStatistics, WithOneCurrencyPricesAreTakenAsTheyAreAndShownInDollars)
{
    StatsCollection c;
    ASSERT_TRUE(c.ok);
    const int dvd = c.addDvd({"One"});
    c.buy(dvd, -1, {9.0, 5, 2.0, QDate(2018, 6, 1)});
    const CollectionStatistics s = CollectionStatistics::read(c.data);
    EXPECT_EQ(s.purchasesByYear(), (Entries{{QStringLiteral("2018"), 1, 9.0}}));
    EXPECT_EQ(s.moneyText(9.0, QLocale::c()), QStringLiteral("$9.00"));
}

TEST(CollectionStatistics, AnEmptyCollectionHasEmptySeriesAndTheTopIsCut)
{
    StatsCollection c;
    ASSERT_TRUE(c.ok);
    const CollectionStatistics none = CollectionStatistics::read(c.data);
    for (const StatisticSeries& s : none.allSeries())
        EXPECT_TRUE(s.entries.empty()) << s.title.toStdString();

    for (int i = 0; i < 5; ++i) {
        const int dvd = c.addDvd({QStringLiteral("Film %1").arg(i)});
        const int disc = c.disc(dvd, QStringLiteral("PAL"));
        for (int p = 0; p <= i; ++p)
            c.person(disc, QStringLiteral("Actor %1").arg(p));
    }
    StatisticsOptions options;
    options.topCount = 3;
    const CollectionStatistics s = CollectionStatistics::read(c.data, options);
    EXPECT_EQ(s.topCast(), counts({{"Actor 0", 5}, {"Actor 1", 4}, {"Actor 2", 3}}));
    EXPECT_EQ(s.series(StatisticKind::Cast).shape, ChartShape::HorizontalBars);
}

} // namespace
} // namespace shelfwise
