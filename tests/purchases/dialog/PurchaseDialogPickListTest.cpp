// The purchase dialog's Store and Type are pick-list combos like the DVD dialog's: "<none>", the
// global entries sorted, "Create New..." (which opens the quick entry); a stored value missing from
// its list asks the missing-value question, and the answer decides where it is saved; entries made
// for the global list reach the store only when the Purchase Manager's dialog is accepted.
#include "purchases/PurchaseDialog.h"
#include "purchases/PurchaseListModel.h"
#include "purchases/PurchaseManager.h"

#include "collection/picklists/PickListModel.h"
#include "collection/picklists/PickListStore.h"
#include "support/LendingCollection.h"
#include "widgets/PickListCombo.h"
#include "widgets/QuickFieldDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace shelfwise;
using test::LendingCollection;
using test::TestPurchase;

// Registers MissingValueAnswer with Qt's meta-type system so it can be used as a QTest data column
// and read back with QFETCH.
Q_DECLARE_METATYPE(MissingValueAnswer)

namespace {

QStringList comboTexts(const PickListCombo* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The stores are given out of order on purpose, so the tests can see that the combo sorts them
// ("Amazon", "Corner Shop", "market"). The types are given out of order too.
PurchaseDialog::Choices storesAndTypes()
{
    PurchaseDialog::Choices c;
    c.stores = {QStringLiteral("market"), QStringLiteral("Amazon"), QStringLiteral("Corner Shop")};
    c.types = {QStringLiteral("Online"), QStringLiteral("Gift")};
    return c;
}

// Fills the quick entry that opens next with `text`, global or local, and presses OK.
void answerQuickEntry(const QString& text, bool local, QString* header)
{
    // A zero-delay single shot runs only when an event loop turns, and the quick entry's modal
    // exec starts such a loop. So this must be queued before the action that opens the dialog, and
    // the caller's `header` must live until then.
    QTimer::singleShot(0, [=] {
        auto* quick = qobject_cast<QuickFieldDialog*>(QApplication::activeModalWidget());
        // If no quick entry is the active modal widget, nothing is filled and `header` stays
        // empty. The caller's header check then fails.
        if (!quick)
            return;
        *header = quick->header();
        // Reaches the line edit and check box by their object names "txtFieldName" and "chkLocal".
        quick->findChild<QLineEdit*>(QStringLiteral("txtFieldName"))->setText(text);
        quick->findChild<QCheckBox*>(QStringLiteral("chkLocal"))->setChecked(local);
        quick->accept();
    });
}

} // namespace

// Drives PurchaseDialog directly, or through PurchaseManager's dialog runner, and checks the combo
// contents, the missing-value prompt and what details() returns.
class PurchaseDialogPickListTest : public QObject {
    Q_OBJECT

private slots:
    void theCombosHoldNoneTheSortedEntriesAndCreateNew()
    {
        test::ScriptedUi ui;
        PurchaseDialog dialog(PurchaseDialog::Mode::Add, QStringLiteral("X"), storesAndTypes(), ui);
        dialog.setDetails({});
        QCOMPARE(comboTexts(dialog.storeBox()),
                 QStringList({"<none>", "Amazon", "Corner Shop", "market", "Create New..."}));
        QCOMPARE(comboTexts(dialog.typeBox()), QStringList({"<none>", "Gift", "Online", "Create New..."}));
        QVERIFY(!dialog.storeBox()->isEditable());
        QCOMPARE(dialog.storeBox()->currentText(), QStringLiteral("<none>"));
        const PurchaseDetails d = dialog.details();
        QVERIFY(d.store.isEmpty() && d.storeLocal.isEmpty() && d.type.isEmpty() && d.typeLocal.isEmpty());
    }

    // Stored values load as the DVD dialog loads them and save back by their marks.
    void storedValuesLoadAndSaveByTheirMarks_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("storeLocal");
        QTest::addColumn<MissingValueAnswer>("answer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("savedStore");
        QTest::addColumn<QString>("savedLocal");
        QTest::addColumn<QStringList>("newGlobal");
        const QStringList none;
        // The question shows the stored value "Fish & Chips" with its ampersand doubled ("Fish &&
        // Chips").
        const QString question = QStringLiteral(
            "The <B>Store</B> type \"<B>Fish && Chips</B>\" was not found in the list. What would you like to do?");
        // "Amazon" is in the store list and "Auntie" comes in as a local value, so neither row
        // asks anything. The last three rows cover the three answers for a value that is not in
        // the list.
        QTest::newRow("global entry") << "Amazon" << "" << MissingValueAnswer::Discard << none << "Amazon" << "" << none;
        QTest::newRow("local value") << "" << "Auntie" << MissingValueAnswer::Discard << none << "" << "Auntie" << none;
        QTest::newRow("missing, made global")
            << "Fish & Chips" << "" << MissingValueAnswer::Global << QStringList{question} << "Fish & Chips" << ""
            << QStringList{"Fish & Chips"};
        QTest::newRow("missing, kept local")
            << "Fish & Chips" << "" << MissingValueAnswer::Local << QStringList{question} << "" << "Fish & Chips" << none;
        QTest::newRow("missing, discarded")
            << "Fish & Chips" << "" << MissingValueAnswer::Discard << QStringList{question} << "" << "" << none;
    }
    // Type is always "Gift", which is in the list, so at most one question, the store's, is
    // expected.
    void storedValuesLoadAndSaveByTheirMarks()
    {
        QFETCH(QString, store);
        QFETCH(QString, storeLocal);
        QFETCH(MissingValueAnswer, answer);
        QFETCH(QStringList, asked);
        QFETCH(QString, savedStore);
        QFETCH(QString, savedLocal);
        QFETCH(QStringList, newGlobal);
        test::ScriptedUi ui;
        PurchaseDialog dialog(PurchaseDialog::Mode::Edit, QStringLiteral("X"), storesAndTypes(), ui);
        QStringList questions;
        // Records every markup it is shown and returns the row's answer. Comparing the whole list
        // also proves that no extra question is asked.
        dialog.setMissingValuePrompt([&](const QString& markup) {
            questions << markup;
            return answer;
        });
        PurchaseDetails stored;
        stored.store = store;
        stored.storeLocal = storeLocal;
        stored.type = QStringLiteral("Gift");
        dialog.setDetails(stored);
        QCOMPARE(questions, asked);
        const PurchaseDetails d = dialog.details();
        QCOMPARE(d.store, savedStore);
        QCOMPARE(d.storeLocal, savedLocal);
        QCOMPARE(d.type, QStringLiteral("Gift"));
        // Only the Global answer puts the value in the list's new global entries. Local moves it
        // to storeLocal, and Discard clears both fields.
        QCOMPARE(dialog.storeList().newGlobalEntries(), newGlobal);
    }

    // "Create New..." opens the quick entry for the list "Store" and selects what it gives.
    void createNewOpensTheQuickEntryAndSelectsTheEntry()
    {
        test::ScriptedUi ui;
        PurchaseDialog dialog(PurchaseDialog::Mode::Add, QStringLiteral("X"), storesAndTypes(), ui);
        dialog.setDetails({});
        QString header;
        // Queued before the combo is activated, because that activation blocks inside the modal
        // quick entry until the queued callback accepts it.
        answerQuickEntry(QStringLiteral("Flea market"), true, &header);
        PickListCombo* box = dialog.storeBox();
        // The last index is "Create New...": with five items, index 4. Emitting activated stands
        // in for the user choosing it.
        emit box->activated(box->count() - 1);
        // A header that is no longer empty shows that the quick entry really opened.
        QVERIFY(!header.isEmpty());
        QCOMPARE(box->currentText(), QStringLiteral("Flea market"));
        // The entry was made local, so it is saved in storeLocal and store stays empty.
        QCOMPARE(dialog.details().storeLocal, QStringLiteral("Flea market"));
        QVERIFY(dialog.details().store.isEmpty());
    }

    // The Purchase Manager offers the store's lists and, after OK only, appends the new global entries.
    void theManagerAppendsNewGlobalEntriesOnlyAfterOk_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void theManagerAppendsNewGlobalEntriesOnlyAfterOk()
    {
        QFETCH(bool, accept);
        // One DVD without a purchase gives view-all mode a row to add a purchase to.
        LendingCollection c;
        QVERIFY(c.ok);
        c.dvd(QStringLiteral("Unbought"));
        QTemporaryDir dir;
        // Both list files live in a temporary directory, so the appended entries start from an
        // empty store in every run.
        PickListStore store(dir.filePath(QStringLiteral("dataitem.lst")), dir.filePath(QStringLiteral("none.lst")), c.ui);
        QVERIFY(store.open());
        // The global lists hold only "Amazon" and "Gift", which is why the offered combos have
        // three items each.
        store.append(QStringLiteral("Store"), QStringLiteral("Amazon"));
        store.append(QStringLiteral("Purchase Type"), QStringLiteral("Gift"));
        PurchaseManager m(c.data, c.ui);
        m.setPickLists(&store);
        m.load();
        // Row 0 is the "Unbought" DVD, shown only with view-all on, and addPurchase acts on it.
        m.setViewAll(true);
        m.selectRow(0);
        QStringList offered;
        // Stands in for the dialog's exec. It captures the offered lists, adds a new global store
        // entry and a local type entry, then accepts or rejects the dialog.
        m.setDialogRunner([&](QDialog& d) {
            auto& dialog = static_cast<PurchaseDialog&>(d);
            offered = comboTexts(dialog.storeBox()) + comboTexts(dialog.typeBox());
            dialog.storeList().addEntry(QStringLiteral("Flea market"), PickMark::NewGlobal);
            dialog.typeList().addEntry(QStringLiteral("Swap"), PickMark::Local);
            accept ? dialog.accept() : dialog.reject();
            return dialog.result() == QDialog::Accepted;
        });
        m.addPurchase();
        // The store combo's three texts come first, then the type combo's three.
        QCOMPARE(offered, QStringList({"<none>", "Amazon", "Create New...", "<none>", "Gift", "Create New..."}));
        QCOMPARE(store.texts(QStringLiteral("Store")),
                 accept ? QStringList({"Amazon", "Flea market"}) : QStringList({"Amazon"}));
        QCOMPARE(store.texts(QStringLiteral("Purchase Type")), QStringList({"Gift"}));   // local stays local
        // The purchase record itself is written only on OK as well.
        QCOMPARE(c.data.ttPurchase.recordCount(), accept ? 1 : 0);
        if (accept) {
            const PurchaseListRow* row = m.selectedRow();
            QVERIFY(row);
            // After adding, the new row is still selected and shows the store chosen in the
            // dialog.
            QCOMPARE(row->store, QStringLiteral("Flea market"));
        }
    }
};

QTEST_MAIN(PurchaseDialogPickListTest)
#include "PurchaseDialogPickListTest.moc"
