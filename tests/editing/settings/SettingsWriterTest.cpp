// Writing the settings dialog's form: the password exactly as typed, the currency list with kept
// ids and the local currency carried by id, custom data, and folders unlocked when folder
// protection goes.
#include "editing/settings/SettingsWriter.h"

#include "SettingsTestCollection.h"
#include "collection/CollectionSettingsRead.h"
#include "collection/rows/SecurityRow.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using test::SettingsTestCollection;

// Each test gets a freshly created collection in c. read() and write() build a new SettingsWriter
// over c.data on every call, so nothing is cached between a write and the next read.
class SettingsWriterTest : public ::testing::Test {
protected:
    SettingsForm read() { return SettingsWriter(*c.data).read(); }
    void write(const SettingsForm& form)
    {
        const SettingsWriter::Outcome outcome = SettingsWriter(*c.data).write(form);
        // ASSERT_TRUE inside this void helper returns only from the helper: a failed write prints
        // the writer's error, and the calling test still goes on to its own checks.
        ASSERT_TRUE(outcome.written) << outcome.error.toStdString();
    }
    std::vector<Currency> currencies() { return CollectionSettingsStore(*c.data).currencies(); }

    SettingsTestCollection c;
};

// An untouched collection must map to an all-false form, with a currency list that holds no
// currency at all.
TEST_F(SettingsWriterTest, ANewCollectionReadsAsNothingTicked)
{
    const SettingsForm form = read();
    EXPECT_FALSE(form.protection);
    EXPECT_FALSE(form.imagesExternal);
    EXPECT_FALSE(form.multipleCurrencies);
    EXPECT_TRUE(form.currencies.holdsNoCurrency());
}

TEST_F(SettingsWriterTest, ThePasswordIsStoredExactlyAsTypedAndRemovedWithProtection)
{
    SettingsForm form = read();
    form.protection = true;
    // The leading and trailing spaces show whether the password is trimmed anywhere on its way in
    // or back out.
    form.password1 = form.password2 = "  secret ";
    form.hint = "the usual";
    form.protectFile = true;
    write(form);
    EXPECT_EQ(c.data->security().password, "  secret ");
    EXPECT_TRUE(c.data->security().protectFile);
    // The password is read straight from the security table with the collection's password key,
    // not only from the in-memory security(), so what was stored is checked as well.
    EXPECT_EQ(readCollectionSecurity(c.data->ttSecurity, c.data->keys().password).password, "  secret ");
    const SettingsForm again = read();
    EXPECT_TRUE(again.protection);
    EXPECT_EQ(again.password1, "  secret ");

    // Untick protection and write the same form again; the security rows must then be gone.
    form.protection = false;
    write(form);
    // The table's filter is switched off first, so the count of zero is not limited by the filter.
    c.data->ttSecurity.setFiltered(false);
    EXPECT_EQ(c.data->ttSecurity.recordCount(), 0);
    EXPECT_TRUE(c.data->security().password.isEmpty());
}

TEST_F(SettingsWriterTest, CurrenciesKeepTheirIdsAndTheLocalCurrencyIsCarriedById)
{
    CollectionSettingsStore store(*c.data);
    // Ids are taken from addCurrency, so the test never depends on the numbers the store hands
    // out.
    const int pound = store.addCurrency({-1, "Pound", "GBP", "£", 1.0});
    const int dollar = store.addCurrency({-1, "Dollar", "USD", "$", 1.5});
    const int yen = store.addCurrency({-1, "Yen", "JPY", "¥", 150.0});
    SettingsForm form = read();
    form.multipleCurrencies = true;
    // tick marks a row by its position in the list. The list here is Pound, Dollar, Yen, so row 1
    // is Dollar; after the write the settings must hold Dollar's id.
    form.currencies.tick(1);   // Dollar
    write(form);
    ASSERT_EQ(c.data->settings().defaultCurrency, dollar);

    form = read();
    ASSERT_EQ(form.currencies.localRow(), 1);
    EXPECT_EQ(form.currencies.remove(0), CurrencyList::Removal::Removed);   // Pound
    form.currencies.edit(0, {-1, "US Dollar", "USD", "$", 1.25});           // the local one, renamed
    form.currencies.add({-1, "Euro", "EUR", "€", 1.1});
    write(form);

    const std::vector<Currency> now = currencies();
    ASSERT_EQ(now.size(), 3U);
    EXPECT_EQ(now[0], (Currency{dollar, "US Dollar", "USD", "$", 1.25}));
    EXPECT_EQ(now[1].id, yen);
    EXPECT_EQ(now[2].name, "Euro");
    // The Euro is new, so it must not reuse the id of the removed Pound.
    EXPECT_NE(now[2].id, pound);
    EXPECT_EQ(c.data->settings().defaultCurrency, dollar);
    EXPECT_TRUE(c.data->settings().multipleCurrencies);

    form = read();
    // After the second write the list is Dollar, Yen, Euro, so row 2 is the Euro. Its id only
    // exists once the earlier write has stored it.
    form.currencies.tick(2);   // the Euro, written before with a new id
    write(form);
    EXPECT_EQ(c.data->settings().defaultCurrency, now[2].id);
}

TEST_F(SettingsWriterTest, CustomDataIsWrittenAndABlankTabNameReadsAsCustomData)
{
    SettingsForm form = read();
    form.customData = true;
    form.generalTabName = "Extras";
    form.generalFields[4] = "Shelf";
    // The blank disc tab name is stored, but the form reads it back as the text "Custom Data".
    form.discTabName = "";
    write(form);
    EXPECT_TRUE(c.data->settings().customData);
    EXPECT_EQ(c.data->settings().generalTabName, "Extras");
    EXPECT_EQ(c.data->settings().generalFields[4], "Shelf");
    EXPECT_EQ(read().discTabName, "Custom Data");
}

TEST_F(SettingsWriterTest, TurningFolderProtectionOffUnlocksEveryFolder)
{
    tome::Table& folders = c.data->ttFolder;
    // Three folders f0, f1 and f2; i != 1 locks f0 and f2 and leaves f1 unlocked.
    for (int i = 0; i < 3; ++i) {
        folders.append();
        FolderRow row(folders);
        row.setName("f" + QString::number(i));
        row.setLocked(i != 1);
        folders.post();
    }
    SettingsForm form = read();
    form.protection = true;
    form.password1 = form.password2 = "pw";
    form.protectFolders = true;
    // The same writer object does both writes. The first write keeps folder protection on and so
    // unlocks nothing; the second turns it off and must report that it did.
    SettingsWriter writer(*c.data);
    EXPECT_FALSE(writer.write(form).foldersUnlocked);
    form.protectFolders = false;
    const SettingsWriter::Outcome outcome = writer.write(form);
    EXPECT_TRUE(outcome.foldersUnlocked);
    // The filter is dropped so that the loop visits every folder row.
    folders.setFiltered(false);
    for (folders.first(); !folders.eof(); folders.next())
        EXPECT_FALSE(FolderRow(folders).locked());
}

// storedMode() also answers 1 when no settings are stored yet, so the check below passes only if
// the writer left the image mode alone.
TEST_F(SettingsWriterTest, TheImageModeIsNotWrittenHereButItsChangeIsReported)
{
    SettingsForm form = read();
    form.imagesExternal = true;
    const SettingsWriter::Outcome outcome = SettingsWriter(*c.data).write(form);
    EXPECT_TRUE(outcome.imageModeChanges);
    EXPECT_EQ(c.storedMode(), 1);
    form.imagesExternal = false;
    // The stored mode never changed, so switching back to direct storage reports no change.
    EXPECT_FALSE(SettingsWriter(*c.data).write(form).imageModeChanges);
}

} // namespace
} // namespace shelfwise
