#include "reports/ReportEngine.h"

#include "reports/ReportCanvas.h"

#include <QPainter>

namespace shelfwise {

ReportEngine::ReportEngine(const ReportTemplate& report, const QPaintDevice& layoutDevice, const QRectF& paintRect)
    : m_report(report), m_layout(layoutDevice), m_paintRect(paintRect)
{
}

bool ReportEngine::paginate(const Progress& progress)
{
    m_pages.clear();
    // The heights measured here are found again while painting.
    const ReportCanvas canvas(m_layout, nullptr, &m_textCache);
    const qreal width = m_paintRect.width();
    const auto heightOf = [&](ReportBand band, int record = -1, int detail = -1) {
        return m_report.visible(band) ? m_report.height(band, canvas, width, record, detail) : 0.0;
    };
    m_titleHeight = heightOf(ReportBand::ReportTitle);
    m_headerHeight = heightOf(ReportBand::PageHeader);
    m_footerHeight = heightOf(ReportBand::PageFooter);
    const qreal bottom = m_paintRect.height() - m_footerHeight;

    std::vector<Page> pages(1);
    pages.back().title = m_report.visible(ReportBand::ReportTitle);
    qreal y = m_titleHeight + m_headerHeight;
    // `keep`: the height of what must follow the band on the same page (a master's first detail).
    const auto place = [&](Item item, qreal keep = 0) {
        if (y + item.height + keep > bottom && !pages.back().items.empty()) {
            pages.emplace_back();
            y = m_headerHeight;
        }
        y += item.height;
        pages.back().items.push_back(item);
    };
    const int records = m_report.recordCount();
    for (int r = 0; r < records; ++r) {
        const int details = m_report.detailCount(r);
        std::vector<qreal> detailHeights(static_cast<std::size_t>(details));
        for (int d = 0; d < details; ++d)
            detailHeights[static_cast<std::size_t>(d)] = heightOf(ReportBand::Detail, r, d);
        const qreal masterHeight = heightOf(ReportBand::Master, r);
        // A master starts a page of its own rather than end one without its first detail, unless
        // the two would not fit one page anyway.
        const qreal keep = details > 0 && masterHeight + detailHeights.front() <= bottom - m_headerHeight
                               ? detailHeights.front()
                               : 0.0;
        place({ReportBand::Master, r, -1, masterHeight}, keep);
        for (int d = 0; d < details; ++d)
            place({ReportBand::Detail, r, d, detailHeights[static_cast<std::size_t>(d)]});
        if (progress && !progress(r + 1, records))
            return false;
    }
    if (m_report.visible(ReportBand::MasterFooter))
        place({ReportBand::MasterFooter, -1, -1, heightOf(ReportBand::MasterFooter)});
    m_pages = std::move(pages);
    return true;
}

void ReportEngine::paintPage(QPainter& painter, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return;
    const Page& page = m_pages.at(static_cast<std::size_t>(pageIndex));
    painter.save();
    paintPage(painter, page, pageIndex);
    painter.restore();
}

void ReportEngine::paintPage(QPainter& painter, const Page& page, int pageIndex) const
{
    ReportCanvas canvas(m_layout, &painter, &m_textCache);
    canvas.page = pageIndex + 1;
    canvas.pages = pageCount();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal left = m_paintRect.left();
    const qreal width = m_paintRect.width();
    const qreal bottom = m_paintRect.bottom() - m_footerHeight;
    qreal y = m_paintRect.top();
    const auto band = [&](ReportBand kind, qreal height, int record = -1, int detail = -1) {
        // A band cut at the page foot (one taller than a page) is clipped there; the others paint
        // inside their own rect (lines are elided, wrapped texts clip themselves), and every clip
        // is written to a PDF page again.
        const bool cut = height > bottom - y;
        if (cut)
            canvas.clipTo(QRectF(left, y, width, bottom - y).adjusted(-canvas.pt(1), -canvas.pt(1), canvas.pt(1), canvas.pt(1)));
        m_report.paint(kind, canvas, QRectF(left, y, width, height), record, detail);
        canvas.flushText();
        if (cut)
            painter.setClipping(false);
        y += height;
    };
    if (page.title)
        band(ReportBand::ReportTitle, m_titleHeight);
    if (m_headerHeight > 0)
        band(ReportBand::PageHeader, m_headerHeight);
    for (const Item& item : page.items)
        band(item.band, item.height, item.record, item.detail);
    if (m_footerHeight > 0) {
        y = bottom;
        m_report.paint(ReportBand::PageFooter, canvas, QRectF(left, y, width, m_footerHeight));
    }
    canvas.flushText();
}

} // namespace shelfwise
