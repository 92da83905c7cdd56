/*
 * Tests PurchaseRecords, which adds, edits and removes rows in a collection's purchase table. It
 * also checks through PurchaseSummary that totals stay finite once the table is empty. Each test
 * gets a fresh LendingCollection from the fixture, with PurchaseRecords bound to its data. An item
 * is passed as a DVD id and a folder id, with -1 in the slot that is not used.
 */
#include "purchases/PurchaseRecords.h"
#include "purchases/PurchaseSummary.h"

#include "support/LendingCollection.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using test::LendingCollection;
using Result = PurchaseRecords::Result;

// A purchase with every field filled. The order date is set, and the ship date is unset but still
// carries a date. The notes contain CRLF, and the price and RRP use currency -1 at rate 1.0.
PurchaseDetails bought(double price, double rrp = 0.0)
{
    PurchaseDetails d;
    d.store = QStringLiteral("Shop");
    d.typeLocal = QStringLiteral("Online");
    d.ordered = {QDate(2024, 1, 2), true};
    d.shipped = {QDate(2024, 1, 3), false};
    d.outOfPrint = true;
    d.notes = QStringLiteral("a\r\nb");
    d.price = {price, -1, 1.0};
    d.rrp = {rrp, -1, 1.0};
    return d;
}

class PurchaseRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(c.ok); }
    LendingCollection c;
    // Declared after c, so member initialisation order gives it the collection's data already
    // built.
    PurchaseRecords records{c.data};
};

TEST_F(PurchaseRecordsTest, AddWritesTheRowForTheItemAndItsRrpOnTheItem)
{
    const int dvd = c.dvd(QStringLiteral("A"));
    const int box = c.boxSet(QStringLiteral("B"));
    int dvdPurchase = -1;
    int boxPurchase = -1;
    // The out parameter receives the id of the new purchase row.
    ASSERT_EQ(records.add({dvd, -1}, bought(9.99, 14.5), &dvdPurchase), Result::Done);
    ASSERT_EQ(records.add({-1, box}, bought(30.0, 40.0), &boxPurchase), Result::Done);

    EXPECT_EQ(records.itemOf(dvdPurchase)->dvdId, dvd);
    EXPECT_EQ(records.itemOf(boxPurchase)->folderId, box);
    const std::optional<PurchaseDetails> d = records.details(dvdPurchase);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->store, QStringLiteral("Shop"));
    EXPECT_EQ(d->typeLocal, QStringLiteral("Online"));
    EXPECT_TRUE(d->ordered.set);
    EXPECT_EQ(d->ordered.date, QDate(2024, 1, 2));
    EXPECT_FALSE(d->shipped.set);
    EXPECT_EQ(d->shipped.date, QDate(2024, 1, 3));   // written all the same
    EXPECT_TRUE(d->outOfPrint);
    EXPECT_EQ(d->notes, QStringLiteral("a\r\nb"));
    EXPECT_EQ(records.notes(dvdPurchase), d->notes);   // what the manager shows for the selected row
    // An id with no row gives empty notes.
    EXPECT_EQ(records.notes(boxPurchase + 1000), QString());
    EXPECT_DOUBLE_EQ(d->price.amount, 9.99);
    EXPECT_DOUBLE_EQ(d->rrp.amount, 14.5);
    // The RRP is stored for a box-set purchase as well as for a DVD purchase.
    EXPECT_DOUBLE_EQ(records.details(boxPurchase)->rrp.amount, 40.0);
}

TEST_F(PurchaseRecordsTest, ItemsOfTheWishListAndMissingItemsGetNoPurchase)
{
    const int wishFolder = c.folder(QStringLiteral("W"), -1);
    // A DVD or box set that sits under folder -1 or inside a wish-list folder is NotInCollection,
    // even a DVD one box set deeper. An unknown DVD id, a plain folder that is no box set, or no
    // item at all gives NoSuchItem.
    const struct {
        PurchaseItem item;
        Result expected;
    } cases[] = {
        {{c.dvd(QStringLiteral("Wished"), -1), -1}, Result::NotInCollection},
        {{c.dvd(QStringLiteral("Deep"), c.boxSet(QStringLiteral("WB"), wishFolder)), -1}, Result::NotInCollection},
        {{-1, c.boxSet(QStringLiteral("WB2"), -1)}, Result::NotInCollection},
        {{999, -1}, Result::NoSuchItem},
        {{-1, c.folder(QStringLiteral("Plain"))}, Result::NoSuchItem},
        {{-1, -1}, Result::NoSuchItem},
    };
    for (const auto& k : cases)
        EXPECT_EQ(records.add(k.item, bought(1.0)), k.expected) << k.item.dvdId << " " << k.item.folderId;
    // The refused adds write nothing to the table.
    EXPECT_EQ(c.data.ttPurchase.recordCount(), 0);
}

TEST_F(PurchaseRecordsTest, ARateOfZeroIsRefusedOnlyWithMultipleCurrencies)
{
    const int dvd = c.dvd(QStringLiteral("A"));
    PurchaseDetails zeroPrice = bought(5.0);
    zeroPrice.price.rate = 0.0;
    PurchaseDetails zeroBoth = zeroPrice;
    zeroBoth.rrp.rate = 0.0;
    EXPECT_EQ(records.add({dvd, -1}, zeroBoth), Result::Done);   // single currency: rates are not used
    c.useCurrencies(c.currency(QStringLiteral("£"), 1.0));
    // With currencies in use, a zero RRP rate is reported ahead of a zero purchase rate when both
    // are zero.
    EXPECT_EQ(records.add({dvd, -1}, zeroBoth), Result::ZeroRrpRate);
    EXPECT_EQ(records.add({dvd, -1}, zeroPrice), Result::ZeroPurchaseRate);
    // Only the first add, made with a single currency, was written.
    EXPECT_EQ(c.data.ttPurchase.recordCount(), 1);
}

TEST_F(PurchaseRecordsTest, EditAndRemoveFindTheRowByItsId)
{
    const int dvd = c.dvd(QStringLiteral("A"));
    int id = -1;
    ASSERT_EQ(records.add({dvd, -1}, bought(5.0), &id), Result::Done);
    PurchaseDetails changed = bought(6.0, 8.0);
    changed.store.clear();
    changed.storeLocal = QStringLiteral("Market & Co");
    // An id one past the only purchase matches no row.
    EXPECT_EQ(records.edit(id + 1, changed), Result::NoSuchPurchase);
    ASSERT_EQ(records.edit(id, changed), Result::Done);
    // Edit writes the cleared store as it is instead of keeping the old value.
    EXPECT_EQ(records.details(id)->store, QString());
    EXPECT_EQ(records.details(id)->storeLocal, QStringLiteral("Market & Co"));
    EXPECT_DOUBLE_EQ(records.details(id)->rrp.amount, 8.0);

    ASSERT_EQ(records.remove(id), Result::Done);
    // A second remove of the same id finds nothing.
    EXPECT_EQ(records.remove(id), Result::NoSuchPurchase);
    // Removing the last purchase leaves totals of zero, not of "inf".
    const std::vector<PurchaseListRow> rows =
        PurchaseSummary::read(c.data, false).rows({PurchaseQuery::Scope::All, 0, false, true});
    // The every-item list still holds the unbought DVD, so totals exist, with zero records.
    const std::optional<PurchaseTotals> t = PurchaseSummary::totals(rows);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->records, 0);
    EXPECT_DOUBLE_EQ(t->purchaseSum, 0.0);
    EXPECT_DOUBLE_EQ(t->purchaseAverage, 0.0);
}

} // namespace
} // namespace shelfwise
