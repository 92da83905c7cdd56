/*
 * Exercises the loan service against a small test collection: lending DVDs and box sets, refusing
 * what cannot be lent, returning, editing a loan's details, and listing loans with their titles
 * and overdue state. The fixture builds the collection first and then the service over its data,
 * so the order in which the two members are declared matters. Loan rows are checked directly in
 * the loan table as well as through the service. Several tests add rows with the collection
 * helpers to set up cases the service itself would never write.
 */
#include "loans/LoanService.h"

#include "support/LendingCollection.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using test::LendingCollection;
using Result = LoanService::Result;

// Every loan made with this helper starts on the same day, has two-line notes joined by CR LF, and
// has a due date only when one is passed.
LoanDetails lentTo(const QString& name, QDate due = {})
{
    return {QDate(2024, 3, 1), name, QStringLiteral("line 1\r\nline 2"), due};
}

class LoanServiceTest : public ::testing::Test {
protected:
    // Stops each test at once if the test collection could not be built.
    void SetUp() override { ASSERT_TRUE(c.ok); }
    LendingCollection c;
    // Declared after c, so it is constructed after c and sees a ready database.
    LoanService loans{c.data};
};

TEST_F(LoanServiceTest, CheckOutWritesOneRowForTheItemAndRefusesASecond)
{
    const int dvd = c.dvd(QStringLiteral("Alien"));
    const int box = c.boxSet(QStringLiteral("Trilogy"));
    int dvdLoan = -1;
    ASSERT_EQ(loans.checkOut(LoanItem::dvd(dvd), lentTo(QStringLiteral("Ann")), &dvdLoan), Result::Done);
    ASSERT_EQ(loans.checkOut(LoanItem::boxSet(box), lentTo(QStringLiteral("Bob"))), Result::Done);
    // The DVD is already lent to Ann, so a second loan of it is refused and adds no row, leaving
    // two.
    EXPECT_EQ(loans.checkOut(LoanItem::dvd(dvd), lentTo(QStringLiteral("Cid"))), Result::AlreadyOnLoan);

    ASSERT_EQ(c.data.ttLoan.recordCount(), 2);
    tome::Table& t = c.data.ttLoan;
    ASSERT_TRUE(t.locate(LoanRow::kLoanId, tome::Value::integer(dvdLoan)));
    // The row reads whatever record the table cursor is on, so after the second locate below the
    // same object shows the box set's loan.
    const LoanRow row(t);
    EXPECT_EQ(row.dvdId(), dvd);
    // A DVD loan leaves the box set field at -1, and a box set loan does the same with the DVD
    // field.
    EXPECT_EQ(row.folderId(), -1);
    EXPECT_EQ(row.loanName(), QStringLiteral("Ann"));
    EXPECT_EQ(row.loanNotes(), QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(LoanService::dateOfDay(row.loanDate()), QDate(2024, 3, 1));
    // No due date was given, so the due flag stays off.
    EXPECT_FALSE(row.loanDateDueSelect());
    ASSERT_TRUE(t.locate(LoanRow::kFolderId, tome::Value::integer(box)));
    EXPECT_EQ(row.dvdId(), -1);
    EXPECT_EQ(loans.loanOf(LoanItem::dvd(dvd)), dvdLoan);
    ASSERT_TRUE(loans.loanOf(LoanItem::boxSet(box)));
    // loanOf returns an optional id, and the two loans get distinct ids.
    EXPECT_NE(*loans.loanOf(LoanItem::boxSet(box)), dvdLoan);
}

struct Refusal {
    const char* name;
    QString borrower;
    int where;   // 0 collection, 1 wish list, 2 folder of the wish list, 3 missing item, 4 a plain folder
    bool box;
    Result expected;
};

class LoanRefusalTest : public LoanServiceTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoanRefusalTest, OnlyNamedItemsOfMyCollectionAreLent)
{
    const Refusal& p = GetParam();
    // A folder made with parent -1, the same parent that puts items into the wish list in case 1.
    const int wishFolder = c.folder(QStringLiteral("Wanted"), -1);
    LoanItem item;
    switch (p.where) {
    case 0: item = p.box ? LoanItem::boxSet(c.boxSet(QStringLiteral("B"))) : LoanItem::dvd(c.dvd(QStringLiteral("D"))); break;
    case 1: item = p.box ? LoanItem::boxSet(c.boxSet(QStringLiteral("B"), -1)) : LoanItem::dvd(c.dvd(QStringLiteral("D"), -1)); break;
    case 2:
        item = p.box ? LoanItem::boxSet(c.boxSet(QStringLiteral("B"), wishFolder))
                     : LoanItem::dvd(c.dvd(QStringLiteral("D"), c.boxSet(QStringLiteral("In wish"), wishFolder)));
        break;
    // Id 999 is never created in the fresh collection, so no such item exists.
    case 3: item = p.box ? LoanItem::boxSet(999) : LoanItem::dvd(999); break;
    // A plain folder's id passed as a box set is refused: a folder that is not a box set cannot be
    // lent.
    default: item = LoanItem::boxSet(c.folder(QStringLiteral("Plain"))); break;
    }
    // Only a Done checkout writes a row; every refusal leaves the loan table empty.
    EXPECT_EQ(loans.checkOut(item, lentTo(p.borrower)), p.expected);
    EXPECT_EQ(c.data.ttLoan.recordCount(), p.expected == Result::Done ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoanRefusalTest,
    ::testing::Values(Refusal{"DvdInCollection", QStringLiteral("Ann"), 0, false, Result::Done},
                      Refusal{"ANameOfBlanksIsAName", QStringLiteral("   "), 0, false, Result::Done},
                      Refusal{"EmptyName", QString(), 0, false, Result::EmptyName},
                      Refusal{"DvdInWishlist", QStringLiteral("Ann"), 1, false, Result::NotInCollection},
                      Refusal{"BoxSetInWishlist", QStringLiteral("Ann"), 1, true, Result::NotInCollection},
                      Refusal{"DvdDeepInWishlist", QStringLiteral("Ann"), 2, false, Result::NotInCollection},
                      Refusal{"BoxSetInWishlistFolder", QStringLiteral("Ann"), 2, true, Result::NotInCollection},
                      Refusal{"MissingDvd", QStringLiteral("Ann"), 3, false, Result::NoSuchItem},
                      Refusal{"MissingBoxSet", QStringLiteral("Ann"), 3, true, Result::NoSuchItem},
                      Refusal{"FolderIsNoBoxSet", QStringLiteral("Ann"), 4, true, Result::NoSuchItem}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoanServiceTest, CheckInDeletesTheLoanAndTheLastReturnLeavesNone)
{
    const int a = c.dvd(QStringLiteral("A"));
    const int b = c.dvd(QStringLiteral("B"));
    ASSERT_EQ(loans.checkOut(LoanItem::dvd(a), lentTo(QStringLiteral("Ann"))), Result::Done);
    int second = -1;
    ASSERT_EQ(loans.checkOut(LoanItem::dvd(b), lentTo(QStringLiteral("Bob")), &second), Result::Done);

    EXPECT_EQ(loans.checkIn(LoanItem::dvd(a)), Result::Done);
    // Returning the same item a second time finds no loan.
    EXPECT_EQ(loans.checkIn(LoanItem::dvd(a)), Result::NoSuchLoan);
    EXPECT_FALSE(loans.loanOf(LoanItem::dvd(a)));
    EXPECT_EQ(loans.loans(false, QDate(2024, 4, 1)).size(), 1U);
    // checkInLoan returns a loan by its id rather than by its item, and the last return leaves the
    // loan table empty.
    EXPECT_EQ(loans.checkInLoan(second), Result::Done);
    EXPECT_EQ(loans.checkInLoan(second), Result::NoSuchLoan);
    EXPECT_TRUE(loans.loans(false, QDate(2024, 4, 1)).empty());
    EXPECT_EQ(c.data.ttLoan.recordCount(), 0);
    // Returned, the item can be lent again.
    EXPECT_EQ(loans.checkOut(LoanItem::dvd(a), lentTo(QStringLiteral("Cid"))), Result::Done);
}

TEST_F(LoanServiceTest, EditChangesDateNameNotesAndDueDate)
{
    const int dvd = c.dvd(QStringLiteral("A"));
    int id = -1;
    ASSERT_EQ(loans.checkOut(LoanItem::dvd(dvd), lentTo(QStringLiteral("Ann")), &id), Result::Done);
    const LoanDetails changed{QDate(2024, 5, 6), QStringLiteral("Zoë, \"Z\""), QStringLiteral("n"), QDate(2024, 6, 1)};
    // An empty name is refused, and an id with no loan behind it is reported as NoSuchLoan even
    // when the details are good.
    EXPECT_EQ(loans.edit(id, {QDate(2024, 5, 6), QString(), {}, {}}), Result::EmptyName);
    EXPECT_EQ(loans.edit(id + 100, changed), Result::NoSuchLoan);
    ASSERT_EQ(loans.edit(id, changed), Result::Done);
    const std::optional<LoanDetails> d = loans.details(id);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->date, changed.date);
    EXPECT_EQ(d->name, changed.name);
    EXPECT_EQ(d->notes, changed.notes);
    EXPECT_EQ(d->due, changed.due);
    // Taking the due date away clears the flag.
    ASSERT_EQ(loans.edit(id, {QDate(2024, 5, 6), QStringLiteral("Ann"), {}, {}}), Result::Done);
    EXPECT_FALSE(loans.details(id)->due.isValid());
}

TEST_F(LoanServiceTest, TheListNamesEachExistingItemAndHidesLockedOnes)
{
    // A DVD in a folder inside the folder built as locked is left out of the list unless locked
    // items are asked for.
    const int locked = c.folder(QStringLiteral("Private"), 0, false, true);
    const int inner = c.folder(QStringLiteral("Inner"), locked);
    const int box = c.boxSet(QStringLiteral("Box & Co"));
    const int shown = c.dvd(QStringLiteral("Shown"));
    const int hidden = c.dvd(QStringLiteral("Hidden"), inner);
    const int gone = c.dvd(QStringLiteral("Gone"));
    c.loan(shown, -1, QStringLiteral("Ann"), QDate(2024, 1, 5));
    c.loan(hidden, -1, QStringLiteral("Bob"));
    c.loan(-1, box, QStringLiteral("Cid"));
    c.loan(gone, -1, QStringLiteral("Dan"));
    // DVD 4242 never existed, so this loan is listed as a loan of its box set.
    c.loan(4242, box, QStringLiteral("Eve"));   // its DVD is gone: it stands for the box set
    c.loan(4243, 4244, QStringLiteral("Fay"));  // neither exists: not listed
    // Deleting "Gone" after it was lent drops its loan from the list. The DVD cursor is then moved
    // to "Shown" so the end of the test can check that listing leaves it there.
    ASSERT_TRUE(c.data.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(gone)));
    c.data.ttDVD.deleteRecord();
    ASSERT_TRUE(c.data.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(shown)));

    const std::vector<LoanEntry> list = loans.loans(false, QDate(2024, 4, 1));
    // Three loans are listed: Shown, the box set loan, and Eve's loan counted as the box set's.
    // Dan's and Fay's loans have no item left.
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0].title, QStringLiteral("Shown"));
    EXPECT_EQ(list[0].item, LoanItem::dvd(shown));
    EXPECT_EQ(list[0].date, QDate(2024, 1, 5));
    EXPECT_EQ(list[0].name, QStringLiteral("Ann"));
    EXPECT_EQ(list[1].title, QStringLiteral("Box & Co"));
    EXPECT_EQ(list[1].item, LoanItem::boxSet(box));
    EXPECT_EQ(list[2].name, QStringLiteral("Eve"));
    EXPECT_EQ(list[2].item, LoanItem::boxSet(box));

    // With locked items included, Hidden comes second, after Shown.
    const std::vector<LoanEntry> all = loans.loans(true, QDate(2024, 4, 1));
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(all[1].title, QStringLiteral("Hidden"));
    // The walk reads through cursors of its own: the shared DVD cursor stays where it was.
    EXPECT_EQ(DvdRow(c.data.ttDVD).dvdId(), shown);
}

TEST_F(LoanServiceTest, ALoanIsOverdueOnlyAfterItsDueDate)
{
    struct Case {
        QDate due;
        bool overdue;
    };
    const QDate today(2024, 4, 10);
    // The due dates are none, tomorrow, today and yesterday. Only a date before today counts as
    // overdue, so a loan due today is not yet late.
    const Case cases[] = {{QDate(), false}, {QDate(2024, 4, 11), false}, {today, false}, {QDate(2024, 4, 9), true}};
    for (const Case& k : cases)
        ASSERT_EQ(loans.checkOut(LoanItem::dvd(c.dvd(QStringLiteral("T"))), lentTo(QStringLiteral("Ann"), k.due)), Result::Done);
    // A row marked as returned is never overdue.
    const int returned = c.loan(c.dvd(QStringLiteral("R")), -1, QStringLiteral("Ann"), QDate(2024, 1, 1));
    ASSERT_TRUE(c.data.ttLoan.locate(LoanRow::kLoanId, tome::Value::integer(returned)));
    c.data.ttLoan.edit();
    LoanRow(c.data.ttLoan).setLoanDateDueSelect(true);
    LoanRow(c.data.ttLoan).setLoanDateDue(LendingCollection::day(QDate(2024, 2, 1)));
    LoanRow(c.data.ttLoan).setLoanDateReturnedSelect(true);
    c.data.ttLoan.post();
    std::vector<LoanEntry> list = loans.loans(false, today);
    // The list keeps lending order, so the returned loan comes last and the rest line up with
    // cases.
    ASSERT_EQ(list.size(), std::size(cases) + 1);
    EXPECT_FALSE(list.back().overdue);
    list.pop_back();
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].due, cases[i].due) << i;
        EXPECT_EQ(list[i].overdue, cases[i].overdue) << i;
    }
}

TEST_F(LoanServiceTest, AFolderChainThatLoopsEndsTheWalk)
{
    const int a = c.folder(QStringLiteral("A"));
    const int b = c.folder(QStringLiteral("B"), a);
    tome::Table& t = c.data.ttFolder;
    ASSERT_TRUE(t.locate(FolderRow::kFolderId, tome::Value::integer(a)));
    t.edit();
    // A's parent becomes B while B's parent is A, so walking up from B never reaches the top.
    FolderRow(t).setParentId(b);
    t.post();
    const int dvd = c.dvd(QStringLiteral("Loop"), b);
    // The walk stops at the loop and counts the DVD as in the collection, so it can be lent and
    // listed.
    EXPECT_TRUE(loans.inCollection(LoanItem::dvd(dvd)));
    ASSERT_EQ(loans.checkOut(LoanItem::dvd(dvd), lentTo(QStringLiteral("Ann"))), Result::Done);
    EXPECT_EQ(loans.loans(false, QDate(2024, 4, 1)).size(), 1U);
}

} // namespace
} // namespace shelfwise
