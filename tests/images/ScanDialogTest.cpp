/*
 * Tests the scan path in three layers. The images page asks a scanner factory for a scanner and
 * opens a scan dialog; the dialog drives a scanner service while its window stays live; the
 * assembler turns raw frame bytes into an image. The page and dialog tests use a fake scanner that
 * records started scans, cancels and the identity the dialog declares, and that ends a scan on
 * demand through deliver or fail. The last test runs a real scan through SANE's test backend when
 * that backend is installed, and is skipped otherwise.
 */
#include "images/ImagesPage.h"
#include "images/ScanAssembler.h"
#include "images/ScanDialog.h"
#include "images/SaneScanner.h"
#include "support/ScriptedUi.h"
#include "images/FakeScanner.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <dlfcn.h>

using namespace shelfwise;

namespace {

// Builds a byte array from small integers, each cut to one char, so test rows can spell bytes
// above 127 as plain numbers.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace

class ScanDialogTest : public QObject {
    Q_OBJECT

private slots:
    void noScannerShowsTheMessage()
    {
        test::ScriptedUi ui;
        ImagesPage page(ui, 4);
        // The fake scanner lists no sources, so the page finds nothing to scan with, shows an
        // information message and never touches slot 0.
        page.setScannerFactory([] { return std::make_unique<test::FakeScanner>(); });
        page.scan();
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("No scanners were detected on your system.")});
        QCOMPARE(ui.messages.first().kind, MessageKind::Information);
        QVERIFY(!page.present(0));
        QCOMPARE(page.change(0), ImagesPage::Change::Untouched);
    }

    void showingListsSourcesAndDeclaresTheProgram()
    {
        test::ScriptedUi ui;
        test::FakeScanner scanner;
        scanner.names = {QStringLiteral("Flatbed"), QStringLiteral("Sheet feeder")};
        ScanDialog dialog(scanner, ui);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Scan Image..."));
        // Sources are only listed when the dialog is shown; until then there is nothing to pick
        // and Scan stays off.
        QVERIFY(!dialog.scanButton()->isEnabled());
        dialog.show();
        QCOMPARE(dialog.sourceList()->count(), 2);
        QCOMPARE(dialog.sourceList()->currentIndex(), 0);
        QVERIFY(dialog.scanButton()->isEnabled());
        QVERIFY(dialog.scanButton()->isDefault());
        // Showing the dialog also declares the program's identity to the scanner, and the lines
        // below check it field by field.
        QVERIFY(scanner.identified);
        QCOMPARE(scanner.identity.version, QStringLiteral("1.0.2a"));
        QCOMPARE(scanner.identity.manufacturer, QStringLiteral("Brightloom"));
        QCOMPARE(scanner.identity.productFamily, QStringLiteral("Ledger Series"));
        QCOMPARE(scanner.identity.productName, QStringLiteral("Shelfwise"));
    }

    // The scan runs while the window goes on; both buttons are off until it ends.
    void scanOutcomes_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("picture delivered") << true;
        QTest::newRow("scanner fails") << false;
    }

    void scanOutcomes()
    {
        QFETCH(bool, succeeds);
        test::ScriptedUi ui;
        test::FakeScanner scanner;
        scanner.names = {QStringLiteral("Flatbed"), QStringLiteral("Sheet feeder")};
        ScanDialog dialog(scanner, ui);
        dialog.show();
        // Picks the second source, so the click scans with a choice other than the default.
        dialog.sourceList()->setCurrentIndex(1);
        QTest::mouseClick(dialog.scanButton(), Qt::LeftButton);
        QCOMPARE(scanner.started, 1);
        QVERIFY(!dialog.scanButton()->isEnabled());
        QVERIFY(!dialog.cancelButton()->isEnabled());
        // The scan has begun but not ended: both buttons are off, the UI reports one level of
        // busy, and the dialog stays open.
        QCOMPARE(ui.busyDepth, 1);
        QVERIFY(dialog.isVisible());
        if (succeeds)
            scanner.deliver(QImage(30, 20, QImage::Format_RGB32));
        else
            scanner.fail(QStringLiteral("Device busy"));
        // Both outcomes end the busy state and accept the dialog. Only succeeded() and the image
        // tell success from failure, and a failure is reported with one message.
        QCOMPARE(ui.busyDepth, 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.succeeded(), succeeds);
        QCOMPARE(dialog.image().size(), succeeds ? QSize(30, 20) : QSize(0, 0));
        QCOMPARE(ui.messages.size(), succeeds ? 0 : 1);
    }

    // Closing the window during a scan cancels it; a late picture reaches nobody.
    void closingDuringAScanCancelsIt()
    {
        test::ScriptedUi ui;
        test::FakeScanner scanner;
        scanner.names = {QStringLiteral("Flatbed")};
        {
            ScanDialog dialog(scanner, ui);
            dialog.show();
            // Starts a scan without finishing it, so the reject below happens mid-scan and must
            // cancel it exactly once.
            dialog.startScan();
            dialog.reject();
            QCOMPARE(scanner.cancels, 1);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.succeeded());
        }
        QCOMPARE(ui.busyDepth, 0);
    }

    // A failed or cancelled scan leaves the slot as it was; a good one sets it.
    void scanFromThePage_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("success sets the slot") << true;
        QTest::newRow("failure leaves the slot") << false;
    }

    void scanFromThePage()
    {
        QFETCH(bool, succeeds);
        test::ScriptedUi ui;
        ImagesPage page(ui, 2);
        test::FakeScanner* scanner = nullptr;
        // The factory gives the page a new fake with one source and keeps a raw pointer to it, so
        // the queued call below can end the scan the page starts.
        page.setScannerFactory([&scanner] {
            auto s = std::make_unique<test::FakeScanner>();
            s->names = {QStringLiteral("Flatbed")};
            scanner = s.get();
            return s;
        });
        page.selectSlot(1);
        // scan() only returns once its dialog is done, so this zero-delay call runs inside the
        // dialog's event loop. It finds the dialog as a child of the page and drives the scan to
        // its end.
        QTimer::singleShot(0, &page, [&] {
            auto* dialog = page.findChild<ScanDialog*>();
            QVERIFY(dialog);
            dialog->startScan();
            if (succeeds)
                scanner->deliver(QImage(8, 8, QImage::Format_RGB32));
            else
                scanner->fail(QStringLiteral("jammed"));
        });
        page.scan();
        // Slot 1 was selected, so only that slot can change; a failed scan leaves it Untouched and
        // Copy stays off.
        QCOMPARE(page.present(1), succeeds);
        QCOMPARE(page.change(1), succeeds ? ImagesPage::Change::Set : ImagesPage::Change::Untouched);
        QCOMPARE(page.copyButton()->isEnabled(), succeeds);
    }

    void assembler_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("bytesPerLine");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QRgb>>("expected"); // first line
        using F = ScanAssembler::Frame::Format;
        // Two 8-bit grey pixels, 0 and 255, come out black and white.
        QTest::newRow("grey 8") << int(F::Gray) << 8 << 2 << 2 << bytes({0, 255})
                                << QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
        // Line art has one bit per pixel, with 1 as black. In 0xa0 the three top bits are 1, 0, 1,
        // so the pixels read black, white, black; the lower bits lie past the line's three pixels.
        QTest::newRow("line art: 1 is black") << int(F::Gray) << 1 << 3 << 1 << bytes({0xa0})
                                              << QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)};
        // One RGB pixel takes three bytes but each line is four long, so the fourth byte, 99, is
        // padding that the assembler must skip.
        QTest::newRow("rgb 8 with padding") << int(F::Rgb) << 8 << 1 << 4 << bytes({10, 20, 30, 99})
                                            << QList<QRgb>{qRgb(10, 20, 30)};
        // Sixteen-bit samples come in the machine's own byte order, so the value is taken from a
        // native quint16; 0x8000 scaled to eight bits gives 128.
        quint16 g = 0x8000;
        QByteArray grey16(reinterpret_cast<const char*>(&g), 2);
        QTest::newRow("grey 16 in host order") << int(F::Gray) << 16 << 1 << 2 << grey16 << QList<QRgb>{qRgb(128, 128, 128)};
    }

    void assembler()
    {
        QFETCH(int, format);
        QFETCH(int, depth);
        QFETCH(int, pixels);
        QFETCH(int, bytesPerLine);
        QFETCH(QByteArray, data);
        QFETCH(QList<QRgb>, expected);
        ScanAssembler a;
        ScanAssembler::Frame f;
        f.format = static_cast<ScanAssembler::Frame::Format>(format);
        f.depth = depth;
        f.pixelsPerLine = pixels;
        f.bytesPerLine = bytesPerLine;
        f.lines = 1;
        // There is only one line, so each row's expected list covers the whole image.
        QVERIFY(a.begin(f));
        // Bytes arrive in pieces that split lines.
        for (const char c : data)
            QVERIFY(a.add(reinterpret_cast<const unsigned char*>(&c), 1));
        const QImage image = a.image();
        QCOMPARE(image.size(), QSize(pixels, 1));
        for (int x = 0; x < pixels; ++x)
            QCOMPARE(image.pixel(x, 0), expected.at(x));
    }

    void assemblerThreePassAndUnknownHeight()
    {
        using F = ScanAssembler::Frame::Format;
        ScanAssembler a;
        // Three single-colour passes, red then green then blue, build one RGB image, so every
        // pixel of the result should carry 200, 100 and 50.
        for (auto [format, value] : {std::pair{F::Red, 200}, std::pair{F::Green, 100}, std::pair{F::Blue, 50}}) {
            // Each line is one byte and one pixel at 8 bits, and -1 lines means the height is not
            // known ahead; the flag after the format is set only on Blue, the last pass.
            ScanAssembler::Frame f{format, format == F::Blue, 1, 1, -1, 8};
            QVERIFY(a.begin(f));
            for (int line = 0; line < 100; ++line) { // grows past the first guess
                const unsigned char b = static_cast<unsigned char>(value);
                QVERIFY(a.add(&b, 1));
            }
        }
        // The assembler has to grow its image past its first guess to hold all 100 lines that each
        // pass sent.
        QCOMPARE(a.image().size(), QSize(1, 100));
        QCOMPARE(a.image().pixel(0, 99), qRgb(200, 100, 50));
    }

    void assemblerRefusesWhatItCannotTake_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("bytesPerLine");
        // 100000 by 100000 is ten billion pixels, too many to hold. Depth 4 is not accepted. Ten
        // pixels at 8 bits need 10 bytes a line, not 9. A line with no pixels makes no image.
        QTest::newRow("too many pixels") << 100000 << 100000 << 8 << 100000;
        QTest::newRow("depth 4") << 10 << 10 << 4 << 10;
        QTest::newRow("line shorter than its pixels") << 10 << 10 << 8 << 9;
        QTest::newRow("no pixels") << 0 << 10 << 8 << 0;
    }

    void assemblerRefusesWhatItCannotTake()
    {
        QFETCH(int, pixels);
        QFETCH(int, lines);
        QFETCH(int, depth);
        QFETCH(int, bytesPerLine);
        ScanAssembler a;
        QVERIFY(!a.begin({ScanAssembler::Frame::Format::Gray, true, bytesPerLine, pixels, lines, depth}));
        const unsigned char b = 0;
        // Once begin has refused a frame, add refuses any data as well.
        QVERIFY(!a.add(&b, 1));
    }

    void assemblerRefusesMoreLinesThanAnnounced()
    {
        ScanAssembler a;
        // Two lines of one byte each are announced, so the third byte is one line too many and add
        // refuses the lot.
        QVERIFY(a.begin({ScanAssembler::Frame::Format::Gray, true, 1, 1, 2, 8}));
        const unsigned char three[3] = {1, 2, 3};
        QVERIFY(!a.add(three, 3));
    }

    // SANE's own test backend, when it is installed: a real scan on the worker thread.
    void saneTestBackend()
    {
        // Writes a SANE config folder whose backend list names only the test backend, set to one
        // colour device at 8 bits and low resolution. The environment then points SANE at this
        // folder before the scanner is built.
        QTemporaryDir config;
        QFile dll(config.filePath(QStringLiteral("dll.conf")));
        QVERIFY(dll.open(QIODevice::WriteOnly));
        dll.write("test\n");
        dll.close();
        QFile conf(config.filePath(QStringLiteral("test.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("number_of_devices 1\nmode Color\ndepth 8\nresolution 25.0\n");
        conf.close();
        qputenv("SANE_CONFIG_DIR", config.path().toLocal8Bit());
        // The test backend keeps a read buffer its reader may still hold at exit. SANE unloads the
        // backend when it closes, which would leave that buffer's stack without names; held here, the
        // backend stays loaded and the leak check can tell it by its library (see lsan.supp).
        dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
        SaneScanner scanner;
        const QStringList sources = scanner.sources();
        // No sources means SANE found no test device, so the test is skipped rather than failed.
        if (sources.isEmpty())
            QSKIP("SANE's test backend is not installed");
        QVERIFY(sources.first().contains(QLatin1String("test")));
        QSignalSpy done(&scanner, &ScannerService::finished);
        QSignalSpy failed(&scanner, &ScannerService::failed);
        scanner.startScan(0);   // a small scan may be over before the next line: scanning() is not asked
        // Waits up to 20 seconds for finished. If it never came, the test still goes on when
        // failed was emitted, so the next check can print the scanner's own error text.
        QVERIFY(done.wait(20000) || !failed.isEmpty());
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
        // The picture arrives as the finished signal's first argument, and once the scan is over
        // scanning() must report false.
        const QImage image = done.first().first().value<QImage>();
        QVERIFY(image.width() > 10 && image.height() > 10);
        QVERIFY(!scanner.scanning());
    }
};

QTEST_MAIN(ScanDialogTest)
#include "ScanDialogTest.moc"
