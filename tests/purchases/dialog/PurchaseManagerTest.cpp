// The Purchase Manager and the purchase dialog offscreen: scopes from the tree, sorting on raw
// values, which commands are enabled when, the exact questions and messages, the summary and the
// status line, escaped notes.
#include "purchases/PurchaseDialog.h"
#include "purchases/PurchaseListModel.h"
#include "purchases/PurchaseManager.h"
#include "purchases/PurchaseRecords.h"

#include "collection/picklists/PickListModel.h"
#include "program/IniFile.h"
#include "support/LendingCollection.h"
#include "widgets/MarkupLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace shelfwise;
using test::LendingCollection;
using test::TestPurchase;

namespace {

// Reads the PlainTitle column through the proxy, so the list follows the proxy's current filter
// and sort order.
QStringList titles(PurchaseManager& m)
{
    QStringList out;
    for (int r = 0; r < m.proxy()->rowCount(); ++r)
        out << m.proxy()->index(r, static_cast<int>(PurchaseColumn::PlainTitle)).data().toString();
    return out;
}

// Returns an empty string for a cell that was never set, instead of dereferencing a null item.
QString summaryCell(PurchaseManager& m, int r, int c)
{
    const QTableWidgetItem* item = m.summary()->item(r, c);
    return item ? item->text() : QString();
}

} // namespace

// Runs the Purchase Manager and dialog on a LendingCollection whose scripted UI records messages
// and answers questions from a queue.
class PurchaseManagerTest : public QObject {
    Q_OBJECT

private slots:
    // "Top" sits at the top of the collection, and "Shelf" holds a purchased and an unbought DVD.
    void theTreeChoosesTheRowsAndTheStatusCountsThem()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        const int f = c.folder(QStringLiteral("Shelf"));
        c.purchase(c.dvd(QStringLiteral("Top")), -1, {5.0});
        c.purchase(c.dvd(QStringLiteral("On shelf"), f), -1, {6.0});
        c.dvd(QStringLiteral("Unbought"), f);
        PurchaseManager m(c.data, c.ui);
        m.load();
        // The tree has "All Purchases" plus a second top-level item that has "Shelf" as its first
        // child.
        QCOMPARE(m.tree()->topLevelItemCount(), 2);
        QCOMPARE(m.tree()->topLevelItem(0)->text(0), QStringLiteral("All Purchases"));
        QCOMPARE(m.tree()->topLevelItem(1)->child(0)->text(0), QStringLiteral("Shelf"));
        // By default only DVDs with a purchase are listed, so "Unbought" is missing and the status
        // counts 2.
        QCOMPARE(titles(m), QStringList({"On shelf", "Top"}));
        QCOMPARE(m.status()->markup(), QStringLiteral("Total purchase records : <B>2</B>"));

        // Choosing "Shelf" narrows the list to its one purchased DVD. View-all then adds
        // "Unbought", and the status changes to counting movies.
        m.tree()->setCurrentItem(m.tree()->topLevelItem(1)->child(0));
        QCOMPARE(titles(m), QStringList({"On shelf"}));
        m.setViewAll(true);
        QCOMPARE(titles(m), QStringList({"On shelf", "Unbought"}));
        QCOMPARE(m.status()->markup(), QStringLiteral("Total movies : <B>2</B>"));
        // The add command is visible in view-all mode.
        QVERIFY(m.addAction()->isVisible());
        // The second top-level item alone holds only "Top". Adding subfolders brings in both Shelf
        // DVDs, because view-all is still on.
        m.tree()->setCurrentItem(m.tree()->topLevelItem(1));
        QCOMPARE(titles(m), QStringList({"Top"}));
        m.setIncludeSubfolders(true);
        QCOMPARE(titles(m), QStringList({"On shelf", "Top", "Unbought"}));
    }

    // Prices of 10, 9.5 and 100. Sorted as text they would give "10", "100", "9.5", so the order
    // checks that the sort uses raw values.
    void sortsPricesByValueAndASortDisablesTheCommands()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        c.purchase(c.dvd(QStringLiteral("ten")), -1, {10.0});
        c.purchase(c.dvd(QStringLiteral("nine fifty")), -1, {9.5});
        c.purchase(c.dvd(QStringLiteral("hundred")), -1, {100.0});
        PurchaseManager m(c.data, c.ui);
        m.load();
        m.selectRow(0);
        QVERIFY(m.editAction()->isEnabled());
        QVERIFY(m.deleteAction()->isEnabled());
        // Add is off because the selected row already has a purchase.
        QVERIFY(!m.addAction()->isEnabled());
        m.sortByColumn(static_cast<int>(PurchaseColumn::PricePaid));
        QCOMPARE(titles(m), QStringList({"nine fifty", "ten", "hundred"}));
        // After a sort, edit and delete are both disabled.
        QVERIFY(!m.editAction()->isEnabled());
        QVERIFY(!m.deleteAction()->isEnabled());
        // Sorting the same column again reverses the order: 100, 10, 9.5.
        m.sortByColumn(static_cast<int>(PurchaseColumn::PricePaid));
        QCOMPARE(titles(m), QStringList({"hundred", "ten", "nine fifty"}));
    }

    void deleteAsksAndTheLastPurchaseLeavesNoSummary()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        // The note holds markup and a CRLF line break, to check the escaping in the notes label.
        c.purchase(c.dvd(QStringLiteral("Only")), -1, {4.0, -1, 1.0, {}, QStringLiteral("<b>gift</b> & card\r\nfrom Ann")});
        PurchaseManager m(c.data, c.ui);
        QSignalSpy changed(&m, &PurchaseManager::purchaseChanged);
        m.load();
        // In the summary, row 0 column 1 is the purchase count, row 5 is labelled "Total spent",
        // and row 7 ends with the price and the title.
        QCOMPARE(summaryCell(m, 0, 1), QStringLiteral("1"));
        QCOMPARE(summaryCell(m, 5, 0), QStringLiteral("Total spent"));
        QVERIFY(summaryCell(m, 7, 1).endsWith(QStringLiteral("4.00 (Only)")));
        m.selectRow(0);
        // "<", ">" and "&" are escaped, and CRLF becomes a single "<BR>".
        QCOMPARE(m.notes()->markup(), QStringLiteral("&lt;b&gt;gift&lt;/b&gt; &amp; card<BR>from Ann"));

        // The first answer is No, so the record survives. The second is Yes and deletes it.
        c.ui.answers.enqueue(MessageResult::No);
        m.deletePurchase();
        QCOMPARE(c.ui.messages.last().text, QStringLiteral("Are you sure you want to delete this purchase record?"));
        QCOMPARE(c.ui.messages.last().buttons, MessageButtons::YesNo);
        QCOMPARE(c.data.ttPurchase.recordCount(), 1);
        c.ui.answers.enqueue(MessageResult::Yes);
        m.deletePurchase();
        QCOMPARE(c.data.ttPurchase.recordCount(), 0);
        // purchaseChanged fires only for the delete that really happened, not for the refused one.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m.model()->rowCount(), 0);
        QCOMPARE(m.status()->markup(), QStringLiteral("Total purchase records : <B>0</B>"));
        // With no purchases left, the summary's row 1 shows this message instead of figures.
        QCOMPARE(summaryCell(m, 1, 0), QStringLiteral("No summary data to display"));
        QVERIFY(!m.editAction()->isEnabled());
        QVERIFY(!m.deleteAction()->isEnabled());
    }

    void addInTheViewOfEveryItemWritesAndKeepsTheRowSelected()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        // The DVD starts without a purchase, so in view-all mode add is enabled and edit is not.
        const int dvd = c.dvd(QStringLiteral("New & shiny"));
        PurchaseManager m(c.data, c.ui);
        m.load();
        m.setViewAll(true);
        m.selectRow(0);
        QVERIFY(m.addAction()->isEnabled());
        QVERIFY(!m.editAction()->isEnabled());
        QString caption;
        // Fills in the dialog the way a user would: price 12.5, a local store entry and an order
        // date, then accepts.
        m.setDialogRunner([&](QDialog& d) {
            auto& dialog = static_cast<PurchaseDialog&>(d);
            caption = dialog.windowTitle();
            dialog.priceEdit()->setValue(12.5);
            dialog.storeList().addEntry(QStringLiteral("Corner shop"), PickMark::Local);
            dialog.orderedBox()->setChecked(true);
            dialog.orderedEdit()->setDate(QDate(2024, 2, 3));
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        m.addPurchase();
        QCOMPARE(caption, QStringLiteral("Add Purchase"));
        QCOMPARE(c.data.ttPurchase.recordCount(), 1);
        // The row that was added stays selected. It now has a purchase, so edit turns on and add
        // turns off.
        const PurchaseListRow* row = m.selectedRow();
        QVERIFY(row);
        QCOMPARE(row->dvdId, dvd);
        QVERIFY(row->hasPurchase());
        QCOMPARE(row->store, QStringLiteral("Corner shop"));
        QCOMPARE(row->orderDate, QDate(2024, 2, 3));
        QVERIFY(m.editAction()->isEnabled());
        QVERIFY(!m.addAction()->isEnabled());
    }

    void aRateOfZeroIsRefusedWithItsMessage()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        PurchaseDialog::Choices choices;
        choices.multipleCurrencies = true;
        // Currency 1, the Pound, is local with rate 1.0. Currency 2, the Dollar, has rate 1.25.
        choices.currencies = {{1, QStringLiteral("Pound"), QStringLiteral("GBP"), QStringLiteral("£"), 1.0},
                              {2, QStringLiteral("Dollar"), QStringLiteral("USD"), QStringLiteral("$"), 1.25}};
        choices.localCurrency = 1;
        PurchaseDialog dialog(PurchaseDialog::Mode::Edit, QStringLiteral("X"), choices, c.ui);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Purchase"));
        QCOMPARE(dialog.priceRateEdit()->value(), 1.0);
        dialog.priceCurrency()->setCurrentIndex(dialog.priceCurrency()->findData(2));
        // Choosing the Dollar copies its stored rate of 1.25 into the purchase rate.
        QCOMPARE(dialog.priceRateEdit()->value(), 1.25);
        dialog.rrpRateEdit()->setValue(0.0);
        dialog.priceRateEdit()->setValue(0.0);
        // With both rates at 0, the RRP rate is reported first. Only after it is fixed is the
        // purchase rate reported, and the dialog stays rejected.
        dialog.accept();
        QCOMPARE(c.ui.messages.last().text, QStringLiteral("The RRP currency exchange rate cannot be 0."));
        dialog.rrpRateEdit()->setValue(1.0);
        dialog.accept();
        QCOMPARE(c.ui.messages.last().text, QStringLiteral("The purchase currency exchange rate cannot be 0."));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.priceRateEdit()->setValue(2.0);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The typed rate of 2.0 is saved in place of the currency's 1.25. The rate is optional,
        // hence value_or.
        QCOMPARE(dialog.details().price.currency, 2);
        QCOMPARE(dialog.details().price.rate.value_or(0.0), 2.0);
    }
};

QTEST_MAIN(PurchaseManagerTest)
#include "PurchaseManagerTest.moc"
