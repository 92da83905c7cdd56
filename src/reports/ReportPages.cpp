/*
 * Lays out a report on one paged device and sends its pages to a PDF file or a printer. The
 * constructor picks the template (the given maker, or the one for the report kind) and builds a
 * ReportEngine on a measuring device, passing it the rect inside the page margins. paginate() runs
 * the engine's pass, and pageCount(), paintPage(), writePdf() and print() read the pages the
 * engine made. A PDF layout measures on a QPdfWriter over an in-memory buffer, so writePdf() can
 * paint the same pages on a writer set up the same way. print() lays the report out again when the
 * pages were made for a different device.
 */
#include "reports/ReportPages.h"

#include "reports/ReportEngine.h"
#include "reports/ReportTemplate.h"

#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace shelfwise {

namespace {

// Returns a copy of the layout in full-page mode, so the device's origin is the paper's corner and
// its margins are no longer applied by the device.
QPageLayout fullPage(QPageLayout layout)
{
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// The measuring writer and every output writer go through this one setup, so the page size and
// resolution the pages were measured at match the file they are painted into.
void preparePdf(QPdfWriter& writer, const QPageLayout& layout, const QString& title)
{
    writer.setResolution(ReportPages::kPdfDpi);
    writer.setPageLayout(fullPage(layout));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Shelfwise"));
}

// The margins are put back by hand. In standard mode, paintRectPixels is the area inside the
// margins, offset from the paper corner. For example, 15 mm margins at 600 dpi put the rect's
// top-left at about (354, 354), since 15 / 25.4 × 600 ≈ 354.
QRectF marginRect(const QPageLayout& layout, int dpi)
{
    QPageLayout standard = layout;
    standard.setMode(QPageLayout::StandardMode);
    return QRectF(standard.paintRectPixels(dpi));
}

} // namespace

QPageLayout ReportPages::defaultPageLayout()
{
    // A default-constructed QLocale is the application's default locale, so that locale decides
    // between Letter and A4.
    const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// The template is made from m_data only after m_data has been moved in, because the template keeps
// a reference to the data. This is why m_data is declared before m_template and why the class
// cannot be copied.
ReportPages::ReportPages(ReportData data, const QPageLayout& layout, TemplateMaker maker)
    : m_data(std::move(data)), m_maker(std::move(maker)), m_layout(layout),
      m_template(m_maker ? m_maker(m_data) : makeReportTemplate(m_data))
{
    // The buffer only gives the measuring QPdfWriter a device to write to; nothing written there
    // is kept.
    m_sink.open(QIODevice::WriteOnly);
    m_metrics = std::make_unique<QPdfWriter>(&m_sink);
    preparePdf(*m_metrics, m_layout, m_data.request.title);
    makeEngine(*m_metrics, marginRect(m_layout, kPdfDpi));
}

// m_printer records which printer these pages were measured on; print() compares against it.
ReportPages::ReportPages(ReportData data, QPrinter& printer, TemplateMaker maker)
    : m_data(std::move(data)), m_maker(std::move(maker)), m_layout(printer.pageLayout()),
      m_template(m_maker ? m_maker(m_data) : makeReportTemplate(m_data)), m_printer(&printer)
{
    // Full-page mode puts the printer's origin at the paper corner, matching the PDF path; the
    // margins come back through marginRect.
    printer.setFullPage(true);
    makeEngine(printer, marginRect(m_layout, printer.resolution()));
}

ReportPages::~ReportPages() = default;

// The engine keeps the template and the device it measures on; both are owned here or by the
// caller (the printer), and must outlive it.
void ReportPages::makeEngine(const QPagedPaintDevice& device, const QRectF& paintRect)
{
    m_engine = std::make_unique<ReportEngine>(*m_template, device, paintRect);
}

bool ReportPages::paginate(const Progress& progress) { return m_engine->paginate(progress); }

int ReportPages::pageCount() const { return m_engine->pageCount(); }

// The resolution of the device the engine measures on: kPdfDpi for a PDF layout, or the printer's
// own resolution.
qreal ReportPages::dpi() const { return m_engine->layoutDevice().logicalDpiY(); }

QSizeF ReportPages::pageSize() const
{
    // For example, an A4 layout at 600 dpi gives about 4961 × 7016 pixels (210 mm and 297 mm times
    // 600 / 25.4).
    return QSizeF(m_layout.fullRectPixels(static_cast<int>(dpi())).size());
}

void ReportPages::paintPage(QPainter& painter, int index) const { m_engine->paintPage(painter, index); }

bool ReportPages::writePdf(const QString& path, QString* error, const Progress& progress) const
{
    // A fresh writer for the file, set up like the measuring writer, so the paginated pages fit it
    // unchanged.
    QPdfWriter writer(path);
    preparePdf(writer, m_layout, m_data.request.title);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("Could not write the file %1.").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    // A new page is started before every page except the first, so N pages make exactly N PDF
    // pages.
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        m_engine->paintPage(painter, i);
        // On Cancel, the painter is ended and the half-written file is deleted; `error` is left
        // untouched in this case.
        if (progress && !progress(i + 1, pageCount())) {
            painter.end();
            QFile::remove(path);
            return false;
        }
    }
    // Ending the painter is what finishes the file, so a failure here also counts as a write
    // error.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Could not write the file %1.").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    return true;
}

bool ReportPages::print(QPrinter& printer, const Progress& progress) const
{
    // Pages laid out for a PDF, or for another printer, are laid out again on this printer. The
    // temporary's m_printer is this printer, so its own print() call takes the branch below and
    // recursion stops after one level.
    if (m_printer != &printer) {
        ReportPages forPrinter(m_data, printer, m_maker);
        if (!forPrinter.paginate(progress))
            return false;
        return forPrinter.print(printer, progress);
    }
    // Page ranges are 1-based, while page indexes are 0-based, so page i is checked as i + 1.
    const QPageRanges ranges = printer.pageRanges();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool first = true;
    for (int i = 0; i < pageCount(); ++i) {
        if (!ranges.isEmpty() && !ranges.contains(i + 1))
            continue;
        // `first` tracks the first printed page rather than index 0, because the ranges can skip
        // the report's first page.
        if (!first)
            printer.newPage();
        first = false;
        m_engine->paintPage(painter, i);
        // On Cancel, the job is aborted so nothing already sent is printed.
        if (progress && !progress(i + 1, pageCount())) {
            printer.abort();
            return false;
        }
    }
    return painter.end();
}

} // namespace shelfwise
