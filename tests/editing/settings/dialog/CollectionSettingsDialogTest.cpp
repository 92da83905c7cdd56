// The collection settings dialog offscreen: OK's checks in order with their messages, the page they
// show and the field they focus, whatever page was shown; the password written exactly as typed;
// the currency list's Add, Edit and Delete with the currency dialog's checks; and a change of the
// image storage converting the images.
#include "editing/settings/CollectionSettingsDialog.h"
#include "editing/settings/CurrencyDialog.h"

#include "editing/settings/SettingsTestCollection.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace shelfwise;
using shelfwise::test::SettingsTestCollection;

// Registering SettingsPage lets it serve as a QTest data column and as a QFETCH type.
Q_DECLARE_METATYPE(shelfwise::SettingsPage)

namespace {

// child looks up a widget by its object name and stops the whole run with qFatal when none exists.
// A renamed widget therefore fails loudly instead of leading to a null dereference.
template <class W>
W* child(QWidget& parent, const char* name)
{
    W* w = parent.findChild<W*>(QString::fromLatin1(name));
    if (w == nullptr)
        qFatal("no child %s", name);
    return w;
}

void clickOk(QDialog& dialog)
{
    // This takes the first button box found in the dialog and clicks its OK button, which runs the
    // dialog's checks exactly as a user's click would.
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    buttons->button(QDialogButtonBox::Ok)->click();
}

// A currency dialog runner that types `currency` and presses OK; the dialog's result tells whether
// it closed.
CollectionSettingsDialog::DialogRunner typing(const Currency& currency, int* results = nullptr)
{
    // The currency is captured by value, so the runner stays usable after the caller's temporary
    // is gone. Only name, notation and symbol are typed, and the rate is left as the dialog had
    // it. accept() may be refused by the dialog's checks, so the result is read afterwards, and
    // results counts only the times the dialog really closed.
    return [currency, results](QDialog& d) {
        auto& dialog = static_cast<CurrencyDialog&>(d);
        dialog.nameField()->setText(currency.name);
        dialog.notationField()->setText(currency.notation);
        dialog.symbolField()->setText(currency.symbol);
        dialog.accept();
        if (results != nullptr && dialog.result() == QDialog::Accepted)
            ++*results;
        return dialog.result() == QDialog::Accepted;
    };
}

} // namespace

// c, added and toDelete are rebuilt in init() before every test. added and toDelete are the two
// lists handed to the dialog as its pending image files.
class CollectionSettingsDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsTestCollection> c;
    QStringList added;
    QStringList toDelete;

    std::unique_ptr<CollectionSettingsDialog> dialog()
    {
        // The dialog works on the fixture's data, scripted UI and image store, and is shown before
        // it is returned.
        auto d = std::make_unique<CollectionSettingsDialog>(*c->data, c->ui, c->images, PendingImageFiles{added, toDelete});
        d->show();
        return d;
    }

private slots:
    // QtTest calls init() before each test function, so every test starts with a new collection
    // and empty pending-file lists.
    void init()
    {
        c = std::make_unique<SettingsTestCollection>();
        added.clear();
        toDelete.clear();
    }

    void opensOnTheSecurityPageWithProtectionOff()
    {
        auto d = dialog();
        QCOMPARE(d->currentPage(), SettingsPage::Security);
        QVERIFY(!child<QCheckBox>(*d, "cbPasswordProtection")->isChecked());
        QVERIFY(!child<QLineEdit>(*d, "txtPassword1")->isEnabled());
        QVERIFY(child<QRadioButton>(*d, "rbImageDirect")->isChecked());
        QVERIFY(child<QPushButton>(*d, "btnCurrencyAdd")->isEnabled());
        QVERIFY(!child<QPushButton>(*d, "btnCurrencyEdit")->isEnabled());
    }

    // Each row fills both passwords, the multiple-currency tick and the tab name, then gives the
    // single message expected, the page it must show and the field it must focus.
    void checksShowTheirPageAndFocusTheirField_data()
    {
        QTest::addColumn<QString>("password1");
        QTest::addColumn<QString>("password2");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QString>("tabName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<SettingsPage>("page");
        QTest::addColumn<QString>("focus");
        const QString blank = "Your password cannot be blank.";
        const QString mismatch = "Passwords do not match, please make sure they are identical.";
        const QString noCurrency = "You must have at least one currency entered to enable multiple currency mode.";
        const QString noTab = "The DVD & box-set tab name cannot be blank.";
        // Rows that pass the password check use "Tab" so they cannot trip the tab-name check.
        QTest::newRow("blank passwords") << "" << "" << false << "Tab" << blank << SettingsPage::Security << "txtPassword1";
        QTest::newRow("only blanks") << "   " << "   " << false << "Tab" << blank << SettingsPage::Security << "txtPassword1";
        QTest::newRow("different") << "abc" << "abd" << false << "Tab" << mismatch << SettingsPage::Security << "txtPassword1";
        QTest::newRow("trailing blank") << "abc" << "abc " << false << "Tab" << mismatch << SettingsPage::Security
                                        << "txtPassword1";
        // Here every later check would fail too (multiple currencies with none entered, blank tab
        // name), yet only the password message may appear. This fixes the order in which the
        // checks run.
        QTest::newRow("password before currencies") << "" << "" << true << "" << blank << SettingsPage::Security
                                                    << "txtPassword1";
        // The currency check names no field, so the empty focus makes the test skip the focus
        // comparison for this row.
        QTest::newRow("no currency") << "pw" << "pw" << true << "" << noCurrency << SettingsPage::Currencies << "";
        // A tab name of spaces counts as blank, just as a password of only spaces does.
        QTest::newRow("blank tab name") << "pw" << "pw" << false << "  " << noTab << SettingsPage::CustomData
                                        << "txtGeneralCustomTabName";
    }

    void checksShowTheirPageAndFocusTheirField()
    {
        QFETCH(QString, password1);
        QFETCH(QString, password2);
        QFETCH(bool, multiple);
        QFETCH(QString, tabName);
        QFETCH(QString, message);
        QFETCH(SettingsPage, page);
        QFETCH(QString, focus);
        auto d = dialog();
        // Protection and custom data are always ticked, so the password and tab-name checks always
        // run.
        child<QCheckBox>(*d, "cbPasswordProtection")->setChecked(true);
        child<QLineEdit>(*d, "txtPassword1")->setText(password1);
        child<QLineEdit>(*d, "txtPassword2")->setText(password2);
        child<QCheckBox>(*d, "cbEnableMultipleCurrencies")->setChecked(multiple);
        child<QCheckBox>(*d, "cbCustomInfo")->setChecked(true);
        child<QLineEdit>(*d, "txtGeneralCustomTabName")->setText(tabName);
        // The dialog is moved to the Images page with focus on the hint field, so the page and
        // focus checked after OK must come from the failing check itself and not from where the
        // user was.
        d->showPage(SettingsPage::Images);
        child<QLineEdit>(*d, "txtHint")->setFocus();
        clickOk(*d);
        // The scripted UI must have shown exactly this one message, as information. The dialog
        // must stay open and the password must stay unstored.
        QCOMPARE(c->ui.texts(), QStringList(message));
        QCOMPARE(c->ui.messages.first().kind, MessageKind::Information);
        QCOMPARE(d->currentPage(), page);
        if (!focus.isEmpty())
            QCOMPARE(d->focusWidget()->objectName(), focus);
        QVERIFY(d->result() != QDialog::Accepted);
        QVERIFY(c->data->security().password.isEmpty());   // nothing written
    }

    void thePasswordIsWrittenExactlyAsTyped()
    {
        auto d = dialog();
        child<QCheckBox>(*d, "cbPasswordProtection")->setChecked(true);
        child<QLineEdit>(*d, "txtPassword1")->setText(" abc ");
        child<QLineEdit>(*d, "txtPassword2")->setText(" abc ");
        clickOk(*d);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // The stored password keeps its spaces, and a dialog opened afterwards shows it ticked and
        // untrimmed.
        QCOMPARE(c->data->security().password, QString(" abc "));
        auto again = dialog();
        QVERIFY(child<QCheckBox>(*again, "cbPasswordProtection")->isChecked());
        QCOMPARE(child<QLineEdit>(*again, "txtPassword1")->text(), QString(" abc "));
    }

    void currencyListAddEditAndDelete()
    {
        auto d = dialog();
        auto* grid = child<QTableWidget>(*d, "asgCurrencies");
        auto* edit = child<QPushButton>(*d, "btnCurrencyEdit");
        auto* del = child<QPushButton>(*d, "btnCurrencyDelete");
        // With no currency, the grid still has one empty row; edit and delete stay off until a
        // real currency exists.
        QCOMPARE(grid->rowCount(), 1);   // the empty row of a list without a currency

        d->setDialogRunner(typing({-1, "Pound", "GBP", "£", 1.0}));
        d->addCurrency();
        QCOMPARE(grid->item(0, 1)->text(), QString("Pound"));
        QCOMPARE(grid->item(0, 0)->checkState(), Qt::Checked);   // the first becomes local
        QVERIFY(edit->isEnabled() && del->isEnabled());

        d->setDialogRunner(typing({-1, "Dollar", "USD", "$", 1.0}));
        d->addCurrency();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(1, 0)->checkState(), Qt::Unchecked);

        // A name already in the list is refused, adding or editing; the dialog stays open.
        int closed = 0;
        // Adding a second "Pound", and renaming Dollar (row 1) to "Pound", must both be refused.
        // closed stays 0 because neither dialog accepted, and each refusal shows the same message
        // once.
        d->setDialogRunner(typing({-1, "Pound", "X", "x", 1.0}, &closed));
        d->addCurrency();
        grid->selectRow(1);
        d->editCurrency();
        QCOMPARE(closed, 0);
        QCOMPARE(c->ui.texts(), QStringList({"A currency with this name already exists.",
                                             "A currency with this name already exists."}));
        QCOMPARE(grid->rowCount(), 2);

        // The local currency cannot be deleted; another one asks first.
        c->ui.messages.clear();
        // Row 0 is Pound, the local currency, so deleting it is refused with a message.
        grid->selectRow(0);
        d->deleteCurrency();
        QCOMPARE(c->ui.texts(), QStringList("You cannot delete the local currency."));
        // The answer is queued before the delete, so the confirmation it asks for receives Yes.
        c->ui.answers << MessageResult::Yes;
        grid->selectRow(1);
        d->deleteCurrency();
        QCOMPARE(grid->rowCount(), 1);
        // After Dollar is removed only Pound is left, and Edit is expected to be disabled.
        QVERIFY(!edit->isEnabled());

        // Multiple-currency mode passes the currency check now that one currency remains. The
        // stored default must be that currency's id.
        child<QCheckBox>(*d, "cbEnableMultipleCurrencies")->setChecked(true);
        clickOk(*d);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        const auto currencies = CollectionSettingsStore(*c->data).currencies();
        QCOMPARE(currencies.size(), std::size_t(1));
        QCOMPARE(c->data->settings().defaultCurrency, currencies.front().id);
        QVERIFY(c->data->settings().multipleCurrencies);
    }

    void changingTheImageStorageConvertsTheImages()
    {
        // One DVD with the text "front" in image slot 0 while images are still stored inside the
        // collection.
        c->data->ttDVD.append();
        DvdRow(c->data->ttDVD).setImage(0, "front");
        c->data->ttDVD.post();
        auto d = dialog();
        child<QRadioButton>(*d, "rbImageExternal")->setChecked(true);
        clickOk(*d);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // Picking external storage and pressing OK must store the Files mode, write one file into
        // Images/ and record it in the added list. Reading the pictures the Files way must then
        // give back "front".
        QCOMPARE(c->storedMode(), int(ImageStore::Files));
        QCOMPARE(c->imageFiles().size(), 1);
        QCOMPARE(added.size(), 1);
        QCOMPARE(c->pictures().first(), QString("front"));
    }
};

QTEST_MAIN(CollectionSettingsDialogTest)
#include "CollectionSettingsDialogTest.moc"
