/*
 * Draws statistic series as Qt Charts and shows them in a dialog with a list of titles, a chart
 * view, a value table, a summary line and save and print buttons. makeChart builds a fresh chart
 * for a series by its shape, through helpers for bars, pies and lines that share valueAxis.
 * renderChart puts such a chart in a throwaway scene and paints it for saving or printing. A list
 * row is a StatisticKind, and choosing a row swaps the view's chart and refills the table from
 * series computed once at construction.
 */
#include "browse/stats/StatisticsWindow.h"

#include "program/UiServices.h"
#include "widgets/HelpKey.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace shelfwise {

namespace {

// Pie slices past this many are summed into "Other".
constexpr int kMaxSlices = 12;
// Bars or points past this many go without their value written on them.
constexpr int kMaxValueLabels = 16;
// Category labels past this many stand upright so they need not be cut short.
constexpr int kMaxFlatCategories = 12;

// Chart titles take rich text, so labels and notes are escaped before they go inside <b> and <br>.
QString plainLabel(const QString& label) { return label.toHtmlEscaped(); }

QValueAxis* valueAxis(const StatisticSeries& series, double top)
{
    // Starts at zero so bars keep their true proportions.
    auto* axis = new QValueAxis;
    axis->setMin(0);
    if (series.money) {
        axis->setLabelFormat(QStringLiteral("%.0f"));
        // Leaves 8% headroom above the top value, or uses 1.0 when everything is zero, before
        // applyNiceNumbers rounds the range.
        axis->setMax(top > 0 ? top * 1.08 : 1.0);
        axis->applyNiceNumbers();
    } else {
        // Whole counts only: a tick every step, room above the longest bar for its value.
        const int max = std::max(1, static_cast<int>(std::ceil(top * 1.08)));
        // A top of 20 gives max = ceil(21.6) = 22, step = ceil(22/8) = 3 and ticks = 8, so the
        // axis runs to 24 with 9 ticks; a top of 0 gives an axis from 0 to 1.
        const int step = std::max(1, static_cast<int>(std::ceil(max / 8.0)));
        const int ticks = (max + step - 1) / step;
        axis->setLabelFormat(QStringLiteral("%d"));
        // Rounding the maximum up to a whole number of steps puts every tick on an integer.
        axis->setMax(ticks * step);
        axis->setTickCount(ticks + 1);
    }
    axis->setTitleText(series.valueHeading);
    return axis;
}

void addBars(QChart* chart, const StatisticSeries& series, bool horizontal)
{
    auto* set = new QBarSet(series.valueHeading);
    QStringList categories;
    double top = 0;
    // Copied because horizontal bars are reversed below.
    std::vector<StatisticEntry> entries = series.entries;
    // Horizontal bars are drawn bottom up; the first entry goes on top.
    if (horizontal)
        std::reverse(entries.begin(), entries.end());
    for (const StatisticEntry& e : entries) {
        // The amount for money series, the count otherwise.
        const double v = series.value(e);
        *set << v;
        categories << e.label;
        top = std::max(top, v);
    }
    QAbstractBarSeries* bars = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                          : static_cast<QAbstractBarSeries*>(new QBarSeries);
    bars->append(set);
    // Values are written on the bars only up to 16 categories.
    bars->setLabelsVisible(categories.size() <= kMaxValueLabels);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars->setLabelsFormat(QStringLiteral("@value"));
    // Raises the significant-digit limit so that large amounts keep their cents on the label.
    if (series.money)
        bars->setLabelsPrecision(12);
    set->setLabelColor(Qt::black);
    chart->addSeries(bars);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    // Only vertical bars turn their labels upright past 12 categories, since horizontal bars have
    // room along the side.
    if (!horizontal && categories.size() > kMaxFlatCategories)
        categoryAxis->setLabelsAngle(-90);
    categoryAxis->setTitleText(series.labelHeading);
    QValueAxis* values = valueAxis(series, top);
    // Horizontal bars swap the axes, with categories on the left and values along the bottom.
    chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    bars->attachAxis(categoryAxis);
    bars->attachAxis(values);
    // A single bar set needs no legend.
    chart->legend()->hide();
}

void addPie(QChart* chart, const StatisticSeries& series)
{
    auto* pie = new QPieSeries;
    int other = 0;
    // Slices use counts only, and no pie statistic is money.
    int total = 0;
    for (const StatisticEntry& e : series.entries)
        total += e.count;
    for (std::size_t i = 0; i < series.entries.size(); ++i) {
        const StatisticEntry& e = series.entries[i];
        // Applies only with more than 12 entries: the first 11 stay slices and the rest go into
        // Other, so 15 entries give 11 slices plus an Other holding entries 12 to 15.
        if (static_cast<int>(i) >= kMaxSlices - 1 && series.entries.size() > static_cast<std::size_t>(kMaxSlices)) {
            other += e.count;
            continue;
        }
        pie->append(QStringLiteral("%1: %2").arg(e.label).arg(e.count), e.count);
    }
    // Other is added only when it holds a positive count.
    if (other > 0)
        pie->append(QStringLiteral("Other: %1").arg(other), other);
    for (QPieSlice* slice : pie->slices()) {
        // Labels only slices of at least 3% of the total, and the total check avoids dividing by
        // zero.
        slice->setLabelVisible(total > 0 && slice->value() / total >= 0.03);
        slice->setLabelArmLengthFactor(0.12);
    }
    // Leaves room around the pie for slice labels and the right-hand legend.
    pie->setPieSize(0.62);
    chart->addSeries(pie);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->show();
}

void addLine(QChart* chart, const StatisticSeries& series)
{
    auto* line = new QLineSeries;
    line->setName(series.valueHeading);
    QStringList categories;
    double top = 0;
    int x = 0;
    for (const StatisticEntry& e : series.entries) {
        const double v = series.value(e);
        // Points sit at x = 0, 1, 2 and so on, matching the category positions on the axis.
        line->append(x++, v);
        categories << e.label;
        top = std::max(top, v);
    }
    line->setPointsVisible(true);
    line->setPointLabelsVisible(categories.size() <= kMaxValueLabels);
    line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    // Lets the label of the top point draw outside the plot area.
    line->setPointLabelsClipping(false);
    chart->addSeries(line);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    categoryAxis->setTitleText(series.labelHeading);
    if (categories.size() > kMaxFlatCategories)
        categoryAxis->setLabelsAngle(-90);
    QValueAxis* values = valueAxis(series, top);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    line->attachAxis(categoryAxis);
    line->attachAxis(values);
    chart->legend()->hide();
}

} // namespace

QChart* StatisticsWindow::makeChart(const StatisticSeries& series)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundRoundness(0);
    QString title = QStringLiteral("<b>%1</b>").arg(plainLabel(series.title));
    if (!series.note.isEmpty())
        title += QStringLiteral("<br>%1").arg(plainLabel(series.note));
    // An empty series gets a title saying so and no series or axes.
    if (series.entries.empty())
        title += QStringLiteral("<br>Nothing to show.");
    chart->setTitle(title);
    if (series.entries.empty())
        return chart;
    switch (series.shape) {
    case ChartShape::Bars: addBars(chart, series, false); break;
    case ChartShape::HorizontalBars: addBars(chart, series, true); break;
    case ChartShape::Pie: addPie(chart, series); break;
    case ChartShape::Line: addLine(chart, series); break;
    }
    return chart;
}

void StatisticsWindow::renderChart(const StatisticSeries& series, QPainter& painter, const QRectF& target,
                                   const QSize& logical)
{
    // The scene lives only for this call, so the chart it owns is deleted on return.
    QGraphicsScene scene;
    QChart* chart = makeChart(series);
    scene.addItem(chart);   // the scene owns the chart
    // The chart is laid out at `logical` size, and the render below scales it into `target`,
    // keeping its aspect ratio.
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(logical)));
    scene.setSceneRect(chart->geometry());
    // save and restore leave the caller's painter state as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
    painter.restore();
}

// m_series is built from m_statistics in the initializer list, so m_statistics must be initialized
// first.
StatisticsWindow::StatisticsWindow(CollectionStatistics statistics, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_statistics(std::move(statistics)), m_series(m_statistics.allSeries()), m_ui(ui)
{
    setObjectName(QStringLiteral("StatisticsWindow"));
    setWindowTitle(tr("Statistics"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    installHelpKey(this, m_ui, QStringLiteral("Statistics"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("statisticList"));
    for (const StatisticSeries& s : m_series)
        m_list->addItem(s.title);
    // Wide enough for the longest title plus a margin.
    m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + 24);

    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(520, 360);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("valueTable"));
    m_table->setColumnCount(2);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(m_view);
    right->addWidget(m_table);
    // The chart takes three quarters of the right side and the table one quarter.
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_list);
    split->addWidget(right);
    // Only the right side grows when the dialog is widened.
    split->setStretchFactor(1, 1);

    auto* summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("summaryLabel"));
    summary->setText(tr("%1 DVDs and %2 box sets in My Collection; %3 purchases; price paid %4, retail price %5.")
                         .arg(m_statistics.dvdCount())
                         .arg(m_statistics.boxSetCount())
                         .arg(m_statistics.purchaseCount())
                         .arg(m_statistics.moneyText(m_statistics.valuePaid()),
                              m_statistics.moneyText(m_statistics.valueRrp())));

    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(tr("&Save Chart..."), QDialogButtonBox::ActionRole);
    m_save->setObjectName(QStringLiteral("saveChartButton"));
    m_printButton = buttons->addButton(tr("&Print..."), QDialogButtonBox::ActionRole);
    m_printButton->setObjectName(QStringLiteral("printChartButton"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(tr("&Close"));
    connect(m_save, &QPushButton::clicked, this, [this] { saveChartAs(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { printChart(); });
    // Close maps to reject, which closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1, meaning no current row, is ignored.
        if (row >= 0)
            showStatistic(static_cast<StatisticKind>(row));
    });
    // Set after the connection, so the first statistic is drawn through the same path as a click.
    m_list->setCurrentRow(0);
    resize(1100, 720);
}

StatisticKind StatisticsWindow::current() const
{
    // With no current row it falls back to the first kind.
    return static_cast<StatisticKind>(std::max(0, m_list->currentRow()));
}

const StatisticSeries& StatisticsWindow::currentSeries() const
{
    // Indexing by kind relies on allSeries putting kind k at position k.
    return m_series.at(static_cast<std::size_t>(current()));
}

void StatisticsWindow::showStatistic(StatisticKind kind)
{
    const int row = static_cast<int>(kind);
    // Out-of-range kinds, such as StatisticKind::Count, do nothing.
    if (row < 0 || row >= static_cast<int>(m_series.size()))
        return;
    if (m_list->currentRow() != row) {
        m_list->setCurrentRow(row);   // comes back here through currentRowChanged
        return;
    }
    const StatisticSeries& series = m_series[static_cast<std::size_t>(row)];
    // The view releases the chart it held without deleting it, so the old chart is deleted after
    // the new one is set.
    QChart* old = m_view->chart();
    m_view->setChart(makeChart(series));
    delete old;
    fillTable(series);
}

QString StatisticsWindow::valueText(const StatisticSeries& series, const StatisticEntry& e) const
{
    // Money values go through the collection's currency form, and counts are plain numbers.
    return series.money ? m_statistics.moneyText(e.amount) : QString::number(e.count);
}

void StatisticsWindow::fillTable(const StatisticSeries& series)
{
    // Clearing and then resizing leaves exactly one row per entry, and the table owns the new
    // items.
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(series.entries.size()));
    // The headings are set each time because they differ between statistics.
    m_table->setHorizontalHeaderLabels({series.labelHeading, series.valueHeading});
    int row = 0;
    for (const StatisticEntry& e : series.entries) {
        m_table->setItem(row, 0, new QTableWidgetItem(e.label));
        auto* value = new QTableWidgetItem(valueText(series, e));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 1, value);
        ++row;
    }
}

QString StatisticsWindow::saveFailedText(const QString& path)
{
    // The absolute path shows where the file was meant to go, even for a relative name.
    return QStringLiteral("Could not save the chart to %1.").arg(QFileInfo(path).absoluteFilePath());
}

bool StatisticsWindow::saveChartAs()
{
    const std::optional<QString> chosen =
        m_ui.saveFileName(QStringLiteral("Save Chart"), QString(),
                          QStringLiteral("PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg"));
    // A cancelled dialog is not an error.
    if (!chosen)
        return false;
    QString written;
    bool ok = false;
    {
        // The busy state ends with this block, before any error message is shown.
        BusyGuard busy(m_ui);
        ok = saveChart(*chosen, &written);
    }
    if (!ok)
        m_ui.message(MessageKind::Error, saveFailedText(written));
    return ok;
}

bool StatisticsWindow::saveChart(const QString& path, QString* written) const
{
    const QFileInfo info(path);
    // Only an .svg suffix makes a drawing; any other suffix, such as .jpg, gets PNG data under
    // that name.
    const bool svg = info.suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
    // A name without a suffix gets .png.
    const QString target = info.suffix().isEmpty() ? path + QStringLiteral(".png") : path;
    if (written)
        *written = target;
    const StatisticSeries& series = currentSeries();
    // QSaveFile writes to a temporary file and replaces the target only when commit() runs at the
    // end, so each early return leaves any old file untouched.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        // Fonts are drawn at the resolution the chart was laid out at (that of an image), else the
        // text would come out smaller than its room.
        generator.setResolution(QImage(1, 1, QImage::Format_RGB32).logicalDpiX());
        generator.setSize(kPictureSize);
        // The view box matches the size, so one unit is one pixel of the layout.
        generator.setViewBox(QRect(QPoint(0, 0), kPictureSize));
        generator.setTitle(series.title);
        generator.setDescription(QStringLiteral("Shelfwise statistics"));
        QPainter painter;
        // A failed painter start or end means the drawing was not written.
        if (!painter.begin(&generator))
            return false;
        renderChart(series, painter, QRectF(QPointF(0, 0), QSizeF(kPictureSize)));
        if (!painter.end())
            return false;
    } else {
        QImage image(kPictureSize, QImage::Format_ARGB32_Premultiplied);
        // A new image starts with undefined pixels, so it is filled before drawing.
        image.fill(Qt::white);
        QPainter painter(&image);
        // Drawn to fill the whole image.
        renderChart(series, painter, QRectF(image.rect()));
        painter.end();
        // Written into the QSaveFile, so a failed save leaves any earlier file in place.
        if (!image.save(&file, "PNG"))
            return false;
    }
    return file.commit();
}

ChartPrint StatisticsWindow::printJob() const
{
    const StatisticSeries& series = currentSeries();
    ChartPrint job;
    job.title = series.title;
    // Laid out smaller than a saved picture, so its text prints at a readable size across the
    // page, and drawn at three times that for sharp print.
    job.chart = QImage(kPrintSize * 3, QImage::Format_ARGB32_Premultiplied);
    job.chart.fill(Qt::white);
    {
        QPainter painter(&job.chart);
        // Laid out at kPrintSize and painted into an image three times as large, so each layout
        // unit becomes 3×3 pixels.
        renderChart(series, painter, QRectF(job.chart.rect()), kPrintSize);
    }
    job.headings = {series.labelHeading, series.valueHeading};
    // The rows carry the same text as the window's table.
    for (const StatisticEntry& e : series.entries)
        job.rows.push_back({e.label, valueText(series, e)});
    return job;
}

void StatisticsWindow::printChart()
{
    // Does nothing when no print handler is set.
    if (m_print)
        m_print(printJob());
}

} // namespace shelfwise
