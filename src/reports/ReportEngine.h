// ReportEngine: lays a report template out on pages and paints any page on demand.
//
// One pagination pass measures every band at the layout device's resolution and cuts the bands into
// pages: the title band (when visible) opens the first page, the page header opens every page, the
// page footer (when visible) is kept free at the foot of every page, each record's master band and
// its detail bands follow in order, a band that does not fit what is left of a page opens the next
// one, and the master footer follows the last record. The page count is known after the pass, so
// every page can say "Page N of M". paintPage() then paints one page for the preview, the printer
// or the PDF writer alike.
//
// Sound forms chosen here:
//   - A report without records still has one page: title box, headings, footer and totals.
//   - A band taller than a whole page gets a page of its own and is clipped there, rather than
//     making pages that never end.
#pragma once

#include "reports/ReportCanvas.h"
#include "reports/ReportTemplate.h"

#include <QRectF>

#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace shelfwise {

class ReportEngine {
public:
    // Called while paginating with the records laid out and the record count; false stops.
    using Progress = std::function<bool(int done, int total)>;

    // `layoutDevice` gives the resolution the bands are measured at; `paintRect` is the printable
    // area of a page in its pixels (margins outside it).
    ReportEngine(const ReportTemplate& report, const QPaintDevice& layoutDevice, const QRectF& paintRect);

    // The one pagination pass; false when `progress` stopped it (the engine then has no pages).
    bool paginate(const Progress& progress = {});
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const QRectF& paintRect() const { return m_paintRect; }
    const QPaintDevice& layoutDevice() const { return m_layout; }

    // Paints page `pageIndex` (0-based). The painter's transform maps layout pixels onto its device;
    // each band is clipped to itself, and the painter is left without a clip.
    void paintPage(QPainter& painter, int pageIndex) const;

private:
    struct Item {
        ReportBand band = ReportBand::Master;
        int record = -1;
        int detail = -1;
        qreal height = 0;
    };
    struct Page {
        bool title = false;
        std::vector<Item> items{};
    };

    // Paints `page` with the painter's state saved around it.
    void paintPage(QPainter& painter, const Page& page, int pageIndex) const;

    const ReportTemplate& m_report;
    const QPaintDevice& m_layout;
    QRectF m_paintRect;
    qreal m_titleHeight = 0;
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
    std::vector<Page> m_pages;
    mutable ReportCanvas::TextCache m_textCache;
};

} // namespace shelfwise
