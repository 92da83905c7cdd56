/*
 * Draws a QImage either scaled to fit the widget with its proportions kept and centred, or at
 * m_zoom with the widget pinned to the zoomed size. setImage, setFitted and setZoom each store
 * their value, then call updateGeometryForZoom so the layout sees the new size before the repaint.
 * Each resize switches painting to unsmoothed drawing and restarts a single-shot timer. When no
 * resize comes for 150 ms, smoothing returns and the widget repaints.
 */
#include "images/ImageCanvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace shelfwise {

ImageCanvas::ImageCanvas(QWidget* parent) : QWidget(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        m_fast = false;
        update();
    });
}

void ImageCanvas::setImage(const QImage& image)
{
    m_image = image;
    updateGeometryForZoom();
    update();
}

void ImageCanvas::setFitted(bool fit)
{
    m_fit = fit;
    updateGeometryForZoom();
    update();
}

void ImageCanvas::setZoom(double zoom)
{
    // Out-of-range values are clamped, not refused: 20 becomes 16 and 0 becomes 0.05.
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    updateGeometryForZoom();
    update();
}

void ImageCanvas::updateGeometryForZoom()
{
    // Fitted or empty, the limits are lifted so the layout chooses the size. Zoomed, an 800x600
    // picture at 0.5 fixes the widget at 400x300.
    if (m_fit || m_image.isNull()) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // expandedTo keeps at least 1x1, so a tiny picture at low zoom never gives a zero-size
        // widget.
        const QSize s = (QSizeF(m_image.size()) * m_zoom).toSize().expandedTo(QSize(1, 1));
        setFixedSize(s);
    }
    updateGeometry();
}

QSize ImageCanvas::sizeHint() const
{
    if (!m_fit && !m_image.isNull())
        return (QSizeF(m_image.size()) * m_zoom).toSize();
    return {120, 160};
}

double ImageCanvas::shownScale() const
{
    if (m_image.isNull())
        return 0;
    if (!m_fit)
        return m_zoom;
    // A 400x200 picture in a 100x100 widget scales to 100x50, so the shown scale is 0.25.
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    return double(fitted.width()) / m_image.width();
}

QRect ImageCanvas::pictureRect() const
{
    if (m_image.isNull())
        return {};
    if (!m_fit)
        return rect();
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    // The leftover space is split in integer halves: 100x50 in 100x100 starts 25 pixels down.
    return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void ImageCanvas::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, !m_fast);
    p.drawImage(pictureRect(), m_image);
}

void ImageCanvas::resizeEvent(QResizeEvent* event)
{
    m_fast = true;
    m_settle.start();
    QWidget::resizeEvent(event);
}

void ImageCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that ends outside the widget emits nothing.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace shelfwise
