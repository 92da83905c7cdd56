#include "reports/ReportCanvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

namespace shelfwise {

ReportCanvas::ReportCanvas(const QPaintDevice& layoutDevice, QPainter* painter)
    : m_layout(layoutDevice), m_painter(painter), m_dpi(layoutDevice.logicalDpiY())
{
    if (painter && painter->device() && painter->device()->logicalDpiY() > 0)
        m_fontScale = m_dpi / painter->device()->logicalDpiY();
}

QFont ReportCanvas::font(qreal points, bool bold) const
{
    return metricsFont(points * m_fontScale, bold);
}

QFont ReportCanvas::metricsFont(qreal points, bool bold)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFontMetricsF ReportCanvas::metrics(qreal points, bool bold) const
{
    return QFontMetricsF(metricsFont(points, bold), &m_layout);
}

QString ReportCanvas::plainText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    plain.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return plain;
}

QTextOption ReportCanvas::wrapOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

qreal ReportCanvas::lineHeight(qreal points, bool bold) const
{
    return metrics(points, bold).height();
}

qreal ReportCanvas::wrappedHeight(const QString& text, qreal width, int minLines, qreal points) const
{
    const QFontMetricsF fm = metrics(points);
    qreal h = 0;
    // Each paragraph wraps at words, and inside a word only when the word alone is too wide.
    for (const QString& paragraph : plainText(text).split(QChar::LineSeparator)) {
        QTextLayout layout(paragraph, metricsFont(points), &m_layout);
        layout.setTextOption(wrapOption());
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            h += fm.height();
        }
        layout.endLayout();
    }
    return std::max(h, minLines * fm.height());
}

void ReportCanvas::line(const QRectF& rect, const QString& text, Qt::Alignment align, qreal points, bool bold)
{
    if (!m_painter)
        return;
    const QString elided = metrics(points, bold).elidedText(text, Qt::ElideRight, rect.width());
    m_painter->setFont(font(points, bold));
    m_painter->setPen(Qt::black);
    m_painter->drawText(rect, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine), elided);
}

void ReportCanvas::wrapped(const QRectF& rect, const QString& text, qreal points, Qt::Alignment align)
{
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->setClipRect(rect, Qt::IntersectClip);
    m_painter->setFont(font(points));
    m_painter->setPen(Qt::black);
    QTextOption option = wrapOption();
    option.setAlignment(align | Qt::AlignTop);
    m_painter->drawText(rect, plainText(text), option);
    m_painter->restore();
}

void ReportCanvas::frame(const QRectF& rect, qreal widthPoints, const QColor& colour)
{
    if (!m_painter)
        return;
    m_painter->save();
    QPen pen(colour);
    pen.setWidthF(pt(widthPoints));
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(rect);
    m_painter->restore();
}

void ReportCanvas::fill(const QRectF& rect, const QColor& colour)
{
    if (m_painter)
        m_painter->fillRect(rect, colour);
}

qreal ReportCanvas::checkBox(const QPointF& topLeft, const QString& label, bool ticked)
{
    const qreal h = lineHeight();
    const qreal side = h * 0.7;
    const QRectF box(topLeft.x(), topLeft.y() + (h - side) / 2, side, side);
    const qreal labelWidth = metrics(kBody).horizontalAdvance(label);
    if (m_painter) {
        frame(box, 0.5);
        if (ticked) {
            m_painter->save();
            QPen pen(Qt::black);
            pen.setWidthF(pt(0.9));
            m_painter->setPen(pen);
            m_painter->drawLine(QPointF(box.left() + side * 0.2, box.top() + side * 0.55),
                                QPointF(box.left() + side * 0.45, box.bottom() - side * 0.2));
            m_painter->drawLine(QPointF(box.left() + side * 0.45, box.bottom() - side * 0.2),
                                QPointF(box.right() - side * 0.15, box.top() + side * 0.2));
            m_painter->restore();
        }
        line(QRectF(box.right() + pt(3), topLeft.y(), labelWidth + pt(2), h), label);
    }
    return side + pt(3) + labelWidth + pt(10);
}

} // namespace shelfwise
