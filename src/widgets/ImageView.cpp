/*
 * Paints one image scaled to fit inside a sunken frame, or placeholder text when it has no image.
 * setImage() stores the image, switches the cursor and schedules a repaint; paintEvent() draws the
 * frame, then the centred image. A left-button release inside the enabled widget emits clicked().
 */
#include "widgets/ImageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace shelfwise {

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ImageView::setImage(const QImage& image)
{
    m_image = image;
    // The pointing-hand cursor shows only while there is an image, as a hint that clicking does
    // something.
    setCursor(m_image.isNull() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

// The two-pixel inset keeps drawing clear of the frame: the default 120 x 160 gives a 116 x 156
// area.
QRect ImageView::imageRect() const { return rect().adjusted(2, 2, -2, -2); }

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::StyledPanel;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
    if (m_image.isNull()) {
        if (!m_placeholder.isEmpty()) {
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(imageRect(), Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
        }
        return;
    }
    const QRect area = imageRect();
    // Example: a 200 x 100 image in a 116 x 156 area fits as 116 x 58, placed at top 2 + (156 -
    // 58) / 2 = 51.
    const QSize fitted = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.left() + (area.width() - fitted.width()) / 2,
                       area.top() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, m_image);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    // Checking the release point means that pressing, then dragging off the view before releasing,
    // emits nothing.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace shelfwise
