// A chart printed through the report engine: the chart across the first page under the title box,
// its table going on to further pages when long, every page numbered; and the statistics window
// opened on a collection hands its chart to the print preview.
#include "mainwindow/StatisticsCommand.h"

#include "reports/PreviewCanvas.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/ReportPages.h"

#include "support/LendingCollection.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

namespace {

ChartPrint chartWithRows(int rows)
{
    ChartPrint chart;
    chart.title = QStringLiteral("DVDs by genre");
    chart.chart = QImage(400, 272, QImage::Format_RGB32);
    chart.chart.fill(Qt::darkBlue);   // ink where the chart goes
    chart.headings = {QStringLiteral("Genre"), QStringLiteral("DVDs")};
    for (int i = 0; i < rows; ++i)
        chart.rows.push_back({QStringLiteral("Genre %1").arg(i), QString::number(i)});
    return chart;
}

// The share of dark pixels in a band of rows of the page (fractions of its height).
double darkShare(const QImage& page, double from, double to)
{
    int dark = 0;
    int all = 0;
    for (int y = static_cast<int>(page.height() * from); y < static_cast<int>(page.height() * to); y += 3)
        for (int x = 0; x < page.width(); x += 3, ++all)
            if (qGray(page.pixel(x, y)) < 100)
                ++dark;
    return all ? double(dark) / all : 0.0;
}

QImage pageImage(const ReportPages& pages, int index)
{
    const QSizeF size = pages.pageSize();
    QImage image(QSize(int(size.width() / 8), int(size.height() / 8)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(1.0 / 8, 1.0 / 8);
    pages.paintPage(painter, index);
    painter.end();
    return image;
}

} // namespace

class StatisticsCommandTest : public QObject {
    Q_OBJECT

private slots:
    void theChartFillsTheFirstPageAndTheTableGoesOn_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("no rows") << 0 << 1;
        QTest::newRow("a few") << 5 << 1;
        QTest::newRow("a long table") << 80 << 3;
    }
    void theChartFillsTheFirstPageAndTheTableGoesOn()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        const std::unique_ptr<ReportPages> laidOut =
            StatisticsCommand::pages(chartWithRows(rows), QStringLiteral("/films/mine.swl"), QDate(2026, 3, 4));
        QCOMPARE(laidOut->pageCount(), pages);
        QCOMPARE(laidOut->data().request.title, QStringLiteral("DVDs by genre"));
        QCOMPARE(laidOut->data().countLine, QStringLiteral("Entries: %1").arg(rows));

        // The chart (dark blue) fills the upper part of the first page across its width.
        const QImage first = pageImage(*laidOut, 0);
        QVERIFY2(darkShare(first, 0.2, 0.45) > 0.6, qPrintable(QString::number(darkShare(first, 0.2, 0.45))));
        if (pages > 1)
            QVERIFY(darkShare(pageImage(*laidOut, 1), 0.2, 0.45) < 0.2);   // later pages: rows only

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        QString error;
        QVERIFY2(laidOut->writePdf(pdf, &error), qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(5), QByteArray("%PDF-"));
        QVERIFY(file.size() > 1000);
    }

    void theWindowsPrintGoesToThePreview()
    {
        test::LendingCollection c;
        QVERIFY(c.ok);
        c.dvd(QStringLiteral("One"));
        StatisticsCommand command(c.data, c.ui);
        QString previewPage;
        command.setPreviewRunner([&](PrintPreviewWindow& preview) {
            QCOMPARE(preview.canvas().page(), 0);
            for (QLabel* label : preview.findChildren<QLabel*>())
                if (label->text().startsWith(QStringLiteral("Page ")))
                    previewPage = label->text();
        });
        bool shown = false;
        command.setWindowRunner([&](StatisticsWindow& window) {
            shown = true;
            QCOMPARE(window.statistics().dvdCount(), 1);
            window.list()->setCurrentRow(int(StatisticKind::Rating));
            window.printChart();
        });
        QVERIFY(command.open({}, nullptr));
        QVERIFY(shown);
        QCOMPARE(previewPage, QStringLiteral("Page 1 of 1"));
        QVERIFY(c.ui.messages.isEmpty());
    }
};

QTEST_MAIN(StatisticsCommandTest)
#include "StatisticsCommandTest.moc"
