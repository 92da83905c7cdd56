#include "reports/ReportCanvas.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

namespace shelfwise {

ReportCanvas::ReportCanvas(const QPaintDevice& layoutDevice, QPainter* painter, TextCache* cache)
    : m_layout(layoutDevice), m_painter(painter), m_cache(cache), m_dpi(layoutDevice.logicalDpiY())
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

qreal ReportCanvas::advance(const QString& text, qreal points, bool bold)
{
    TextCache& cache = m_cache ? *m_cache : m_ownCache;
    const TextKey key{text, 0, points, bold};
    if (const auto known = cache.advances.find(key); known != cache.advances.end())
        return known->second;
    if (cache.advances.size() >= TextCache::kMaxLines)
        cache.advances.clear();
    const qreal width = fonts(points, bold).metrics.horizontalAdvance(text);
    cache.advances.emplace(key, width);
    return width;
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
    if (!m_painter || text.isEmpty())
        return;
    const ShapedLine& shaped = shapedLine(text, rect.width(), points, bold);
    qreal x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.right() - shaped.width;
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - shaped.width) / 2;
    const QPointF origin(x, rect.top() + (rect.height() - shaped.height) / 2);
    for (const QGlyphRun& run : shaped.runs)
        m_painter->drawGlyphRun(origin, run);
}

const ReportCanvas::ShapedLine& ReportCanvas::shapedLine(const QString& text, qreal width, qreal points, bool bold)
{
    // Reports print the same texts over and over (labels, formats, layers, lists): each is shaped
    // once per font and width, and drawn from its glyphs after that.
    TextCache& cache = m_cache ? *m_cache : m_ownCache;
    const TextKey key{text, width, points * m_fontScale, bold};
    if (const auto known = cache.lines.find(key); known != cache.lines.end())
        return known->second;
    if (cache.lines.size() >= TextCache::kMaxLines)
        cache.lines.clear();
    const Fonts& f = fonts(points, bold);
    const QString shown = fitsOneLine(text, width, points, bold) ? text
                                                                  : f.metrics.elidedText(text, Qt::ElideRight, width);
    QTextLayout layout(shown, f.paint, m_painter->device());
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    ShapedLine shaped;
    shaped.runs = layout.glyphRuns();
    shaped.width = line.naturalTextWidth();
    shaped.height = line.height();
    return cache.lines.insert_or_assign(key, std::move(shaped)).first->second;
}

void ReportCanvas::wrapped(const QRectF& rect, const QString& text, qreal points, Qt::Alignment align)
{
    if (!m_painter || text.isEmpty())
        return;
    if (!text.contains(QLatin1Char('\n')) && fitsOneLine(text, rect.width(), points)) {
        line(QRectF(rect.left(), rect.top(), rect.width(), lineHeight(points)), text, align, points);
        return;
    }
    const ShapedLine& block = shapedBlock(text, rect.width(), points);
    const bool clip = block.height > rect.height();
    if (clip) {
        m_painter->save();
        m_painter->setClipRect(rect, Qt::IntersectClip);
    }
    for (const QGlyphRun& run : block.runs)
        m_painter->drawGlyphRun(rect.topLeft(), run);
    if (clip)
        m_painter->restore();
}

const ReportCanvas::ShapedLine& ReportCanvas::shapedBlock(const QString& text, qreal width, qreal points)
{
    TextCache& cache = m_cache ? *m_cache : m_ownCache;
    // Blocks and lines share the cache; a negative width marks a block.
    const TextKey key{text, -width, points * m_fontScale, false};
    if (const auto known = cache.lines.find(key); known != cache.lines.end())
        return known->second;
    if (cache.lines.size() >= TextCache::kMaxLines)
        cache.lines.clear();
    const Fonts& f = fonts(points, false);
    ShapedLine shaped;
    qreal y = 0;
    for (const QString& paragraph : plainText(text).split(QChar::LineSeparator)) {
        QTextLayout layout(paragraph, f.paint, m_painter->device());
        layout.setTextOption(wrapOption());
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            l.setPosition(QPointF(0, y));
            y += f.height;
        }
        layout.endLayout();
        shaped.runs += layout.glyphRuns();
        shaped.width = std::max(shaped.width, width);
    }
    shaped.height = y;
    return cache.lines.insert_or_assign(key, std::move(shaped)).first->second;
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
    const qreal labelWidth = advance(label);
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
