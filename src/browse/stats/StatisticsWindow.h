// StatisticsWindow: "Statistics" -- the list of statistics on the left and the chart of the chosen
// one on the right (bars, a pie or a line, as fits), its numbers in a table below it, and the
// commands to save the chart as a PNG or SVG picture and to print it.
//
// Saving asks for the file through the Ui services; the picture's kind follows the name's
// extension (".svg": SVG, anything else PNG, ".png" added when the name has no extension). Saved
// pictures have a fixed size whatever the window's, so they look alike from machine to machine.
// Printing hands a ChartPrint (the chart as a picture and its numbers) to the print handler the
// opener sets; the shell lays it out through the report engine.
#pragma once

#include "browse/stats/CollectionStatistics.h"

#include <QDialog>
#include <QImage>
#include <QSize>

#include <functional>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QTableWidget;

namespace shelfwise {

class UiServices;

// A chart ready for printing: the title, the chart as an image and its numbers.
struct ChartPrint {
    QString title{};
    QImage chart{};
    QStringList headings{};
    std::vector<QStringList> rows{};
};

class StatisticsWindow : public QDialog {
    Q_OBJECT
public:
    using PrintHandler = std::function<void(const ChartPrint&)>;

    // The size (in pixels at 96 dpi) saved pictures are drawn at.
    static constexpr QSize kPictureSize{1000, 680};
    // The size a printed chart is laid out at (it is drawn at three times that).
    static constexpr QSize kPrintSize{860, 585};

    StatisticsWindow(CollectionStatistics statistics, UiServices& ui, QWidget* parent = nullptr);

    void setPrintHandler(PrintHandler handler) { m_print = std::move(handler); }

    const CollectionStatistics& statistics() const { return m_statistics; }
    StatisticKind current() const;
    void showStatistic(StatisticKind kind);
    const StatisticSeries& currentSeries() const;

    // Asks for a file name and saves the current chart there; false when cancelled or failed (the
    // failure is reported).
    bool saveChartAs();
    // Saves the current chart as PNG or SVG by the name's extension; false when it cannot be
    // written. `written` gets the name actually written (with ".png" added when needed).
    bool saveChart(const QString& path, QString* written = nullptr) const;
    // Hands the current chart to the print handler.
    void printChart();
    ChartPrint printJob() const;

    // A chart of `series`, not animated (the window, the pictures and the print use the same).
    static QChart* makeChart(const StatisticSeries& series);
    // Draws the chart of `series` laid out at `logical` size into `target` of `painter`.
    static void renderChart(const StatisticSeries& series, QPainter& painter, const QRectF& target,
                            const QSize& logical = kPictureSize);
    static QString saveFailedText(const QString& path);

    QListWidget* list() const { return m_list; }
    QChartView* chartView() const { return m_view; }
    QTableWidget* table() const { return m_table; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* printButton() const { return m_printButton; }

private:
    void fillTable(const StatisticSeries& series);
    QString valueText(const StatisticSeries& series, const StatisticEntry& e) const;

    CollectionStatistics m_statistics;
    std::vector<StatisticSeries> m_series;
    UiServices& m_ui;
    PrintHandler m_print;
    QListWidget* m_list = nullptr;
    QChartView* m_view = nullptr;
    QLabel* m_note = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_printButton = nullptr;
};

} // namespace shelfwise
