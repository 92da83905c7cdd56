// The Loan Manager's and the Purchase Manager's Print, through the main window to a PDF printer: the
// print dialog opens in the manager's mode, the preview prints, and the text pdftotext reads back
// holds the report's title, the items with their borrowers or prices, and the totals.
#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "loans/LoanManager.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/LoanCommands.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "purchases/PurchaseManager.h"
#include "reports/PrintDialog.h"
#include "reports/PrintPreviewWindow.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QDate>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace shelfwise;

namespace {

// Gives the day count that loan dates are stored in: daysTo is 0 for QDate(1, 1, 1) itself, so the
// +1 makes that day 1 and the next day 2.
std::int32_t day(const QDate& d) { return static_cast<std::int32_t>(QDate(1, 1, 1).daysTo(d) + 1); }

// Three DVDs: "Alien & Co" lent to Zoë and bought at HMV for 12.50, "Brazil" lent to Sam and bought
// for 7.25, "Casablanca" neither.
QString writeCollection(const AppPaths& paths, test::ScriptedUi& ui, const QString& file)
{
    // Writes the file through its own CollectionData on the scripted UI. An empty return means
    // creation or saving failed, and each test checks for that with !f.file.isEmpty().
    CollectionData maker(ui);
    if (!maker.createNewCollection(paths.dataDir()))
        return {};
    // A null borrower makes the loop skip both the loan row and the purchase row, so the third
    // title appears in neither manager. The second item still writes an empty store string.
    const struct {
        const char* title;
        const char* borrower;
        double price;
        const char* store;
    } items[] = {{"Alien & Co", "Zoë Smith", 12.5, "HMV"}, {"Brazil", "Sam", 7.25, ""}, {"Casablanca", nullptr, 0, nullptr}};
    for (const auto& item : items) {
        // append opens a new row, the row wrapper sets its fields, and post commits it.
        // dvd.dvdId() is read after post and links the loan row and the purchase row to this DVD.
        maker.ttDVD.append();
        DvdRow dvd(maker.ttDVD);
        dvd.setTitle(QString::fromUtf8(item.title));
        dvd.setFolderId(0);
        maker.ttDVD.post();
        if (!item.borrower)
            continue;
        maker.ttLoan.append();
        LoanRow loan(maker.ttLoan);
        loan.setDvdId(dvd.dvdId());
        loan.setFolderId(-1);
        loan.setLoanName(QString::fromUtf8(item.borrower));
        loan.setLoanDate(day(QDate(2024, 3, 4)));
        maker.ttLoan.post();
        maker.ttPurchase.append();
        PurchaseRow purchase(maker.ttPurchase);
        purchase.setDvdId(dvd.dvdId());
        purchase.setFolderId(-1);
        purchase.setPurchasePrice(item.price);
        purchase.setPurchaseRate(1.0);
        purchase.setStorePurchased(QString::fromUtf8(item.store));
        maker.ttPurchase.post();
    }
    // Saves before closing, and returns the path only if the save succeeded.
    const bool saved = maker.saveCollectionFile(file);
    maker.closeCollectionFile();
    return saved ? file : QString();
}

// Runs pdftotext with -layout and "-" as the output, so the text arrives on stdout, and waits up
// to 30 seconds. If the tool fails, the result is whatever stdout held, possibly nothing, and the
// later contains checks then fail.
QString pdfText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Each test builds its own fixture. Members initialise in declaration order, so dir must come
// before paths, which is built from dir.path().
struct Fixture {
    QTemporaryDir dir;
    AppPaths paths{dir.path()};
    test::ScriptedUi ui;
    QString file;
    std::unique_ptr<CollectionData> data;
    std::unique_ptr<MainWindow> window;
    QString pdf;
    QString caption;

    Fixture()
    {
        test::prepareQuietProfile(paths);
        file = writeCollection(paths, ui, dir.filePath(QStringLiteral("print.swl")));
        // This is a second CollectionData, separate from the one writeCollection used and closed,
        // and it is the one the window opens the file with.
        data = std::make_unique<CollectionData>(ui);
        window = std::make_unique<MainWindow>(paths, ui, *data, file);
        window->openStartupFile();
        pdf = dir.filePath(QStringLiteral("list.pdf"));
        // The print dialog previews, and the preview prints to a PDF file.
        window->setPrintDialogRunner([this](PrintDialog& dialog) {
            // Records the caption so the tests can check which manager mode the print dialog
            // opened in.
            caption = dialog.windowTitle();
            dialog.setPreviewRunner([this](PrintPreviewWindow& preview) {
                // The chooser takes the place of picking a printer: it sends output to the PDF
                // file in the temp dir and returns true to go on; the int argument is not used.
                preview.setPrinterChooser([this](QPrinter& printer, int) {
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(pdf);
                    return true;
                });
                preview.print();
            });
            // The whole chain, from preview through print to the PDF, is set up inside the dialog
            // runner, so each test only has to trigger Print.
            dialog.preview();
        });
    }
    ~Fixture()
    {
        // The modified flag is cleared before close, so closing runs with an unmodified collection
        // whatever the test did.
        window->fileActions().setModified(false);
        window->close();
    }
};

// Matches Print by its text with or without the & mnemonic. A null return leaves printed false in
// the tests.
QAction* printAction(QDialog& manager)
{
    for (QAction* a : manager.findChildren<QAction*>())
        if (a->text() == QLatin1String("Print") || a->text() == QLatin1String("&Print"))
            return a;
    return nullptr;
}

} // namespace

class ManagerPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both tests read the PDF back with pdftotext, so the whole case is skipped when it cannot
        // be found on the PATH.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
    }

    void theLoanManagerPrintsTheLoans()
    {
        Fixture f;
        QVERIFY(!f.file.isEmpty());
        bool printed = false;
        // The loan manager is shown through loanCommands' dialog runner. Print is triggered while
        // the manager is open, and printed records that an action was found.
        f.window->loanCommands().setDialogRunner([&](QDialog& d) {
            if (auto* manager = qobject_cast<LoanManager*>(&d)) {
                QAction* print = printAction(*manager);
                if (print) {
                    print->trigger();
                    printed = true;
                }
            }
            return false;
        });
        f.window->actions().get(ActionId::LoanManager)->trigger();
        QVERIFY(printed);
        // The caption shows that the print dialog was opened in Loans mode and not in Purchases
        // mode.
        QCOMPARE(f.caption, PrintDialog::caption(PrintDialog::Mode::Loans));
        const QString text = pdfText(f.pdf);
        QVERIFY2(text.contains(PrintDialog::defaultTitle(PrintDialog::Mode::Loans)), qPrintable(text));
        for (const char* expected : {"Alien & Co", "Zoë Smith", "Brazil", "Sam"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + u'\n' + text));
        QVERIFY2(!text.contains(QLatin1String("Casablanca")), qPrintable(text));   // never lent
        // The "&" in the first title must come out once, so "&&" must not appear anywhere in the
        // text.
        QVERIFY2(!text.contains(QLatin1String("&&")), qPrintable(text));
        // The scripted UI must have recorded no messages; on failure its texts are printed.
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join(u'\n')));
    }

    void thePurchaseManagerPrintsThePurchases()
    {
        Fixture f;
        QVERIFY(!f.file.isEmpty());
        bool printed = false;
        // Here the hook is the window's manager runner, and Print is triggered on whatever dialog
        // it shows.
        f.window->setManagerRunner([&](QDialog& d) {
            if (QAction* print = printAction(d)) {
                print->trigger();
                printed = true;
            }
        });
        f.window->actions().get(ActionId::PurchaseManager)->trigger();
        QVERIFY(printed);
        QCOMPARE(f.caption, PrintDialog::caption(PrintDialog::Mode::Purchases));
        const QString text = pdfText(f.pdf);
        QVERIFY2(text.contains(PrintDialog::defaultTitle(PrintDialog::Mode::Purchases)), qPrintable(text));
        // 19.75 is the total: 12.50 plus 7.25, the two prices written by writeCollection. The
        // third DVD has no purchase row and adds nothing.
        for (const char* expected : {"Alien & Co", "12.50", "Brazil", "7.25", "19.75"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + u'\n' + text));
        QVERIFY2(!text.contains(QLatin1String("&&")), qPrintable(text));
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join(u'\n')));
    }
};

QTEST_MAIN(ManagerPrintTest)
#include "ManagerPrintTest.moc"
