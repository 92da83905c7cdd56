// Every statistic of a realistic sample collection, charted and printed: each chart has its series
// and its table rows, and each printed chart is a PDF. With SHELFWISE_SCREENSHOT_DIR set the window
// is kept there for each statistic (statistics-N.png) with the printed PDF (statistics-N.pdf), to
// be looked at.
#include "browse/stats/StatisticsWindow.h"
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "mainwindow/StatisticsCommand.h"
#include "reports/ReportPages.h"
#include "support/ScriptedUi.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace shelfwise;

class StatisticsScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void everyStatisticOfASampleCollection()
    {
        QTemporaryDir dir;
        test::ScriptedUi ui;
        CollectionData data(ui);
        QVERIFY(data.createCollectionDatabase(dir.filePath(QStringLiteral("sample.$sw"))));
        data.readCollectionSettings();
        CollectionSampleGenerator(300, 3).fill(data);
        data.readCollectionSettings();

        StatisticsWindow window(CollectionStatistics::read(data), ui);
        window.resize(1100, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString keep = qEnvironmentVariable("SHELFWISE_SCREENSHOT_DIR");
        for (int k = 0; k < int(StatisticKind::Count); ++k) {
            window.list()->setCurrentRow(k);
            const StatisticSeries& series = window.currentSeries();
            QVERIFY2(!series.entries.empty(), qPrintable(series.title));
            QCOMPARE(window.chartView()->chart()->series().size(), 1);
            QCOMPARE(window.table()->rowCount(), int(series.entries.size()));
            const QImage shot = window.grab().toImage();
            QVERIFY(!shot.isNull());
            const std::unique_ptr<ReportPages> pages =
                StatisticsCommand::pages(window.printJob(), QStringLiteral("sample.swl"));
            QVERIFY(pages->pageCount() >= 1);
            const QString pdf = dir.filePath(QStringLiteral("statistics-%1.pdf").arg(k));
            QVERIFY(pages->writePdf(pdf));
            if (!keep.isEmpty()) {
                QVERIFY(shot.save(QDir(keep).filePath(QStringLiteral("statistics-%1.png").arg(k))));
                QFile::remove(QDir(keep).filePath(QFileInfo(pdf).fileName()));
                QVERIFY(QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName())));
            }
        }
    }
};

QTEST_MAIN(StatisticsScreenshotTest)
#include "StatisticsScreenshotTest.moc"
