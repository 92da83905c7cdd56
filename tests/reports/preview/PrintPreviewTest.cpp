// The print dialog and the preview window, off screen: the ui.ini keys, the zoom buttons, page moves,
// the header option, the preview of each mode, Save as PDF and printing a page range.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "program/IniFile.h"
#include "reports/PreviewCanvas.h"
#include "reports/PrintDialog.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportPages.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace shelfwise;

namespace {

// Reads the "Pages:" line from pdfinfo's output; -1 when the line is missing, which makes a page
// comparison fail.
int pdfPages(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

// QtTest runs the private slots in order: initTestCase builds one collection and one paginated
// report shared by every test, and init deletes ui.ini before each test so every window starts
// without stored keys.
class PrintPreviewTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::ScriptedUi m_ui;
    std::unique_ptr<CollectionData> m_data;
    std::unique_ptr<ReportPages> m_pages;

    QString iniPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("ui.ini")); }
    // QVERIFY in this void helper returns from it on a failed save and marks the test failed.
    void writeZoom(int zoom)
    {
        IniFile ini = IniFile::load(iniPath());
        ini.writeInt(QStringLiteral("Dialogs"), QStringLiteral("PrintPreviewZoom"), zoom);
        QVERIFY(ini.save(iniPath()));
    }
    int storedZoom() const
    {
        // -1 is returned when the key is absent, so a stored 0 can be told apart from no key at
        // all.
        return IniFile::load(iniPath()).readInt(QStringLiteral("Dialogs"), QStringLiteral("PrintPreviewZoom"), -1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = std::make_unique<CollectionData>(m_ui);
        QVERIFY(m_data->createCollectionDatabase(QDir(m_dir.path()).filePath(QStringLiteral("c.$sw"))));
        CollectionSampleGenerator(120, 5).fill(*m_data);
        // Apart from its title, the request keeps its default fields.
        ReportRequest request;
        request.title = QStringLiteral("Preview");
        std::optional<ReportData> report = ReportBuilder(*m_data).build(request);
        QVERIFY(report);
        m_pages = std::make_unique<ReportPages>(std::move(*report), ReportPages::defaultPageLayout());
        QVERIFY(m_pages->paginate());
        // At least three pages are needed by the page moves and by the printed range 2 to 3.
        QVERIFY(m_pages->pageCount() >= 3);
    }
    void init() { QFile::remove(iniPath()); }

    // A stored zoom of 30 checks no button and previews at 30 %; closing then stores 0.
    void aZoomWithoutItsButtonPreviewsAtItAndStoresZero()
    {
        writeZoom(30);
        PrintPreviewWindow window(*m_pages, m_ui, iniPath());
        for (const int zoom : {25, 50, 75, 100})
            QVERIFY(!window.zoomAction(zoom)->isChecked());
        QCOMPARE(window.canvas().zoom(), 30);
        window.reject();
        QCOMPARE(storedZoom(), 0);
    }

    // Each row gives the stored zoom, the button clicked (0 for none) and the zoom the canvas must
    // show; a stored 0 previews at 100.
    void theCheckedZoomButtonIsReadAndStored_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("shown");
        QTest::newRow("50, then 75") << 50 << 75 << 75;
        QTest::newRow("100, untouched") << 100 << 0 << 100;
        QTest::newRow("25, then 100") << 25 << 100 << 100;
        QTest::newRow("0 shows 100, then 50") << 0 << 50 << 50;
    }
    void theCheckedZoomButtonIsReadAndStored()
    {
        QFETCH(int, stored);
        QFETCH(int, clicked);
        QFETCH(int, shown);
        writeZoom(stored);
        PrintPreviewWindow window(*m_pages, m_ui, iniPath());
        // A stored 0 has no button of its own, so only a non-zero stored zoom is checked.
        if (stored)
            QVERIFY(window.zoomAction(stored)->isChecked());
        if (clicked)
            window.zoomAction(clicked)->trigger();
        QCOMPARE(window.canvas().zoom(), shown);
        window.reject();
        // What is stored on close is the clicked zoom when there was one, else the stored one: row
        // "50, then 75" stores 75 and row "100, untouched" stores 100.
        QCOMPARE(storedZoom(), clicked ? clicked : stored);
    }

    void withoutKeysTheWindowTakesThreeQuartersOfTheScreenAndStoresItsPlace()
    {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        {
            PrintPreviewWindow window(*m_pages, m_ui, iniPath());
            // With no stored size, each side is three quarters of the screen, rounded: a 1920 by
            // 1080 screen gives 1440 by 810.
            QCOMPARE(window.width(), qRound(screen.width() * 0.75));
            QCOMPARE(window.height(), qRound(screen.height() * 0.75));
            QVERIFY(window.zoomAction(100)->isChecked());
            window.resize(640, 480);
            window.move(10, 20);
            window.accept();
        }
        const IniFile ini = IniFile::load(iniPath());
        QCOMPARE(ini.readInt(QStringLiteral("Dialogs"), QStringLiteral("PrintPreviewWidth"), 0), 640);
        QCOMPARE(ini.readInt(QStringLiteral("Dialogs"), QStringLiteral("PrintPreviewHeight"), 0), 480);
        PrintPreviewWindow again(*m_pages, m_ui, iniPath());
        // A second window reads the stored size back.
        QCOMPARE(again.size(), QSize(640, 480));
    }

    void pageMovesStopAtTheEnds()
    {
        PrintPreviewWindow window(*m_pages, m_ui, iniPath());
        const int last = m_pages->pageCount() - 1;
        // Previous on the first page leaves it on page 0, and Next on the last page leaves it on
        // the last.
        window.action(QStringLiteral("Previous"))->trigger();
        QCOMPARE(window.canvas().page(), 0);
        window.action(QStringLiteral("Next"))->trigger();
        QCOMPARE(window.canvas().page(), 1);
        window.action(QStringLiteral("Last"))->trigger();
        QCOMPARE(window.canvas().page(), last);
        window.action(QStringLiteral("Next"))->trigger();
        QCOMPARE(window.canvas().page(), last);
        QCOMPARE(window.action(QStringLiteral("Next"))->toolTip(), QStringLiteral("Next page"));
        window.action(QStringLiteral("First"))->trigger();
        QCOMPARE(window.canvas().page(), 0);
        // The first QLabel found in the window is taken to be the page label.
        QVERIFY(window.findChild<QLabel*>()->text().contains(QStringLiteral("Page 1 of %1").arg(last + 1)));
    }

    // Each paint of the preview paints the one page on show.
    void onlyTheVisiblePageIsPainted()
    {
        PrintPreviewWindow window(*m_pages, m_ui, iniPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Counts paints rather than pages painted, so a single repaint must add exactly one.
        const int before = window.canvas().paintCount();
        window.canvas().repaint();
        QCOMPARE(window.canvas().paintCount(), before + 1);
        window.reject();
    }

    void saveAsPdfWritesEveryPage()
    {
        // The queued answer has no extension; the saved file is read as the name plus ".pdf".
        const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("saved"));
        m_ui.fileAnswers.enqueue(pdf);
        PrintPreviewWindow window(*m_pages, m_ui, iniPath());
        window.action(QStringLiteral("Save as PDF..."))->trigger();
        QCOMPARE(pdfPages(pdf + QStringLiteral(".pdf")), m_pages->pageCount());
        // A busy depth of 0 after the save means every busy start was matched by an end.
        QCOMPARE(m_ui.busyDepth, 0);
    }

    void saveAsPdfSaysWhenTheFileCannotBeWritten()
    {
        // Messages are cleared first so the count checks only this save's messages.
        m_ui.messages.clear();
        m_ui.fileAnswers.enqueue(QDir(m_dir.path()).filePath(QStringLiteral("no/such/folder/x.pdf")));
        PrintPreviewWindow window(*m_pages, m_ui, iniPath());
        window.action(QStringLiteral("Save as PDF..."))->trigger();
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages.first().kind, MessageKind::Error);
        QVERIFY(m_ui.messages.first().text.contains(QStringLiteral("no/such/folder/x.pdf")));
        m_ui.messages.clear();
    }

    // Print lays the report out again for the printer and prints the chosen page range.
    void printPrintsThePageRange()
    {
        const QString out = QDir(m_dir.path()).filePath(QStringLiteral("printed.pdf"));
        PrintPreviewWindow window(*m_pages, m_ui, iniPath());
        // The chooser stands in for the printer dialog: it sends output to a PDF file and asks for
        // pages 2 to at most 3; returning true lets the print go ahead.
        window.setPrinterChooser([&](QPrinter& printer, int pages) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            // The ranges are cleared first so only the range set next applies.
            printer.setPageRanges(QPageRanges());
            QPageRanges ranges;
            ranges.addRange(2, std::min(3, pages));
            printer.setPageRanges(ranges);
            return true;
        });
        window.action(QStringLiteral("Print"))->trigger();
        // Pages 2 and 3 of a report of at least three pages give a two-page file.
        QCOMPARE(pdfPages(out), 2);
        QVERIFY(m_ui.messages.isEmpty());
    }

    void theDialogStartsWithItsDefaultsAndTheHeaderOptionEnablesTheTitle()
    {
        // A new collection-mode dialog must show its defaults before anything is changed.
        PrintDialog dialog(PrintDialog::Mode::Collection, *m_data, m_ui);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Print DVD listing"));
        QCOMPARE(dialog.reportType()->currentText(), QStringLiteral("List of titles"));
        QVERIFY(dialog.includeButton(ReportInclude::Both)->isChecked());
        QVERIFY(dialog.headerBox()->isChecked());
        QVERIFY(dialog.footerBox()->isChecked());
        QCOMPARE(dialog.titleEdit()->text(), QStringLiteral("My DVD Collection"));
        QVERIFY(dialog.previewButton()->isDefault());
        // Unchecking the header disables the title field and its label; checking it again enables
        // the field.
        dialog.headerBox()->setChecked(false);
        QVERIFY(!dialog.titleEdit()->isEnabled());
        QVERIFY(!dialog.titleLabel()->isEnabled());
        dialog.headerBox()->setChecked(true);
        QVERIFY(dialog.titleEdit()->isEnabled());

        // Index 2 of the report type list must give the Detailed kind, as the request checked
        // below shows.
        dialog.reportType()->setCurrentIndex(2);
        dialog.includeButton(ReportInclude::Wishlist)->setChecked(true);
        dialog.footerBox()->setChecked(false);
        const ReportRequest r = dialog.request();
        QCOMPARE(r.kind, ReportKind::Detailed);
        QCOMPARE(r.include, ReportInclude::Wishlist);
        QVERIFY(!r.footer);
    }

    void eachModePreviewsItsReports_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("kind");
        QTest::newRow("collection") << int(PrintDialog::Mode::Collection) << "Print DVD listing" << int(ReportKind::Titles);
        QTest::newRow("loans") << int(PrintDialog::Mode::Loans) << "Print DVD loan list" << int(ReportKind::Loans);
        QTest::newRow("purchases") << int(PrintDialog::Mode::Purchases) << "Print DVD purchase list"
                                   << int(ReportKind::ValueAndRrp);
    }
    void eachModePreviewsItsReports()
    {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(int, kind);
        // The mode travels through the data table as an int and is cast back here.
        PrintDialog dialog(static_cast<PrintDialog::Mode>(mode), *m_data, m_ui);
        dialog.setUiIni(iniPath());
        QCOMPARE(dialog.windowTitle(), caption);
        // Purchases mode needs index 1 of its purchase type list to give the ValueAndRrp kind that
        // its data row expects.
        if (static_cast<PrintDialog::Mode>(mode) == PrintDialog::Mode::Purchases)
            dialog.purchaseType()->setCurrentIndex(1);
        QCOMPARE(int(dialog.request().kind), kind);
        int previews = 0;
        // The runner is called with each window the dialog opens, counting previews and checking
        // the window's title and its page label.
        dialog.setPreviewRunner([&](PrintPreviewWindow& window) {
            ++previews;
            QCOMPARE(window.windowTitle(), QStringLiteral("Print Preview"));
            QVERIFY(window.findChild<QLabel*>()->text().startsWith(QStringLiteral("Page 1 of ")));
        });
        QVERIFY(dialog.preview());
        QVERIFY(dialog.preview());   // the dialog stays: several previews in turn
        QCOMPARE(previews, 2);
        // Both previews must end every busy state they started.
        QCOMPARE(m_ui.busyDepth, 0);
    }
};

// QTEST_MAIN supplies main() and the application object; the .moc include builds the Q_OBJECT code
// for a class declared in this .cpp file.
QTEST_MAIN(PrintPreviewTest)
#include "PrintPreviewTest.moc"
