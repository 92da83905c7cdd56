// The DVD edit buffer on a real collection: new, edit and copy of DVDs with 1, 3 and 20 discs, the
// disc buttons' rules, the load order of discs, the read-only DVD with too many discs, a write that
// fails at each of its writes, and every message OK can give.
#include "editing/dvd/DvdBuffer.h"

#include "DvdTestCollection.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/picklists/PickListStore.h"

#include <QDir>

#include <gtest/gtest.h>


namespace shelfwise {
namespace {

using test::DvdTestCollection;
using test::SeedDisc;

// Returns a prompt that answers Local to every missing value, whatever its text, so that loading
// never waits on a user choice.
MissingValuePrompt keepLocal()
{
    return [](const QString&) { return MissingValueAnswer::Local; };
}

class DvdBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Custom data is switched on, written and read back before any buffer exists, so that the
        // custom rows of discs and DVDs are loaded and written; the tests count those rows.
        CollectionSettings s = c.data->settings();
        s.customData = true;
        ASSERT_EQ(CollectionSettingsStore(*c.data).writeSettings(s), CollectionSettingsStore::SettingsWrite::Written);
        c.data->readCollectionSettings();
        ASSERT_TRUE(c.data->settings().customData);
    }

    std::unique_ptr<DvdBuffer> buffer(DvdEditOptions options = {})
    {
        // A fixed date keeps added discs predictable: a disc added on a new DVD gets the year
        // "2024" from it.
        options.today = QDate(2024, 5, 17);
        // No pick list store is passed; only the global-entries test builds its buffer with one.
        return std::make_unique<DvdBuffer>(*c.data, c.ui, nullptr, options);
    }

    std::unique_ptr<DvdBuffer> loaded(int id, DvdEditMode mode)
    {
        auto b = buffer();
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(b->load(id, mode, keepLocal()));
        return b;
    }

    static std::vector<SeedDisc> discs(int n)
    {
        std::vector<SeedDisc> out;
        for (int i = 0; i < n; ++i) {
            const QString k = QString::number(i + 1);
            // Disc i gets the name "Disc i+1", disc number i, one cast entry and one custom row;
            // discs(3) gives numbers 0, 1 and 2, named Disc 1 to Disc 3.
            out.push_back({"Disc " + k, i, {"Role " + k + "/Actor " + k}, "custom " + k});
        }
        return out;
    }

    DvdTestCollection c;
};

class DiscCountTest : public DvdBufferTest, public ::testing::WithParamInterface<int> {};

TEST_P(DiscCountTest, EditWritesEveryDiscBackWithItsCastAndMovedCustomRow)
{
    const int n = GetParam();
    const int id = c.seedDvd("Title", discs(n));
    // Counted before the edit so that the write can be shown to reuse the custom rows rather than
    // add new ones.
    const int customRows = c.count(c.data->ttCustom);
    auto b = loaded(id, DvdEditMode::Edit);
    ASSERT_EQ(b->discCount(), n);
    b->title = "Changed";
    ASSERT_TRUE(b->write(0)) << c.ui.texts().join("\n").toStdString();
    EXPECT_EQ(b->dvdId(), id);
    const QStringList written = c.discsOf(id);
    ASSERT_EQ(written.size(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(written[i], QString::number(i) + ":Disc " + QString::number(i + 1));
    EXPECT_EQ(c.castOf(id, "Disc " + QString::number(n)), QStringList("Role " + QString::number(n) + "/Actor " + QString::number(n)));
    EXPECT_EQ(c.discCustomOf(id).size(), n);
    EXPECT_EQ(c.discCustomOf(id).last(), "custom " + QString::number(n));
    EXPECT_EQ(c.count(c.data->ttCustom), customRows);   // moved, not copied
    // Seeding gave each disc exactly one cast row, so n rows means none were lost or doubled.
    EXPECT_EQ(c.count(c.data->ttCastCrew), n);
    ASSERT_TRUE(c.data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)));
    // The DVD row's disc number holds how many discs the DVD has.
    EXPECT_EQ(DvdRow(c.data->ttDVD).discNumber(), n);
    EXPECT_EQ(DvdRow(c.data->ttDVD).title(), "Changed");
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
}

TEST_P(DiscCountTest, CopyMakesANewDvdBesideTheSourceAndLeavesTheSourceAlone)
{
    const int n = GetParam();
    const int id = c.seedDvd("Title", discs(n), 0);
    const QStringList before = c.dump();
    auto b = loaded(id, DvdEditMode::Copy);
    b->title = "Copy";
    ASSERT_TRUE(b->write(0));
    const int copy = b->dvdId();
    EXPECT_NE(copy, id);
    // The copy must carry the same discs, disc custom rows and cast as its source.
    EXPECT_EQ(c.discsOf(copy), c.discsOf(id));
    EXPECT_EQ(c.discCustomOf(copy), c.discCustomOf(id));
    EXPECT_EQ(c.castOf(copy, "Disc 1"), c.castOf(id, "Disc 1"));
    // Every row the source had is still there, unchanged.
    const QStringList after = c.dump();
    for (const QString& row : before)
        EXPECT_TRUE(after.contains(row)) << row.toStdString();
    // The seeded purchase row of the source plus the one written for the copy.
    EXPECT_EQ(c.count(c.data->ttPurchase), 2);
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
}

TEST_P(DiscCountTest, NewDvdGetsItsDiscsNumberedFromZero)
{
    const int n = GetParam();
    auto b = buffer();
    b->startNew();
    b->title = "New";
    // startNew already gives one disc, so n - 1 more make n.
    for (int i = 1; i < n; ++i)
        ASSERT_TRUE(b->addDisc());
    // With n = 20 the add and copy buttons are expected off, because that is the disc limit.
    EXPECT_EQ(b->canAddDisc(), n < DvdBuffer::kMaxDiscs);
    EXPECT_EQ(b->canCopyDisc(), n < DvdBuffer::kMaxDiscs);
    EXPECT_EQ(b->canDeleteDisc(), n > 1);
    // The argument of write is what the new DVD's folder id is checked against below.
    ASSERT_TRUE(b->write(-1));
    const QStringList written = c.discsOf(b->dvdId());
    ASSERT_EQ(written.size(), n);
    EXPECT_EQ(written.last(), QString::number(n - 1) + ":Disc " + QString::number(n));
    ASSERT_TRUE(c.data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(b->dvdId())));
    EXPECT_EQ(DvdRow(c.data->ttDVD).folderId(), -1);
    EXPECT_TRUE(c.orphans().isEmpty());
}

// One disc, a few, and exactly the disc limit.
INSTANTIATE_TEST_SUITE_P(Discs, DiscCountTest, ::testing::Values(1, 3, 20));

TEST_F(DvdBufferTest, DeletingTheMiddleOfThreeDiscsDropsItsRowsAndMovesTheRest)
{
    const int id = c.seedDvd("Three", discs(3));
    auto b = loaded(id, DvdEditMode::Edit);
    // The middle disc is made current so that deleting it leaves a disc on each side.
    b->switchDisc(1);
    ASSERT_TRUE(b->deleteCurrentDisc());
    // The current index stays at 1, which now holds what was Disc 3.
    EXPECT_EQ(b->currentDisc(), 1);
    EXPECT_EQ(b->disc(1).name, "Disc 3");   // the disc that followed, with its own cast
    EXPECT_EQ(b->disc(1).cast.at(0).name, "Actor 3");
    ASSERT_TRUE(b->write(0));
    // Disc numbers are written back consecutive: the old number 2 becomes 1.
    EXPECT_EQ(c.discsOf(id), QStringList({"0:Disc 1", "1:Disc 3"}));
    EXPECT_EQ(c.castOf(id, "Disc 3"), QStringList("Role 3/Actor 3"));
    EXPECT_EQ(c.discCustomOf(id), QStringList({"custom 1", "custom 3"}));
    EXPECT_EQ(c.count(c.data->ttCastCrew), 2);
    EXPECT_EQ(c.count(c.data->ttCustom), 3);   // two discs and the DVD
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
}

TEST_F(DvdBufferTest, DiscButtonsFollowTheirRules)
{
    auto b = buffer();
    b->startNew();
    EXPECT_FALSE(b->canDeleteDisc());
    b->disc(0).name = "Main feature";
    b->disc(0).ticked[DiscBuffer::Audio] = QStringList("English");
    // The cast entry is there to show that copying a disc copies its cast list too.
    b->disc(0).cast.append({"Lead", "Star"});
    ASSERT_TRUE(b->copyDisc());
    EXPECT_EQ(b->currentDisc(), 1);
    EXPECT_EQ(b->disc(1).name, "Main feature");
    EXPECT_EQ(b->disc(1).ticked[DiscBuffer::Audio], QStringList("English"));
    EXPECT_EQ(b->disc(1).cast.size(), 1);
    b->disc(1).cast.append({"Second", "Person"});
    EXPECT_EQ(b->disc(0).cast.size(), 1);   // lists are never shared
    ASSERT_TRUE(b->addDisc());
    EXPECT_EQ(b->currentDisc(), 1);   // adding does not switch
    EXPECT_EQ(b->disc(2).name, "Disc 3");
    // The year comes from the fixed date set in buffer().
    EXPECT_EQ(b->disc(2).year, "2024");
    EXPECT_TRUE(b->disc(2).cast.isEmpty());
    b->switchDisc(2);
    ASSERT_TRUE(b->deleteCurrentDisc());
    EXPECT_EQ(b->currentDisc(), 1);   // the last was removed: the one before shows
    // Fills the DVD up to the limit, which the next line expects to be 20.
    while (b->canAddDisc())
        b->addDisc();
    EXPECT_EQ(b->discCount(), 20);
    EXPECT_FALSE(b->addDisc());
    EXPECT_FALSE(b->copyDisc());
    // Deleting one disc of a full DVD turns adding and copying back on.
    ASSERT_TRUE(b->deleteCurrentDisc());
    EXPECT_TRUE(b->canAddDisc());
    EXPECT_TRUE(b->canCopyDisc());
    // The index is zero-based while the text counts from one: index 1 asks about Disc 2.
    EXPECT_EQ(DvdBuffer::deleteDiscQuestion(1), "Are you sure you want to delete Disc 2?");
}

TEST_F(DvdBufferTest, DiscsLoadSortedByNumberThenTableOrderIntoConsecutiveSlots)
{
    // Disc numbers out of order, with a gap, a duplicate 0 and a negative one.
    const int id = c.seedDvd("Gaps", {{"seven", 7, {}, ""}, {"zero a", 0, {}, ""}, {"two", 2, {}, ""},
                                      {"zero b", 0, {}, ""}, {"minus", -3, {}, ""}});
    auto b = loaded(id, DvdEditMode::Edit);
    ASSERT_EQ(b->discCount(), 5);
    QStringList names;
    for (int i = 0; i < b->discCount(); ++i)
        names << b->disc(i).name;
    // Sorted by disc number, and the two zeros keep the order they were seeded in.
    EXPECT_EQ(names, QStringList({"minus", "zero a", "zero b", "two", "seven"}));
    ASSERT_TRUE(b->write(0));
    // Writing numbers the slots 0 to 4, whatever numbers the rows had before.
    EXPECT_EQ(c.discsOf(id), QStringList({"0:minus", "1:zero a", "2:zero b", "3:two", "4:seven"}));
}

TEST_F(DvdBufferTest, MoreThanTwentyDiscRowsOpenReadOnlyAndWriteNothing)
{
    // One disc over the limit of 20.
    const int id = c.seedDvd("Too many", discs(21));
    const QStringList before = c.dump();
    auto b = loaded(id, DvdEditMode::Edit);
    ASSERT_TRUE(b->readOnly());
    EXPECT_EQ(*b->readOnlyReason(), DvdBuffer::readOnlyText(21));
    EXPECT_EQ(b->discCount(), 21);
    EXPECT_FALSE(b->canAddDisc());
    EXPECT_FALSE(b->canDeleteDisc());
    // The write is refused with exactly the read-only text as its one message, and the dump shows
    // nothing changed.
    EXPECT_FALSE(b->write(0));
    EXPECT_EQ(c.ui.texts(), QStringList(DvdBuffer::readOnlyText(21)));
    EXPECT_EQ(c.dump(), before);
}

TEST_F(DvdBufferTest, CancelLeavesEveryRowAsItWas)
{
    const int id = c.seedDvd("Kept", discs(3));
    const QStringList before = c.dump();
    {
        auto b = loaded(id, DvdEditMode::Edit);
        b->deleteCurrentDisc();
        b->title = "Not written";
    }
    EXPECT_EQ(c.dump(), before);
    EXPECT_TRUE(c.orphans().isEmpty());
}

// Fails each write of an edit in turn: the user is told, and the collection holds the old DVD.
TEST_F(DvdBufferTest, AFailedWriteAtAnyStepLeavesTheOldDvd)
{
    const int id = c.seedDvd("Before", discs(3));
    const QStringList before = c.dump();
    // Wraps the collection's medium so that a chosen write can be made to fail.
    test::ArmedMedium& medium = c.armable();
    // Every run reloads the DVD from the collection, so each attempt starts from the stored rows.
    const auto edit = [&] {
        auto b = loaded(id, DvdEditMode::Edit);
        b->title = "After";
        b->switchDisc(1);
        b->deleteCurrentDisc();
        b->addDisc();
        b->disc(2).cast.append({"New", "Person"});
        b->purchase.save = false;
        return b->write(0);
    };
    // Kept only to report in the failure message below.
    const int start = medium.writes();
    int k = 1;
    // Arms the k-th write from now, runs the whole edit, then disarms; the first k at which the
    // edit succeeds is one past the number of writes the edit makes. A failed write first writes
    // half its data, so each failure also tests that the partial write is rolled back.
    for (;; ++k) {
        c.ui.messages.clear();
        medium.arm(k);
        const bool written = edit();
        medium.disarm();
        if (written) {
            // Success ends the loop; at k == 1 with the medium fired, the failure would have gone
            // unreported.
            EXPECT_FALSE(medium.fired() && k == 1) << "the first write never failed";
            break;
        }
        // Each failure must give exactly one error whose text starts like the write-failed message
        // with no detail.
        ASSERT_EQ(c.ui.messages.size(), 1) << "write " << k;
        EXPECT_EQ(c.ui.messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(c.ui.messages[0].text.startsWith(DvdBuffer::writeFailedText(QString()))) << k;
        // After a failure the collection must match the dump taken before any attempt.
        ASSERT_EQ(c.dump(), before) << "after failing write " << k;
        ASSERT_TRUE(c.orphans().isEmpty()) << k;
    }
    EXPECT_GT(k, 10) << "the edit should take many writes; started at " << start;
    // Disc 2 was deleted and the added disc is named after its slot, the third, so two discs end
    // up named "Disc 3".
    EXPECT_EQ(c.discsOf(id), QStringList({"0:Disc 1", "1:Disc 3", "2:Disc 3"}));
    // The edit turned off saving the purchase, so the seeded purchase row is gone.
    EXPECT_EQ(c.count(c.data->ttPurchase), 0);
    EXPECT_TRUE(c.orphans().isEmpty()) << c.orphans().join(", ").toStdString();
}

// One input set for OK's checks and the message, kind and page expected from it.
struct ProblemCase {
    const char* name;
    QString title;
    QString imdb;
    double rrpRate;
    bool savePurchase;
    double purchaseRate;
    const char* message;   // nullptr: passes
    MessageKind kind;
    DvdBuffer::Page page;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const ProblemCase& p, std::ostream* os) { *os << p.name; }

class ValidationTest : public DvdBufferTest, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(ValidationTest, OkChecksInOrder)
{
    CollectionSettingsStore store(*c.data);
    // A default currency with rate 1.0 under multiple currencies, so that only the rates a case
    // sets can be 0.
    const int pounds = store.addCurrency({-1, "Pound", "GBP", "£", 1.0});
    CollectionSettings s = c.data->settings();
    s.multipleCurrencies = true;
    s.defaultCurrency = pounds;
    ASSERT_EQ(store.writeSettings(s), CollectionSettingsStore::SettingsWrite::Written);
    c.data->readCollectionSettings();
    const ProblemCase& p = GetParam();
    auto b = buffer();
    b->startNew();
    b->title = p.title;
    b->imdb = p.imdb;
    b->rrp.rate = p.rrpRate;
    b->purchase.save = p.savePurchase;
    b->purchase.price.rate = p.purchaseRate;
    // An empty result means OK would pass.
    const auto problem = b->validate();
    if (!p.message) {
        EXPECT_FALSE(problem) << problem->text.toStdString();
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->text, QString::fromUtf8(p.message));
    EXPECT_EQ(problem->kind, p.kind);
    EXPECT_EQ(problem->page, p.page);
}

using Page = DvdBuffer::Page;
using Kind = MessageKind;
// A title of only spaces fails, one with leading spaces passes; a purchase rate of 0 only counts
// when the purchase is saved; the IMDB number must have seven digits, but "0", empty and a
// zero-padded seven pass. The last argument names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Ok, ValidationTest,
    ::testing::Values(
        ProblemCase{"blankTitle", "   ", "0", 1, false, 1, "You must enter a title.", Kind::Information, Page::General},
        ProblemCase{"leadingSpaces", "  x", "0", 1, false, 1, nullptr, Kind::Information, Page::General},
        ProblemCase{"rrpRate", "x", "0", 0, false, 1, "The RRP currency exchange rate cannot be 0.", Kind::Warning,
                    Page::Purchase},
        ProblemCase{"purchaseRateUnused", "x", "0", 1, false, 0, nullptr, Kind::Warning, Page::Purchase},
        ProblemCase{"purchaseRate", "x", "0", 1, true, 0, "The purchase currency exchange rate cannot be 0.",
                    Kind::Warning, Page::Purchase},
        ProblemCase{"imdbShort", "x", "12345", 1, false, 1, "The IMDB number must be 7 digits.", Kind::Warning,
                    Page::Additional},
        ProblemCase{"imdbLong", "x", "12345678", 1, false, 1, "The IMDB number must be 7 digits.", Kind::Warning,
                    Page::Additional},
        ProblemCase{"imdbZero", "x", "0", 1, false, 1, nullptr, Kind::Warning, Page::Additional},
        ProblemCase{"imdbEmpty", "x", "", 1, false, 1, nullptr, Kind::Warning, Page::Additional},
        ProblemCase{"imdbPadded", "x", "0012345", 1, false, 1, nullptr, Kind::Warning, Page::Additional}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DvdBufferTest, ArticlesMoveOnlyForWholeWords)
{
    EXPECT_EQ(DvdBuffer::articleMoved("The Matrix"), "Matrix, The");
    EXPECT_EQ(DvdBuffer::articleMoved("a day at the races"), "day at the races, A");
    // An article alone, or one that starts a longer word, stays as it is.
    EXPECT_EQ(DvdBuffer::articleMoved("THE"), "THE");
    EXPECT_EQ(DvdBuffer::articleMoved("Theatre"), "Theatre");
    DvdEditOptions ask;
    ask.reorder = true;
    ask.reorderAlways = false;
    auto b = buffer(ask);
    b->title = "The Matrix";
    // The scripted answer is queued before titleToStore asks its question.
    c.ui.answers.enqueue(MessageResult::No);
    EXPECT_EQ(b->titleToStore(), "The Matrix");
    EXPECT_EQ(c.ui.texts(), QStringList("Would you like to change the title from 'The Matrix' to 'Matrix, The'?"));
    c.ui.answers.enqueue(MessageResult::Yes);
    EXPECT_EQ(b->titleToStore(), "Matrix, The");
}

TEST_F(DvdBufferTest, ReviewAndLimits)
{
    // The label shows half the slider value: 15 gives 7.5 and 10 gives 5.
    EXPECT_EQ(DvdBuffer::reviewLabel(15), "<p align=\"center\">7.5 / 10");
    EXPECT_EQ(DvdBuffer::reviewLabel(10), "<p align=\"center\">5 / 10");
    // By the comments, the limit counts bytes: 100 one-byte characters fit, while 34 three-byte
    // characters, 102 bytes, do not.
    EXPECT_TRUE(DvdBuffer::fits(DvdBuffer::Limited::Title, QString(100, QChar(0xE9))));   // one byte each
    EXPECT_FALSE(DvdBuffer::fits(DvdBuffer::Limited::Title, QString(34, QChar(0x65E5))));  // three bytes each
    EXPECT_TRUE(DvdBuffer::fits(DvdBuffer::Limited::DiscRuntime, "9999"));
    EXPECT_FALSE(DvdBuffer::fits(DvdBuffer::Limited::DiscRuntime, "99999"));

    const int id = c.seedDvd("Reviewed", discs(1));
    auto b = loaded(id, DvdEditMode::Edit);
    // The seeded review of -1.0 loads as not reviewed.
    EXPECT_FALSE(b->reviewed);
    b->reviewed = true;
    b->reviewSlider = 15;
    ASSERT_TRUE(b->write(0));
    ASSERT_TRUE(c.data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)));
    // The stored review is half the slider, as in the label.
    EXPECT_EQ(DvdRow(c.data->ttDVD).review(), 7.5);
    // A second load reads the review back into the same flag and slider value.
    auto again = loaded(id, DvdEditMode::Edit);
    EXPECT_TRUE(again->reviewed);
    EXPECT_EQ(again->reviewSlider, 15);
}

TEST_F(DvdBufferTest, CurrenciesThatAreGoneAreReported)
{
    CollectionSettingsStore store(*c.data);
    const int pounds = store.addCurrency({-1, "Pound", "GBP", "£", 1.0});
    const int dollars = store.addCurrency({-1, "Dollar", "USD", "$", 1.5});
    CollectionSettings s = c.data->settings();
    s.multipleCurrencies = true;
    s.defaultCurrency = pounds;
    ASSERT_EQ(store.writeSettings(s), CollectionSettingsStore::SettingsWrite::Written);
    c.data->readCollectionSettings();
    auto b = buffer();
    b->startNew();
    // A new DVD's RRP takes the default currency from the settings.
    EXPECT_EQ(b->rrp.currency, pounds);
    EXPECT_EQ(b->currentRate(dollars), 1.5);
    // An id with no currency behind it gives no rate.
    EXPECT_FALSE(b->currentRate(dollars + 100));
    EXPECT_EQ(DvdBuffer::missingCurrencyText(),
              "An error has occurred. Please verify this currency exists in the file currency options.");
}

// An entry added to a global list in the dialog reaches the user's pick lists only when the DVD is
// written: Cancel leaves the store as it was, OK appends it once (an entry the list holds by then,
// in any letter case, is not appended twice).
TEST_F(DvdBufferTest, NewGlobalEntriesReachTheStoreOnlyWhenTheDvdIsWritten)
{
    const QString file = QDir(c.dir.path()).filePath(QStringLiteral("picks.lst"));
    // The store starts with a single Genre entry, Drama.
    PickListStore::create(file, {{QStringLiteral("Genre"), QStringLiteral("Drama")}});
    PickListStore store(file, QString(), c.ui);
    ASSERT_TRUE(store.open());
    const auto added = [&](const QString& genre, bool ok) {
        DvdBuffer b(*c.data, c.ui, &store);
        b.startNew();
        b.title = QStringLiteral("With a new genre");
        // Marked NewGlobal, so it only goes into the store when the DVD is written.
        b.list(QStringLiteral("Genre")).addEntry(genre, PickMark::NewGlobal);
        // With ok false the buffer is dropped unwritten, as Cancel would, and the lambda returns
        // true.
        return !ok || b.write(0);
    };
    ASSERT_TRUE(added(QStringLiteral("Film Noir"), false));   // cancelled
    EXPECT_EQ(store.texts(QStringLiteral("Genre")), QStringList{QStringLiteral("Drama")});
    ASSERT_TRUE(added(QStringLiteral("Film Noir"), true)) << c.ui.texts().join("\n").toStdString();
    EXPECT_EQ(store.texts(QStringLiteral("Genre")), (QStringList{QStringLiteral("Drama"), QStringLiteral("Film Noir")}));
    // The same entry in other letter case is not appended again.
    ASSERT_TRUE(added(QStringLiteral("film noir"), true));
    EXPECT_EQ(store.texts(QStringLiteral("Genre")), (QStringList{QStringLiteral("Drama"), QStringLiteral("Film Noir")}));
    EXPECT_TRUE(c.orphans().isEmpty());
}

} // namespace
} // namespace shelfwise
