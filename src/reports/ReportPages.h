// ReportPages: a report laid out for one output -- a PDF page (the preview and "Save as PDF...")
// or a printer -- and written to it.
//
// The PDF layout measures on a PDF writer of the page size at kPdfDpi, so the preview shows exactly
// the pages a saved PDF gets. A printer layout measures on the printer itself (its resolution and
// paper); printing then paints the pages of the printer's page ranges (all when none is set).
#pragma once

#include "reports/ReportData.h"

#include <QBuffer>
#include <QPageLayout>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

namespace shelfwise {

class ReportEngine;
class ReportTemplate;

class ReportPages {
public:
    using Progress = std::function<bool(int done, int total)>;
    // Makes the template that prints `data`; empty: the template of the data's report kind.
    using TemplateMaker = std::function<std::unique_ptr<ReportTemplate>(const ReportData& data)>;
    static constexpr int kPdfDpi = 600;

    // A4 or Letter (by the locale's measurement system), portrait, 15 mm margins.
    static QPageLayout defaultPageLayout();

    ReportPages(ReportData data, const QPageLayout& layout, TemplateMaker maker = {});
    ReportPages(ReportData data, QPrinter& printer, TemplateMaker maker = {});
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    const ReportData& data() const { return m_data; }
    const QPageLayout& pageLayout() const { return m_layout; }

    // The pagination pass; false when `progress` stopped it.
    bool paginate(const Progress& progress = {});
    int pageCount() const;
    // The whole page in layout pixels, and their resolution.
    QSizeF pageSize() const;
    qreal dpi() const;
    // Paints page `index` (0-based) with the page's top-left corner at the painter's origin.
    void paintPage(QPainter& painter, int index) const;

    // Writes every page to a PDF file; false (with the reason in `error`) when it cannot be written.
    bool writePdf(const QString& path, QString* error = nullptr, const Progress& progress = {}) const;
    // Prints the pages of the printer's page ranges. Pages laid out for a PDF are laid out again for
    // the printer first, so the printer's paper and resolution are used. False when the printer
    // could not start.
    bool print(QPrinter& printer, const Progress& progress = {}) const;

private:
    void makeEngine(const QPagedPaintDevice& device, const QRectF& paintRect);

    ReportData m_data;
    TemplateMaker m_maker;
    QPageLayout m_layout;
    std::unique_ptr<ReportTemplate> m_template;
    QBuffer m_sink;
    std::unique_ptr<QPdfWriter> m_metrics;
    QPrinter* m_printer = nullptr;
    std::unique_ptr<ReportEngine> m_engine;
};

} // namespace shelfwise
