// The statistics of a collection through the real window: Tools > Statistics... opened with the
// keys, another chart chosen with the arrow key, the chart saved as SVG and as PNG through its
// button's key, printed to a PDF through the preview, and the files read back.
// With SHELFWISE_SHOTS set to a folder, the window is also grabbed there as statistics.png, and the
// saved files are copied there to be looked at.
#include "browse/stats/StatisticsWindow.h"
#include "collection/CollectionData.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "reports/PrintPreviewWindow.h"

#include "e2e/MainWindowStart.h"
#include "e2e/ModalDriver.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QMenu>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

class StatisticsEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void aChartOpenedFromTheMenuIsSavedAndPrinted()
    {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(test::prepareQuietProfile(paths));
        test::ScriptedUi ui;
        const QString file = dir.filePath(QStringLiteral("films.swl"));
        {
            CollectionData maker(ui);
            QVERIFY(maker.createNewCollection(paths.dataDir()));
            // Four films with genres separated by '|'. "Science Fiction" belongs to two of them
            // and is later looked for in the saved SVG.
            const char* films[][3] = {{"Alien", "Horror|Science Fiction", "1979"},
                                      {"Heat", "Crime", "1995"},
                                      {"Solaris", "Science Fiction|Drama", "1972"},
                                      {"Ronin", "Crime|Action", "1998"}};
            for (const auto& f : films) {
                maker.ttDVD.append();
                DvdRow dvd(maker.ttDVD);
                dvd.setTitle(QString::fromUtf8(f[0]));
                dvd.setGenre(QString::fromUtf8(f[1]));
                dvd.setReleaseDate(QString::fromUtf8(f[2]));
                dvd.setFolderId(0);
                // The DVD is posted before its disc is added, and the disc points at it through
                // `dvd.dvdId()`.
                maker.ttDVD.post();
                maker.ttDisc.append();
                DiscRow disc(maker.ttDisc);
                disc.setDvdId(dvd.dvdId());
                disc.setFormat(QStringLiteral("PAL"));
                maker.ttDisc.post();
            }
            QVERIFY(maker.saveCollectionFile(file));
            maker.closeCollectionFile();
        }

        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        QVERIFY(test::startMainWindow(window));
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        // With the collection loaded, the command must be enabled before the menu keys can reach
        // it.
        QVERIFY(window.actions().get(ActionId::Statistics)->isEnabled());

        const QString svg = dir.filePath(QStringLiteral("genres.svg"));
        const QString png = dir.filePath(QStringLiteral("years.png"));
        const QString pdf = dir.filePath(QStringLiteral("years.pdf"));
        bool driven = false;
        QStringList seen;
        // Set up before the menu keys below, so the polling is already running when the statistics
        // window comes up.
        test::whenModal<StatisticsWindow>([&](StatisticsWindow& stats) {
            QVERIFY(QTest::qWaitForWindowExposed(&stats));
            test::activate(&stats);
            QTRY_VERIFY(QApplication::activeWindow() == &stats);
            seen << stats.currentSeries().title;
            // ScriptedUi answers the next file dialog with this path. The queue emptying shows
            // that the save asked for a file.
            ui.fileAnswers.enqueue(svg);
            // A button's letter clicks it a moment later, as a real click shows.
            QTest::keyClick(&stats, Qt::Key_S, Qt::AltModifier);   // &Save Chart...
            QTRY_VERIFY(ui.fileAnswers.isEmpty());
            stats.list()->setFocus();
            // The arrow key in the chart list moves to the next chart. `seen` records the title
            // before and after.
            QTest::keyClick(stats.list(), Qt::Key_Down);
            seen << stats.currentSeries().title;
            ui.fileAnswers.enqueue(png);
            QTest::keyClick(&stats, Qt::Key_S, Qt::AltModifier);
            QTRY_VERIFY(ui.fileAnswers.isEmpty());
            if (const QByteArray shots = qgetenv("SHELFWISE_SHOTS"); !shots.isEmpty())
                stats.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("statistics.png")));

            bool previewed = false;
            // The statistics window is passed as the one to skip, since it stays the modal window
            // until the preview is up.
            test::whenModal<PrintPreviewWindow>(
                [&](PrintPreviewWindow& preview) {
                    ui.fileAnswers.enqueue(pdf);
                    // Triggered directly, with the PDF path already queued for the file dialog.
                    preview.action(QStringLiteral("Save as PDF..."))->trigger();
                    test::activate(&preview);
                    QTest::keyClick(&preview, Qt::Key_Escape);
                    previewed = true;
                },
                &stats);
            QTest::keyClick(&stats, Qt::Key_P, Qt::AltModifier);   // &Print...
            QTRY_VERIFY(previewed);
            // Made active again after the preview closes, so the Escape reaches the statistics
            // window.
            test::activate(&stats);
            QTest::keyClick(&stats, Qt::Key_Escape);
            driven = true;
        });
        // Tools opened with its key, then the command's own letter.
        QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        // Inside the open Tools popup, T picks Statistics....
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_T);
        QTRY_VERIFY(driven);
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        // Checks the order as well: the genre chart was shown first and the year chart after the
        // arrow key.
        QCOMPARE(seen, (QStringList{"DVDs by genre", "DVDs by year of release"}));

        QFile drawing(svg);
        QVERIFY(drawing.open(QIODevice::ReadOnly));
        const QByteArray text = drawing.readAll();
        // The SVG must parse as a drawing and must hold a genre name from the data.
        QVERIFY(QSvgRenderer(text).isValid());
        QVERIFY(text.contains("Science Fiction"));
        QImageReader picture(png);
        QCOMPARE(picture.format(), QByteArray("png"));
        // The PNG is read back at the fixed picture size the window declares.
        QCOMPARE(picture.read().size(), StatisticsWindow::kPictureSize);
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // A PDF file starts with these five bytes.
        QCOMPARE(printed.read(5), QByteArray("%PDF-"));
        if (const QByteArray shots = qgetenv("SHELFWISE_SHOTS"); !shots.isEmpty())
            for (const QString& f : {svg, png, pdf}) {
                const QString copy = QDir(QString::fromLocal8Bit(shots)).filePath(QFileInfo(f).fileName());
                // The old copy is removed first, because QFile::copy does not overwrite an
                // existing file.
                QFile::remove(copy);
                QVERIFY(QFile::copy(f, copy));
            }

        QVERIFY(window.close());
    }
};

QTEST_MAIN(StatisticsEndToEndTest)
#include "StatisticsEndToEndTest.moc"
