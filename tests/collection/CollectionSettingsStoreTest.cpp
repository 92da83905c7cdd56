// The collection's own settings, security and currencies on a real new collection: what a write
// leaves in the tables and in memory, what survives a save and a reopen, the invariants every
// write keeps, the repair of a missing local currency at open, and prices counted by the list.
#include "collection/CollectionSettingsStore.h"

#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"
#include "collection/rows/SettingsRow.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <limits>
#include <memory>
#include <optional>

namespace shelfwise {
namespace {

using test::ScriptedUi;
using Store = CollectionSettingsStore;

// The exact text the open shows, as an error, when multiple currencies are on without a usable
// local currency; the repair test compares its single message against it.
const QString kRepairText = QStringLiteral("This file uses multiple currencies, but the default local currency is not "
                                           "selected or has been deleted. Multiple currencies will be disabled.");

Currency pounds() { return {-1, QStringLiteral("Pound"), QStringLiteral("GBP"), QStringLiteral("£"), 1.0}; }
// With rate 1.5, a price of 15 dollars counts as 15 / 1.5 = 10 pounds in the price tests.
Currency dollars() { return {-1, QStringLiteral("Dollar"), QStringLiteral("USD"), QStringLiteral("$"), 1.5}; }

// Each test starts from a brand-new collection in its own temporary directory; the store sits in
// an optional so that a reopen can build it again on the new data module.
class CollectionSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The new collection is created straight into the temporary directory; no file is opened.
        ASSERT_TRUE(data->createNewCollection(dir.path()));
        // Creating the collection shows nothing, so every test can count messages from zero.
        ASSERT_TRUE(ui.messages.isEmpty());
    }

    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Saves the collection to `name`, closes it and opens the saved file in a fresh data module.
    void saveAndReopen(const QString& name = QStringLiteral("kept.swl"))
    {
        ASSERT_TRUE(data->saveCollectionFile(file(name)));
        ASSERT_TRUE(data->closeCollectionFile());
        // The old module is closed first; the new one is built on the same scripted ui, so its
        // messages and queued password answers carry across the reopen.
        data = std::make_unique<CollectionData>(ui);
        ASSERT_TRUE(data->openCollectionFile(file(name)));
        // The store is rebuilt on the new module so that later calls reach the reopened collection
        // rather than the closed one.
        store.emplace(*data);
    }

    // Multiple currencies on with pounds as the local currency and dollars beside them.
    void poundsAndDollars()
    {
        // The returned ids are kept in the fixture for the tests that use these two currencies.
        poundsId = store->addCurrency(pounds());
        dollarsId = store->addCurrency(dollars());
        CollectionSettings s;
        s.multipleCurrencies = true;
        // The local currency must be an id addCurrency returned, or writeSettings answers
        // NoLocalCurrency and writes nothing.
        s.defaultCurrency = poundsId;
        ASSERT_EQ(store->writeSettings(s), Store::SettingsWrite::Written);
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    // Members are built in declaration order, so data exists before store is constructed from it.
    std::unique_ptr<CollectionData> data = std::make_unique<CollectionData>(ui);
    // std::in_place builds the store inside the optional at once; saveAndReopen replaces it with
    // emplace.
    std::optional<Store> store{std::in_place, *data};
    // Both stay -1 until poundsAndDollars fills them.
    int poundsId = -1;
    int dollarsId = -1;
};

// The image mode is moved off its default of 1, multiple currencies are on with the given currency
// as local, and the labels mix accented, Greek and empty texts, so a round trip shows each kind of
// value survives.
CollectionSettings everySetting(int currency)
{
    CollectionSettings s;
    s.imageSaveMode = 0;
    s.multipleCurrencies = true;
    s.defaultCurrency = currency;
    s.loanHistory = true;
    s.customData = false;   // the labels are kept while the fields are off
    s.generalTabName = QStringLiteral("Extras");
    // The empty third label checks that a blank entry keeps its place among the five.
    s.generalFields = {QStringLiteral("Shelf"), QStringLiteral("Qualité"), QString(), QStringLiteral("Ωmega"),
                       QStringLiteral("Five")};
    s.discTabName = QStringLiteral("Disc extras");
    s.discFields = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                    QStringLiteral("E")};
    return s;
}

TEST_F(CollectionSettingsStoreTest, ANewCollectionHasNoRowsAndTheDefaults)
{
    // No settings row exists yet, so the stored settings are empty rather than defaults.
    EXPECT_FALSE(store->storedSettings());
    EXPECT_EQ(data->settings(), CollectionSettings{});
    EXPECT_EQ(data->settings().imageSaveMode, 1) << "images inside the file";
    EXPECT_EQ(data->security(), CollectionSecurity{});
    EXPECT_TRUE(store->currencies().empty());
    // Not even the first id answers while the currency table is empty.
    EXPECT_FALSE(store->currency(1));
}

TEST_F(CollectionSettingsStoreTest, SettingsRoundTripThroughOneRowAndASave)
{
    // The currency must exist before the settings name it, since everySetting turns multiple
    // currencies on.
    const int id = store->addCurrency(pounds());
    const CollectionSettings written = everySetting(id);
    ASSERT_EQ(store->writeSettings(written), Store::SettingsWrite::Written);
    EXPECT_EQ(data->settings(), written) << "the in-memory values follow the write";
    EXPECT_EQ(store->storedSettings(), written);

    CollectionSettings again = written;
    again.imageSaveMode = 1;
    again.customData = true;
    ASSERT_EQ(store->writeSettings(again), Store::SettingsWrite::Written);
    // The second write changes two values of the same single row.
    EXPECT_EQ(data->ttSettings.recordCount(), 1) << "a second write edits the row, never appends";

    saveAndReopen();
    // The saved settings name an existing local currency, so the open has nothing to repair.
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(data->settings(), again);
    EXPECT_EQ(store->storedSettings(), again);
}

TEST_F(CollectionSettingsStoreTest, LabelsAreCutToWholeCharactersThatFitTheirField)
{
    CollectionSettings s;
    s.customData = true;
    s.generalTabName = QString(30, QChar(0x03A9));   // 60 bytes of UTF-8 for a field of 50
    s.discTabName = QString(60, QChar(0x00E9));      // Windows-1252: one byte each
    ASSERT_EQ(store->writeSettings(s), Store::SettingsWrite::Written);
    // Cut at 50 bytes, the two-byte characters give 25 whole characters.
    EXPECT_EQ(data->settings().generalTabName, QString(25, QChar(0x03A9)));
    // At one byte each, exactly 50 of the 60 characters fit.
    EXPECT_EQ(data->settings().discTabName, QString(50, QChar(0x00E9)));
}

TEST_F(CollectionSettingsStoreTest, MultipleCurrenciesAreNeverWrittenWithoutALocalCurrency)
{
    const int id = store->addCurrency(pounds());
    // -1 names no currency, and id + 100 names one that does not exist; both must be refused.
    for (const int local : {-1, id + 100}) {
        CollectionSettings s;
        s.multipleCurrencies = true;
        s.defaultCurrency = local;
        // The refusal comes back through the return value, and the settings table stays without a
        // row.
        EXPECT_EQ(store->writeSettings(s), Store::SettingsWrite::NoLocalCurrency) << local;
        EXPECT_FALSE(store->storedSettings()) << "nothing written";
    }
    CollectionSettings off;
    off.defaultCurrency = id + 100;   // a stale default is harmless while the currencies are off
    EXPECT_EQ(store->writeSettings(off), Store::SettingsWrite::Written);
    // None of the refusals above reached the ui as a message.
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(CollectionSettingsStoreTest, SecurityKeepsOneRowWhileThereIsAPasswordAndNoneOtherwise)
{
    // Password, hint, then the two flags; the password keeps blanks on both sides and a non-Latin
    // character to show that nothing is trimmed or folded.
    const CollectionSecurity guarded{QStringLiteral("  Sesame Ω "), QStringLiteral("the cave"), true, false};
    store->writeSecurity(guarded);
    EXPECT_EQ(data->ttSecurity.recordCount(), 1);
    EXPECT_EQ(data->security(), guarded) << "kept as typed: blanks, case and characters";

    // A second password with an empty hint and the flags swapped overwrites the first in place.
    const CollectionSecurity other{QStringLiteral("pw"), QString(), false, true};
    store->writeSecurity(other);
    EXPECT_EQ(data->ttSecurity.recordCount(), 1) << "replaced, not appended";
    EXPECT_EQ(data->security(), other);

    // An empty password deletes the row, so the hint and flags given with it are dropped and the
    // defaults come back.
    store->writeSecurity({QString(), QStringLiteral("hint"), true, true});
    EXPECT_EQ(data->ttSecurity.recordCount(), 0);
    EXPECT_EQ(data->security(), CollectionSecurity{});
}

TEST_F(CollectionSettingsStoreTest, APasswordSurvivesASaveAndIsAskedExactly)
{
    // The stored password has a blank on each side; protectFile is the fourth value.
    store->writeSecurity({QStringLiteral(" pw "), QStringLiteral("blanks"), false, true});
    // The open takes the answers in order: first the trimmed text, which fails, then the exact
    // one.
    ui.passwordAnswers.enqueue(QStringLiteral("pw"));
    ui.passwordAnswers.enqueue(QStringLiteral(" pw "));
    saveAndReopen();
    // One incorrect-password message for the first answer, and none for the second.
    EXPECT_EQ(ui.texts(), QStringList{UiServices::incorrectPasswordText()}) << "the trimmed text does not unlock";
    EXPECT_EQ(data->security().password, QStringLiteral(" pw "));
    EXPECT_EQ(data->security().hint, QStringLiteral("blanks"));
    EXPECT_TRUE(data->security().protectFile);
}

TEST_F(CollectionSettingsStoreTest, CurrenciesKeepTheirIdsThroughEditsAndRemovals)
{
    poundsAndDollars();
    // A third currency, so that a removal in the middle of the ids can be checked.
    const int euros = store->addCurrency({-1, QStringLiteral("Euro"), QStringLiteral("EUR"), QStringLiteral("€"), 1.2});
    EXPECT_NE(poundsId, dollarsId);
    EXPECT_NE(dollarsId, euros);

    Currency changed = dollars();
    changed.id = dollarsId;
    changed.name = QStringLiteral("US Dollar");
    changed.rate = 1.25;
    EXPECT_TRUE(store->editCurrency(changed));
    EXPECT_EQ(store->currency(dollarsId), changed);
    Currency missing = changed;
    // An id no currency has; editing it must report failure and change nothing.
    missing.id = euros + 100;
    EXPECT_FALSE(store->editCurrency(missing));

    // The local currency cannot be removed while the settings name it.
    EXPECT_EQ(store->removeCurrency(poundsId), Store::CurrencyRemoval::LocalCurrency);
    EXPECT_EQ(store->removeCurrency(euros + 100), Store::CurrencyRemoval::NotFound);
    EXPECT_EQ(store->removeCurrency(dollarsId), Store::CurrencyRemoval::Removed);
    const int yen = store->addCurrency({-1, QStringLiteral("Yen"), QStringLiteral("JPY"), QStringLiteral("¥"), 150.0});
    EXPECT_NE(yen, dollarsId) << "a removed currency's id is not given again: its prices would change currency";

    saveAndReopen();
    // After the reopen, the list holds pounds, euros and yen in the order they were added, which
    // is also the order of their ids; dollars is gone.
    const std::vector<Currency> list = store->currencies();
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0].id, poundsId);
    EXPECT_EQ(list[0].symbol, QStringLiteral("£"));
    EXPECT_EQ(list[1].id, euros);
    EXPECT_EQ(list[1].symbol, QStringLiteral("€"));
    EXPECT_EQ(list[2].id, yen);
    EXPECT_EQ(list[2].rate, 150.0);
}

TEST_F(CollectionSettingsStoreTest, CurrencyTextsFitTheirFieldsAndARateIsAlwaysANumber)
{
    // Each text is longer than its field: 60 characters of name, 12 of notation and four
    // three-byte symbol characters; the rate is NaN.
    const int id = store->addCurrency({-1, QString(60, QChar(0x03A9)), QStringLiteral("ABCDEFGHIJKL"),
                                      QStringLiteral("₹₹₹₹"), std::numeric_limits<double>::quiet_NaN()});
    const std::optional<Currency> c = store->currency(id);
    ASSERT_TRUE(c);
    // The name keeps 50 of its 60 characters and the notation 10 of its 12.
    EXPECT_EQ(c->name, QString(50, QChar(0x03A9)));
    EXPECT_EQ(c->notation, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(c->symbol, QStringLiteral("₹₹₹")) << "three-byte characters are not cut in half";
    // A NaN rate is stored as 0.
    EXPECT_EQ(c->rate, 0.0);
}

// --- Prices through the list ----------------------------------------------------------------------

TEST_F(CollectionSettingsStoreTest, PricesUseTheirStoredRateAndADeletedCurrencyIsRelabelled)
{
    poundsAndDollars();
    // The row is built by hand: append, fill it through the row wrapper, post.
    data->ttDVD.append();
    DvdRow dvd(data->ttDVD);
    dvd.setTitle(QStringLiteral("Film"));
    dvd.setFolderId(0);
    dvd.setRrpPrice(15.0);
    dvd.setRrpCurrency(dollarsId);
    // The rate in force when the price was entered is stored on the row itself.
    dvd.setRrpRate(1.5);
    data->ttDVD.post();
    const QLocale c = QLocale::c();

    // The price is read from the DVD record under the cursor.
    const Price price = Store::price(DvdRow(data->ttDVD));
    // 15 dollars at the stored rate 1.5 give 15 / 1.5 = 10 pounds, shown in brackets after the
    // foreign amount.
    EXPECT_EQ(store->priceText(price, PriceLayout::Inline, c), QStringLiteral("$15.00 USD (£10.00 GBP)"));
    // The two-line layout puts the local amount on its own line after a CR LF.
    EXPECT_EQ(store->priceText(price, PriceLayout::TwoLine, c), QStringLiteral("$15.00 USD\r\n£10.00 GBP"));
    EXPECT_EQ(store->localAmount(price), 10.0);

    Currency dearer = dollars();
    dearer.id = dollarsId;
    dearer.rate = 3.0;
    // The currency's rate is now 3.0, which would give £5.00 if the current rate were used.
    ASSERT_TRUE(store->editCurrency(dearer));
    EXPECT_EQ(store->priceText(price, PriceLayout::Inline, c), QStringLiteral("$15.00 USD (£10.00 GBP)"))
        << "the price keeps the rate it was entered with";

    ASSERT_EQ(store->removeCurrency(dollarsId), Store::CurrencyRemoval::Removed);
    // Once its currency is gone, the amount is shown unconverted in the local currency as £15.00
    // and counts as 15 locally.
    EXPECT_EQ(store->priceText(price, PriceLayout::Inline, c), QStringLiteral("£15.00 GBP"));
    EXPECT_EQ(store->localAmount(price), 15.0);

    // poundsAndDollars has written a settings row, so the dereference reads it.
    CollectionSettings off = *store->storedSettings();
    off.multipleCurrencies = false;
    ASSERT_EQ(store->writeSettings(off), Store::SettingsWrite::Written);
    // With multiple currencies off, only the symbol and the amount remain, with no notation and no
    // local part.
    EXPECT_EQ(store->priceText(price, PriceLayout::Inline, c), QStringLiteral("$15.00"));
}

TEST_F(CollectionSettingsStoreTest, APurchaseWithoutAUsableRateCountsItsAmount)
{
    poundsAndDollars();
    data->ttPurchase.append();
    PurchaseRow purchase(data->ttPurchase);
    purchase.setDvdId(1);
    purchase.setFolderId(-1);
    purchase.setPurchasePrice(12.5);
    purchase.setPurchaseCurrency(dollarsId);   // the rate left unset reads as 0
    data->ttPurchase.post();

    const Price price = Store::price(PurchaseRow(data->ttPurchase));
    // A rate of 0 is not divided by; the 12.5 counts unchanged as the local amount.
    EXPECT_EQ(store->localAmount(price), 12.5);
    // The German locale gives the decimal comma in both parts, and the local part equals the
    // amount because the rate is 0.
    EXPECT_EQ(store->priceText(price, PriceLayout::Inline, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("$12,50 USD (£12,50 GBP)"));
}

// --- Repair of a missing local currency -----------------------------------------------------------

// Turns multiple currencies on in the settings row behind the store's back, with `local` as the
// default currency, as a damaged or foreign file would hold.
void breakLocalCurrency(CollectionData& data, int local)
{
    // Moves to the first row so that an existing settings row is edited rather than a second one
    // appended.
    data.ttSettings.first();
    if (data.ttSettings.isEmpty())
        data.ttSettings.append();
    else
        data.ttSettings.edit();
    SettingsRow row(data.ttSettings);
    row.setCurrencyMultipleMode(true);
    row.setCurrencyDefault(local);
    // Posting writes the damaged values straight to the table, without the checks writeSettings
    // makes.
    data.ttSettings.post();
}

TEST_F(CollectionSettingsStoreTest, AMissingLocalCurrencyIsRepairedOnceAtOpenAndWrittenBack)
{
    poundsAndDollars();
    // Two damaged values: no currency at all, and an id no currency has.
    for (const int local : {-1, dollarsId + 100}) {
        SCOPED_TRACE(local);
        // On the second pass this edits the reopened collection, whose flag the first repair
        // turned off.
        breakLocalCurrency(*data, local);
        // Cleared so that the count below covers only this reopen.
        ui.messages.clear();
        saveAndReopen();
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].text, kRepairText);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_FALSE(data->settings().multipleCurrencies);
        EXPECT_EQ(data->settings().defaultCurrency, local) << "only the flag is repaired";
        ASSERT_TRUE(store->storedSettings());
        EXPECT_FALSE(store->storedSettings()->multipleCurrencies) << "written back to the working copy";
        // The repair edits the one settings row rather than adding another.
        EXPECT_EQ(data->ttSettings.recordCount(), 1);

        // Reading the settings again finds the flag already off, so no second message is shown.
        data->readCollectionSettings();
        EXPECT_EQ(ui.messages.size(), 1) << "shown once";
        saveAndReopen(QStringLiteral("again.swl"));
        // The file saved after the repair holds the flag off, so opening it shows nothing new.
        EXPECT_EQ(ui.messages.size(), 1) << "the saved file is repaired";
    }
}

TEST_F(CollectionSettingsStoreTest, AValidLocalCurrencyIsLeftAlone)
{
    poundsAndDollars();
    saveAndReopen();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(data->settings().multipleCurrencies);
    EXPECT_EQ(data->settings().defaultCurrency, poundsId);
}

} // namespace
} // namespace shelfwise
