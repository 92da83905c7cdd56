// The statistics window offscreen: switching statistics redraws the chart and its table, and a
// chart saved as PNG or SVG gives a readable picture of the chosen statistic.
#include "browse/stats/StatisticsWindow.h"

#include "browse/stats/StatsCollection.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QImageReader>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

namespace {

// Three DVDs: two dramas (one also a comedy) of 2001 and 2003, one without anything; two purchases.
CollectionStatistics sample(test::StatsCollection& c)
{
    // A carries the genres Drama and Comedy and B only Drama, so the genre table expects Drama 2
    // and Comedy 1; the data rows take genre, rating and year from these fields.
    const int a = c.addDvd({"A", 0, "Drama|Comedy", "", "PG", "", "2001"});
    const int b = c.addDvd({"B", 0, "Drama", "", "R", "", "2003"});
    // C has nothing but a title, so it is the one DVD in the "(none)" row of the genre, year and
    // rating tables.
    c.addDvd({"C"});
    c.disc(a, QStringLiteral("PAL"));
    c.disc(b, QStringLiteral("NTSC"));
    // The two purchases give 12.50 in 2019 and 7.25 in 2020; the value statistic is expected to
    // add them up: 12.50, then 12.50 + 7.25 = 19.75.
    c.buy(a, -1, {12.5, -1, 1.0, QDate(2019, 5, 1)});
    c.buy(b, -1, {7.25, -1, 1.0, QDate(2020, 5, 1)});
    return CollectionStatistics::read(c.data);
}

// Reduces a picture to "WxH", so a failing QCOMPARE prints two readable sizes instead of two
// images.
QString imageDump(const QImage& image)
{
    return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
}

// How many pixels of `image` are neither white nor nearly white: a blank picture has none.
int inkedPixels(const QImage& image)
{
    // Only every fourth pixel in each direction is read, so the count is about a sixteenth of the
    // inked area: "> 200" means roughly 3200 dark pixels. qGray runs from 0 to 255, and anything
    // below 200 counts as ink.
    int inked = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (qGray(image.pixel(x, y)) < 200)
                ++inked;
    return inked;
}

} // namespace

class StatisticsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a statistic's kind, the Qt class name of its single series ("" for none) and
    // the expected table, as label and value columns.
    void eachStatisticShowsItsChartAndTable_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("seriesClass");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("genre") << int(StatisticKind::Genre) << "QHorizontalBarSeries"
                               << QStringList{"Drama", "Comedy", "(none)"} << QStringList{"2", "1", "1"};
        QTest::newRow("year") << int(StatisticKind::Year) << "QBarSeries"
                              << QStringList{"2001", "2003", "(none)"} << QStringList{"1", "1", "1"};
        QTest::newRow("rating") << int(StatisticKind::Rating) << "QPieSeries"
                                << QStringList{"PG", "R", "(none)"} << QStringList{"1", "1", "1"};
        QTest::newRow("spent") << int(StatisticKind::SpentPerYear) << "QBarSeries"
                               << QStringList{"2019", "2020"} << QStringList{"$12.50", "$7.25"};
        QTest::newRow("value") << int(StatisticKind::Value) << "QLineSeries" << QStringList{"2019", "2020"}
                               << QStringList{"$12.50", "$19.75"};
        // The sample has no directors, so this statistic should draw no series and leave the table
        // empty.
        QTest::newRow("no directors") << int(StatisticKind::Directors) << "" << QStringList{} << QStringList{};
    }
    void eachStatisticShowsItsChartAndTable()
    {
        QFETCH(int, kind);
        QFETCH(QString, seriesClass);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        test::StatsCollection c;
        QVERIFY(c.ok);
        StatisticsWindow window(sample(c), c.ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Chosen in the list, as a user does.
        window.list()->setCurrentRow(kind);
        QCOMPARE(int(window.current()), kind);
        QChart* chart = window.chartView()->chart();
        QVERIFY(chart);
        // The chart title only has to contain the series title, so it may carry more words around
        // it.
        QVERIFY(chart->title().contains(window.currentSeries().title));
        if (seriesClass.isEmpty()) {
            QVERIFY(chart->series().isEmpty());
            QVERIFY(chart->title().contains(QStringLiteral("Nothing to show")));
        } else {
            QCOMPARE(chart->series().size(), 1);
            // The series type is read from Qt's meta-object. For example, the genre row expects a
            // QHorizontalBarSeries.
            QCOMPARE(QString::fromLatin1(chart->series().first()->metaObject()->className()), seriesClass);
        }
        QTableWidget* table = window.table();
        // Column 0 of each row holds the label and column 1 the formatted value, in the same order
        // as the data row.
        QCOMPARE(table->rowCount(), labels.size());
        for (int r = 0; r < labels.size(); ++r) {
            QCOMPARE(table->item(r, 0)->text(), labels.at(r));
            QCOMPARE(table->item(r, 1)->text(), values.at(r));
        }
    }

    void switchingBackAndForthReplacesTheChart()
    {
        test::StatsCollection c;
        QVERIFY(c.ok);
        StatisticsWindow window(sample(c), c.ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The list needs focus for the key clicks to reach it. Down from the first row lands on
        // Year, which shows that Genre is row 0 and is chosen at start.
        window.list()->setFocus();
        QTest::keyClick(window.list(), Qt::Key_Down);
        QCOMPARE(window.current(), StatisticKind::Year);
        QTest::keyClick(window.list(), Qt::Key_End);
        QCOMPARE(window.current(), StatisticKind::Directors);
        QTest::keyClick(window.list(), Qt::Key_Home);
        QCOMPARE(window.current(), StatisticKind::Genre);
        // series().value(0) gives nullptr when there is no series, so the cast and QVERIFY fail
        // instead of crashing.
        auto* bars = qobject_cast<QHorizontalBarSeries*>(window.chartView()->chart()->series().value(0));
        QVERIFY(bars);
        // The first entry is drawn on top: horizontal bars go bottom up.
        QCOMPARE(bars->barSets().first()->at(bars->barSets().first()->count() - 1), 2.0);
    }

    void savedChartsAreReadablePictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // Each row pairs the name given to the save dialog with the file expected on disk. The
        // case of the extension does not matter, and a name with no extension is written as PNG
        // with ".png" appended.
        QTest::newRow("png") << "genres.png" << "genres.png";
        QTest::newRow("svg") << "genres.svg" << "genres.svg";
        QTest::newRow("upper-case svg") << "GENRES.SVG" << "GENRES.SVG";
        QTest::newRow("no extension") << "genres" << "genres.png";
    }
    void savedChartsAreReadablePictures()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        test::StatsCollection c;
        QVERIFY(c.ok);
        StatisticsWindow window(sample(c), c.ui);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The path queued in fileAnswers is what the save dialog returns when the button asks for
        // a file name.
        c.ui.fileAnswers.enqueue(path);
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        // Any message shown means the save failed; the message texts become the failure text.
        QVERIFY2(c.ui.messages.isEmpty(), qPrintable(c.ui.texts().join(u'\n')));
        // The save enters the busy state once and does not nest it.
        QCOMPARE(c.ui.maxBusyDepth, 1);
        const QString file = dir.filePath(written);
        QVERIFY(QFile::exists(file));

        if (written.endsWith(QStringLiteral(".png"))) {
            QImageReader reader(file);
            QCOMPARE(reader.format(), QByteArray("png"));
            const QImage image = reader.read();
            // Both sizes pass through imageDump, so the picture must be exactly kPictureSize.
            QCOMPARE(imageDump(image), imageDump(QImage(StatisticsWindow::kPictureSize, QImage::Format_RGB32)));
            // Over 200 sampled dark pixels shows the chart was really drawn and is not a blank
            // canvas.
            QVERIFY(inkedPixels(image) > 200);
        } else {
            QFile svg(file);
            QVERIFY(svg.open(QIODevice::ReadOnly));
            const QByteArray text = svg.readAll();
            QVERIFY(text.contains("<svg"));
            // The label "Drama" must appear as text in the SVG, not only as drawn outlines.
            QVERIFY(text.contains("Drama"));   // the labels are text in the drawing
            QSvgRenderer renderer(text);
            QVERIFY(renderer.isValid());
            // The SVG's view box starts at the origin and spans kPictureSize.
            QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), StatisticsWindow::kPictureSize));
            // The SVG is rendered onto white, so that inkedPixels counts only what the drawing put
            // there.
            QImage image(StatisticsWindow::kPictureSize, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            QVERIFY(inkedPixels(image) > 200);
        }
    }

    void aChartThatCannotBeWrittenSaysSoAndCancelWritesNothing()
    {
        test::StatsCollection c;
        QVERIFY(c.ok);
        StatisticsWindow window(sample(c), c.ui);
        QTemporaryDir dir;
        // The folders "missing/folder" do not exist, so writing the file fails.
        const QString path = dir.filePath(QStringLiteral("missing/folder/chart.png"));
        c.ui.fileAnswers.enqueue(path);
        // saveChartAs returns false on failure and shows exactly one message,
        // saveFailedText(path).
        QVERIFY(!window.saveChartAs());
        QCOMPARE(c.ui.texts(), QStringList{StatisticsWindow::saveFailedText(path)});
        // The busy state is left again after a failed save.
        QCOMPARE(c.ui.busyDepth, 0);

        c.ui.messages.clear();
        QVERIFY(!window.saveChartAs());   // no answer queued: the dialog was cancelled
        QVERIFY(c.ui.messages.isEmpty());
        // Neither the failed save nor the cancelled one left any file or folder behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
    }

    void f1OpensTheStatisticsPage()
    {
        test::StatsCollection c;
        QVERIFY(c.ok);
        StatisticsWindow window(sample(c), c.ui);
        window.show();
        window.activateWindow();
        // The window must be active before F1 is sent, or the key would not reach the list.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.list()->setFocus();
        QTest::keyClick(window.list(), Qt::Key_F1);
        // Exactly one help request is made, for the topic "Statistics".
        QCOMPARE(c.ui.helpTopics, QStringList{QStringLiteral("Statistics")});
    }

    void printHandsTheChartAndItsNumbersOver()
    {
        test::StatsCollection c;
        QVERIFY(c.ok);
        StatisticsWindow window(sample(c), c.ui);
        std::optional<ChartPrint> printed;
        // The handler keeps a copy of the job in `printed`, so the job can be checked after the
        // click.
        window.setPrintHandler([&](const ChartPrint& job) { printed = job; });
        // showStatistic picks the statistic directly, without going through the list.
        window.showStatistic(StatisticKind::SpentPerYear);
        QTest::mouseClick(window.printButton(), Qt::LeftButton);
        QVERIFY(printed);
        QCOMPARE(printed->title, QStringLiteral("Money spent per year"));
        QCOMPARE(printed->headings, (QStringList{"Year", "Spent"}));
        QCOMPARE(printed->rows.size(), 2U);
        QCOMPARE(printed->rows[1], (QStringList{"2020", "$7.25"}));
        // Multiplying a QSize by 3 scales both sides, so the printed chart has three times
        // kPrintSize in width and in height.
        QCOMPARE(printed->chart.size(), StatisticsWindow::kPrintSize * 3);
        QVERIFY(inkedPixels(printed->chart) > 200);
    }
};

QTEST_MAIN(StatisticsWindowTest)
#include "StatisticsWindowTest.moc"
