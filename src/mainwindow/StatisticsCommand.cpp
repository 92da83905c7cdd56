/*
 * Reads the open collection's statistics, shows them in a statistics window, and turns any chart
 * the window asks to print into paginated report pages shown in a print preview. open installs a
 * print handler that sends each chart to preview, which builds the pages with the static pages
 * method and shows them in the preview window. Both windows go through the injected runners when
 * these are set, and run modally otherwise.
 */
#include "mainwindow/StatisticsCommand.h"

#include "browse/stats/CollectionStatistics.h"
#include "program/UiServices.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/ReportPages.h"
#include "reports/ReportTemplate.h"
#include "storage/Error.h"

#include <QLocale>

namespace shelfwise {

bool StatisticsCommand::open(const Context& context, QWidget* parent)
{
    // Stays empty only when read throws, and that path returns, so the dereference below always
    // finds a value.
    std::optional<CollectionStatistics> statistics;
    try {
        // The busy guard lives only inside the try block, so it is gone before the error message
        // or the window appears.
        const BusyGuard busy(m_ui);
        StatisticsOptions options;
        options.showLocked = context.showLocked;
        statistics = CollectionStatistics::read(m_data, options);
    } catch (const tome::Error& e) {
        m_ui.message(MessageKind::Error, QString::fromStdString(e.what()));
        return false;
    }
    StatisticsWindow window(std::move(*statistics), m_ui, parent);
    // Captures the context by value and the window by reference, making the statistics window the
    // preview's parent.
    window.setPrintHandler([this, context, &window](const ChartPrint& chart) { preview(chart, context, &window); });
    if (m_windowRunner)
        m_windowRunner(window);
    else
        window.exec();
    return true;
}

std::unique_ptr<ReportPages> StatisticsCommand::pages(const ChartPrint& chart, const QString& collectionPath,
                                                      const QDate& date)
{
    ReportData data;
    data.request.title = chart.title;
    data.request.collectionPath = collectionPath;
    data.request.date = date;
    data.fileLine = QStringLiteral("File: ") + collectionPath;
    data.dateLine = QStringLiteral("Date: ") + QLocale().toString(date, QLocale::ShortFormat);
    data.countLine = QStringLiteral("Entries: ") + QString::number(chart.rows.size());
    // The leading empty record stands for the chart itself, so there is one more record than rows:
    // 3 rows give 4 records while the count line says "Entries: 3".
    data.records.push_back({});   // the chart
    for (const QStringList& row : chart.rows)
        data.records.push_back({row});
    // The maker holds its own copies of the image and headings instead of referring back to chart.
    const ReportPages::TemplateMaker maker = [image = chart.chart, headings = chart.headings](const ReportData& report) {
        return makeFigureTemplate(report, image, headings);
    };
    auto laidOut = std::make_unique<ReportPages>(std::move(data), ReportPages::defaultPageLayout(), maker);
    laidOut->paginate();
    return laidOut;
}

void StatisticsCommand::preview(const ChartPrint& chart, const Context& context, QWidget* parent)
{
    std::unique_ptr<ReportPages> laidOut;
    {
        const BusyGuard busy(m_ui);
        laidOut = pages(chart, context.collectionPath);
    }
    // laidOut belongs to this scope, so the pages stay alive for as long as the preview window
    // runs.
    PrintPreviewWindow window(*laidOut, m_ui, context.uiIni, parent);
    if (m_previewRunner)
        m_previewRunner(window);
    else
        window.exec();
}

} // namespace shelfwise
