// StatisticsCommand: Tools > "Statistics..." -- reads the statistics of the open collection, shows
// them in the statistics window, and prints a chart through the report engine: the chart and its
// numbers laid out on report pages (the title box, the chart across the page, the table, the page
// numbers) in the print preview, which prints them or saves them as PDF.
#pragma once

#include "browse/stats/StatisticsWindow.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace shelfwise {

class CollectionData;
class PrintPreviewWindow;
class ReportPages;
class UiServices;

class StatisticsCommand {
public:
    // Shows a window; the default runs it modally. Tests replace them.
    using WindowRunner = std::function<void(StatisticsWindow& window)>;
    using PreviewRunner = std::function<void(PrintPreviewWindow& window)>;

    struct Context {
        bool showLocked = false;
        QString collectionPath{};
        QString uiIni{};
    };

    StatisticsCommand(CollectionData& data, UiServices& ui) : m_data(data), m_ui(ui) {}

    void setWindowRunner(WindowRunner runner) { m_windowRunner = std::move(runner); }
    void setPreviewRunner(PreviewRunner runner) { m_previewRunner = std::move(runner); }

    // Reads the statistics and shows the window; false when the collection could not be read (the
    // engine's message is shown).
    bool open(const Context& context, QWidget* parent);

    // The chart laid out on report pages (paginated), ready for the preview, the printer or a PDF.
    static std::unique_ptr<ReportPages> pages(const ChartPrint& chart, const QString& collectionPath,
                                              const QDate& date = QDate::currentDate());

private:
    void preview(const ChartPrint& chart, const Context& context, QWidget* parent);

    CollectionData& m_data;
    UiServices& m_ui;
    WindowRunner m_windowRunner;
    PreviewRunner m_previewRunner;
};

} // namespace shelfwise
