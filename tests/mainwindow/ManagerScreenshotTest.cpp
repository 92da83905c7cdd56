// Both managers filled from a realistic sample collection, grabbed as pictures: every visible
// column has a caption and the lists, notes, summary and status are filled. With
// SHELFWISE_SCREENSHOT_DIR set the pictures are kept there (loan-manager.png, purchase-manager.png)
// to be looked at.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "loans/LoanManager.h"
#include "purchases/PurchaseManager.h"
#include "support/ScriptedUi.h"
#include "widgets/MarkupLabel.h"

#include <QDir>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace shelfwise;

class ManagerScreenshotTest : public QObject {
    Q_OBJECT

private:
    // QTest::qWaitForWindowExposed waits until the widget is exposed on screen before grab is
    // called. A failing QVERIFY here returns only from keep, so the test goes on to the next
    // manager. The picture is saved only when SHELFWISE_SCREENSHOT_DIR is set.
    static void keep(QWidget& w, const QString& name)
    {
        w.resize(1100, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage image = w.grab().toImage();
        QVERIFY(!image.isNull());
        const QString dir = qEnvironmentVariable("SHELFWISE_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(image.save(QDir(dir).filePath(name)));
    }

private slots:
    void bothManagersWithASampleCollection()
    {
        QTemporaryDir dir;
        test::ScriptedUi ui;
        CollectionData data(ui);
        // The database is created directly, and the settings are read both before the generator
        // fills it and after.
        QVERIFY(data.createCollectionDatabase(dir.filePath(QStringLiteral("sample.$sw"))));
        data.readCollectionSettings();
        const SampleCounts counts = CollectionSampleGenerator(300, 3).fill(data);
        data.readCollectionSettings();
        QVERIFY(counts.loans > 0);

        LoanManager loans(data, ui);
        // Today is fixed before load, so anything the loan manager derives from the current date
        // stays the same from run to run.
        loans.setToday(QDate(2021, 1, 1));
        loans.load();
        QVERIFY(loans.proxy()->rowCount() > 0);
        QVERIFY(loans.status()->markup().startsWith(QStringLiteral("Total items on loan : <B>")));
        keep(loans, QStringLiteral("loan-manager.png"));

        PurchaseManager purchases(data, ui);
        purchases.load();
        QVERIFY(purchases.proxy()->rowCount() > 0);
        // Needs at least two top-level items, since topLevelItem(1) gives null otherwise.
        QVERIFY(purchases.tree()->topLevelItem(1)->childCount() > 0);
        QCOMPARE(purchases.summary()->rowCount(), 9);
        // A row is selected before the grab so that the picture shows a selected row.
        purchases.selectRow(0);
        keep(purchases, QStringLiteral("purchase-manager.png"));
    }
};

QTEST_MAIN(ManagerScreenshotTest)
#include "ManagerScreenshotTest.moc"
