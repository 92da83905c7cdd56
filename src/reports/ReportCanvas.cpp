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
    if (painter)
        painter->setPen(Qt::black);
}

const ReportCanvas::Fonts& ReportCanvas::fonts(qreal points, bool bold) const
{
    for (const Fonts& f : m_fonts)
        if (f.points == points && f.bold == bold)
            return f;
    const QFont measured = metricsFont(points, bold);
    const QFontMetricsF fm(measured, &m_layout);
    m_fonts.push_back({points, bold, measured, metricsFont(points * m_fontScale, bold), fm, fm.maxWidth(), fm.height()});
    return m_fonts.back();
}

QFont ReportCanvas::font(qreal points, bool bold) const
{
    return fonts(points, bold).paint;
}

void ReportCanvas::usePaintFont(qreal points, bool bold)
{
    if (m_paintFont != &fonts(points, bold)) {
        m_paintFont = &fonts(points, bold);
        m_painter->setFont(m_paintFont->paint);
    }
}

bool ReportCanvas::fitsOneLine(const QString& text, qreal width, qreal points, bool bold) const
{
    const Fonts& f = fonts(points, bold);
    // Most texts are short: no character is wider than the font's widest, so no shaping is needed.
    return text.size() * f.maxWidth <= width || f.metrics.horizontalAdvance(text) <= width;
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
    return fonts(points, bold).metrics;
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
    return fonts(points, bold).height;
}

qreal ReportCanvas::wrappedHeight(const QString& text, qreal width, int minLines, qreal points) const
{
    const Fonts& f = fonts(points, false);
    const qreal least = minLines * f.height;
    if (text.isEmpty())
        return std::max(f.height, least);
    // The same lists (audio tracks, subtitles) come back disc after disc: each is measured once.
    const WrapKey key{text, width, points};
    if (const auto known = m_wrapped.constFind(key); known != m_wrapped.cend())
        return std::max(*known, least);
    if (!text.contains(QLatin1Char('\n')) && fitsOneLine(text, width, points)) {
        m_wrapped.insert(key, f.height);
        return std::max(f.height, least);
    }
    qreal h = 0;
    // Each paragraph wraps at words, and inside a word only when the word alone is too wide.
    for (const QString& paragraph : plainText(text).split(QChar::LineSeparator)) {
        QTextLayout layout(paragraph, f.measured, &m_layout);
        layout.setTextOption(wrapOption());
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            h += f.height;
        }
        layout.endLayout();
    }
    m_wrapped.insert(key, h);
    return std::max(h, least);
}

void ReportCanvas::line(const QRectF& rect, const QString& text, Qt::Alignment align, qreal points, bool bold)
{
    if (!m_painter)
        return;
    if (text.isEmpty())
        return;
    const QString elided = fitsOneLine(text, rect.width(), points, bold)
                               ? text
                               : metrics(points, bold).elidedText(text, Qt::ElideRight, rect.width());
    usePaintFont(points, bold);
    m_painter->drawText(rect, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine), elided);
}

void ReportCanvas::wrapped(const QRectF& rect, const QString& text, qreal points, Qt::Alignment align)
{
    if (!m_painter || text.isEmpty())
        return;
    if (!text.contains(QLatin1Char('\n')) && fitsOneLine(text, rect.width(), points)) {
        line(QRectF(rect.left(), rect.top(), rect.width(), lineHeight(points)), text, align, points);
        return;
    }
    m_painter->save();
    m_painter->setClipRect(rect, Qt::IntersectClip);
    m_painter->setFont(font(points));
    m_painter->setPen(Qt::black);
    QTextOption option = wrapOption();
    option.setAlignment(align | Qt::AlignTop);
    m_painter->drawText(rect, plainText(text), option);
    m_painter->restore();
    m_paintFont = nullptr;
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
