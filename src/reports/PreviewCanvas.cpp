/*
 * Paints one page of the laid-out report on a white sheet with a drop shadow, scaled by the zoom
 * and by screen against layout resolution; paintEvent hands the scaled painter to
 * ReportPages::paintPage. The widget holds the pages by reference, so they must outlive it.
 */
#include "reports/PreviewCanvas.h"

#include "reports/ReportPages.h"

#include <QPaintEvent>
#include <QPainter>

namespace shelfwise {

namespace {

constexpr int kMargin = 12;

} // namespace

PreviewCanvas::PreviewCanvas(const ReportPages& pages, QWidget* parent) : QWidget(parent), m_pages(pages)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

void PreviewCanvas::setPage(int index)
{
    // With five pages, 7 shows page 4 and -1 shows page 0; with no pages the index is 0. Only a
    // real change repaints.
    const int page = std::clamp(index, 0, std::max(0, m_pages.pageCount() - 1));
    if (page != m_page) {
        m_page = page;
        update();
    }
}

void PreviewCanvas::setZoom(int percent)
{
    if (percent != m_zoom && percent > 0) {
        m_zoom = percent;
        updateGeometry();
        // A widget inside a scroll area keeps the size it was given, so it is resized to the new
        // hint here.
        resize(sizeHint());
        update();
    }
}

qreal PreviewCanvas::scale() const
{
    // For example, 100 % on a 96 dpi screen with a 300 dpi layout gives 0.32.
    return m_zoom / 100.0 * logicalDpiX() / m_pages.dpi();
}

QSize PreviewCanvas::sizeHint() const
{
    const QSizeF page = m_pages.pageSize() * scale();
    return QSize(qCeil(page.width()) + 2 * kMargin, qCeil(page.height()) + 2 * kMargin);
}

void PreviewCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QSizeF size = m_pages.pageSize() * scale();
    const QRectF sheet(std::max<qreal>(kMargin, (width() - size.width()) / 2), kMargin, size.width(), size.height());
    painter.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
    painter.fillRect(sheet, Qt::white);
    // The shadow and the sheet are painted every time; the page itself, and the paint count, only
    // when the area being repainted touches the sheet.
    if (!event->rect().intersects(sheet.toAlignedRect()))
        return;
    ++m_paints;
    painter.translate(sheet.topLeft());
    painter.scale(scale(), scale());
    m_pages.paintPage(painter, m_page);
}

} // namespace shelfwise
