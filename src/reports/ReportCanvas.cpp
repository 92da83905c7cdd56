/*
 * Lays out and paints report text, boxes and rules. Sizes are measured on a layout device, while
 * drawing goes to an optional painter, so the same calls serve both measuring and painting. Text
 * is shaped once per text, font and width into glyph runs kept in a TextCache. The runs are queued
 * per font and drawn in batches by flushText(). Fills, clips, coloured frames and the destructor
 * flush the queue first, so the painted order follows the call order. On a PDF engine with at most
 * a scaling transform, drawing uses finer units under a shrunk world transform, switched by
 * useFineUnits() and useLayoutUnits().
 */
#include "reports/ReportCanvas.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace shelfwise {

// m_fontScale is the layout DPI over the painter's DPI: a layout at 96 and a painter at 1200 give
// 0.08, and paint fonts are sized at points times that. Without a painter the canvas only
// measures.
ReportCanvas::ReportCanvas(const QPaintDevice& layoutDevice, QPainter* painter, TextCache* cache)
    : m_layout(layoutDevice), m_painter(painter), m_cache(cache), m_dpi(layoutDevice.logicalDpiY())
{
    if (painter && painter->device() && painter->device()->logicalDpiY() > 0)
        m_fontScale = m_dpi / painter->device()->logicalDpiY();
    if (painter) {
        painter->setPen(Qt::black);
        painter->setBrush(Qt::NoBrush);
        // The painter's transform at construction becomes the layout transform that fine units
        // scale from and return to.
        m_layoutTransform = painter->worldTransform();
        if (painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Pdf
            && m_layoutTransform.type() <= QTransform::TxScale)
            m_units = kPdfUnits;
    }
}

// Coordinates are multiplied by m_units through fine(), under a world transform shrunk by the same
// factor, so positions stay put but gain resolution. The pen width grows by the same factor to
// keep its look. Example: with a factor of 4, a layout x of 10 is drawn at 40 under a 1/4 scale.
void ReportCanvas::useFineUnits() const
{
    if (m_fineUnits || m_units == 1.0)
        return;
    m_painter->setWorldTransform(QTransform::fromScale(1 / m_units, 1 / m_units) * m_layoutTransform);
    scalePen(m_units);
    m_fineUnits = true;
}

void ReportCanvas::scalePen(qreal factor) const
{
    QPen pen = m_painter->pen();
    pen.setWidthF(pen.widthF() * factor);
    m_painter->setPen(pen);
}

// Restores the saved transform and divides the pen width back.
void ReportCanvas::useLayoutUnits() const
{
    if (!m_fineUnits)
        return;
    m_painter->setWorldTransform(m_layoutTransform);
    scalePen(1 / m_units);
    m_fineUnits = false;
}

// Queued text is drawn before the clip changes, so it is not cut by a clip set after it was
// queued.
void ReportCanvas::clipTo(const QRectF& rect)
{
    if (!m_painter)
        return;
    flushText();
    useFineUnits();
    m_painter->setClipRect(fine(rect));
}

void ReportCanvas::usePen(const QColor& colour, qreal widthPoints)
{
    // The pen stays set from stroke to stroke: each change is written to a PDF page. Text takes
    // only the pen's colour.
    const qreal width = pt(widthPoints) * m_units;
    const QPen& current = m_painter->pen();
    // The width is pt(widthPoints) × m_units. An equal solid pen is left in place.
    if (current.color() == colour && current.widthF() == width && current.style() == Qt::SolidLine)
        return;
    QPen pen(colour);
    pen.setWidthF(width);
    m_painter->setPen(pen);
}

// Text is flushed before the transform is restored, because flushText draws in fine units.
ReportCanvas::~ReportCanvas()
{
    flushText();
    useLayoutUnits();
}

// A font ID is the font's position in the cache's font list. This code only appends to that list,
// so an ID keeps naming the same font.
void ReportCanvas::takeRuns(const QList<QGlyphRun>& runs, std::vector<Glyphs>& into) const
{
    std::vector<QRawFont>& fonts = cache().fonts;
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const auto known = std::find(fonts.begin(), fonts.end(), font);
        const int id = static_cast<int>(known - fonts.begin());
        if (known == fonts.end())
            fonts.push_back(font);
        into.push_back({id, font, run.glyphIndexes(), run.positions()});
    }
}

// Batches glyphs by font ID. m_pendingOf maps an ID to its slot in m_pending, with -1 for none, so
// each font is drawn as one glyph run at flush time.
void ReportCanvas::queue(const QPointF& origin, const std::vector<Glyphs>& runs)
{
    for (const Glyphs& run : runs) {
        const auto id = static_cast<std::size_t>(run.fontId);
        if (m_pendingOf.size() <= id)
            m_pendingOf.resize(id + 1, -1);
        if (m_pendingOf[id] < 0) {
            QRawFont paint = run.font;
            if (m_units != 1.0)
                paint.setPixelSize(run.font.pixelSize() * m_units);
            m_pendingOf[id] = static_cast<int>(m_pending.size());
            m_pending.push_back({run.font, paint, {}, {}});
        }
        PendingGlyphs* const pending = &m_pending[static_cast<std::size_t>(m_pendingOf[id])];
        pending->indexes += run.indexes;
        pending->positions.reserve(pending->positions.size() + run.positions.size());
        if (m_units == 1.0) {
            for (const QPointF& p : run.positions)
                pending->positions.push_back(origin + p);
        } else {
            // The painter keeps glyph positions in 1/64 pixel (cut towards zero): in fine units
            // that is a whole number.
            for (const QPointF& p : run.positions) {
                // Example: with a factor of 4, (10.3, 20.7) becomes (41.2, 82.8) and then (41,
                // 82).
                const QPointF at = (origin + p) * m_units;
                pending->positions.push_back(QPointF(std::trunc(at.x()), std::trunc(at.y())));
            }
        }
    }
}

void ReportCanvas::flushText() const
{
    if (!m_painter)
        return;
    // Slots are emptied, not removed, so m_pendingOf stays valid for the next batch.
    for (PendingGlyphs& pending : m_pending) {
        if (pending.indexes.isEmpty())
            continue;
        useFineUnits();
        {
            QGlyphRun run;
            run.setRawFont(pending.paint);
            run.setGlyphIndexes(pending.indexes);
            run.setPositions(pending.positions);
            m_painter->drawGlyphRun(QPointF(), run);
        }
        pending.indexes.clear();
        pending.positions.clear();
    }
}

// Looked up by exact points and bold. A new entry holds the measuring font at the given size, the
// paint font at points × m_fontScale, metrics on the layout device, and the widest character and
// line height.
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


// Example: 10 characters with a widest character of 8 need at most 80, so a width of 100 fits at
// once. Otherwise the measured advance decides.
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

// CRLF is replaced before LF, so a CRLF becomes one separator, not two.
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

// Cached with a width of 0 in the key. When the cache reaches kMaxLines entries it is emptied, not
// trimmed.
qreal ReportCanvas::advance(const QString& text, qreal points, bool bold)
{
    TextCache& cache = this->cache();
    const TextKey key{text, 0, points, bold};
    if (const auto known = cache.advances.find(key); known != cache.advances.end())
        return known->second;
    if (cache.advances.size() >= TextCache::kMaxLines)
        cache.advances.clear();
    const qreal width = fonts(points, bold).metrics.horizontalAdvance(text);
    cache.advances.emplace(key, width);
    return width;
}

// Heights are cached without the minLines floor, which is applied on return, so one entry serves
// every minLines. Example: a text of two lines at height 12 with minLines 3 returns max(24, 36) =
// 36.
qreal ReportCanvas::wrappedHeight(const QString& text, qreal width, int minLines, qreal points) const
{
    const Fonts& f = fonts(points, false);
    const qreal least = minLines * f.height;
    if (text.isEmpty())
        return std::max(f.height, least);
    // The same lists (audio tracks, subtitles) come back disc after disc: each is measured once,
    // and painting finds what pagination measured.
    TextCache& cache = this->cache();
    const TextKey key{text, width, points, false};
    if (const auto known = cache.wrapped.find(key); known != cache.wrapped.end())
        return std::max(known->second, least);
    if (cache.wrapped.size() >= TextCache::kMaxLines)
        cache.wrapped.clear();
    // A text without LF that fits on one line needs no layout: its height is one font height.
    if (!text.contains(QLatin1Char('\n')) && fitsOneLine(text, width, points)) {
        cache.wrapped.emplace(key, f.height);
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
            // Each laid-out line adds one font height, whatever the line's own height.
            h += f.height;
        }
        layout.endLayout();
    }
    cache.wrapped.emplace(key, h);
    return std::max(h, least);
}

void ReportCanvas::line(const QRectF& rect, const QString& text, Qt::Alignment align, qreal points, bool bold)
{
    // Empty text, or a canvas that only measures, draws nothing.
    if (!m_painter || text.isEmpty())
        return;
    const ShapedLine& shaped = shapedLine(text, rect.width(), points, bold);
    qreal x = rect.left();
    // Example: in a 100-wide rect, a 40-wide line right-aligned starts at left + 60, and centred
    // it starts at left + 30. Vertically the line is centred in the rect.
    if (align & Qt::AlignRight)
        x = rect.right() - shaped.width;
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - shaped.width) / 2;
    queue(QPointF(x, rect.top() + (rect.height() - shaped.height) / 2), shaped.runs);
}

const ReportCanvas::ShapedLine& ReportCanvas::shapedLine(const QString& text, qreal width, qreal points, bool bold)
{
    // Reports print the same texts over and over (labels, formats, layers, lists): each is shaped
    // once per font and width, and drawn from its glyphs after that.
    TextCache& cache = this->cache();
    // The key holds the scaled point size, so canvases whose paint fonts differ do not share
    // shapings.
    const TextKey key{text, width, points * m_fontScale, bold};
    if (const auto known = cache.lines.find(key); known != cache.lines.end())
        return known->second;
    if (cache.lines.size() >= TextCache::kMaxLines)
        cache.lines.clear();
    const Fonts& f = fonts(points, bold);
    ShapedLine shaped;
    const Fit fit = fitLine(text, width, f, shaped);
    // Unless fitLine already shaped it, the text is shaped here. A text that is too wide is elided
    // at the right with an ellipsis.
    if (fit != Fit::FitsLaidOut) {
        shaped = {};
        layOutLine(fit == Fit::Fits ? text : f.metrics.elidedText(text, Qt::ElideRight, width), f, shaped);
    }
    return cache.lines.insert_or_assign(key, std::move(shaped)).first->second;
}

// Fits means the text fits but is not shaped yet, FitsLaidOut means it fits and is shaped into
// shaped, and TooWide means it needs eliding.
ReportCanvas::Fit ReportCanvas::fitLine(const QString& text, qreal width, const Fonts& f, ShapedLine& shaped) const
{
    if (text.size() * f.maxWidth <= width)
        return Fit::Fits;
    if (m_painter && m_fontScale == 1.0 && plainLine(text)) {
        // Painted at the layout resolution: the line's own advance tells whether it fits, unless it
        // is too close to call, so a text that fits is shaped once, not measured and then shaped.
        const qreal advance = layOutLine(text, f, shaped);
        // Within one unit of the width either way, the shaped advance is not trusted and the
        // metrics measurement decides. shapedLine then discards the shaping.
        const qreal margin = 1.0;
        if (advance <= width - margin)
            return Fit::FitsLaidOut;
        if (advance > width + margin)
            return Fit::TooWide;
    }
    return f.metrics.horizontalAdvance(text) <= width ? Fit::Fits : Fit::TooWide;
}

// Rejects empty text, text ending in whitespace, and text with control characters below 0x20, such
// as tab or newline. Only the remaining texts take the shaped-advance test.
bool ReportCanvas::plainLine(const QString& text)
{
    if (text.isEmpty() || text.back().isSpace())
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20; });
}

// Lays out one unbounded line on the painter's device. The stored width is the natural text width;
// the returned value is the line's horizontal advance, which fitLine compares.
qreal ReportCanvas::layOutLine(const QString& text, const Fonts& f, ShapedLine& shaped) const
{
    QTextLayout layout(text, f.paint, m_painter->device());
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    takeRuns(layout.glyphRuns(), shaped.runs);
    shaped.width = line.naturalTextWidth();
    shaped.height = line.height();
    return line.horizontalAdvance();
}

void ReportCanvas::wrapped(const QRectF& rect, const QString& text, qreal points, Qt::Alignment align)
{
    if (!m_painter || text.isEmpty())
        return;
    const ShapedLine& block = shapedBlock(text, rect.width(), points, align);
    // Only a wrapped block taller than its rect is clipped; a one-line block never is.
    const bool clip = !block.oneLine && block.height > rect.height();
    // Queued text is flushed before the clip and again before the restore, so only this block's
    // glyphs are drawn under the clip.
    if (clip) {
        flushText();
        useFineUnits();
        m_painter->save();
        m_painter->setClipRect(fine(rect), Qt::IntersectClip);
    }
    queue(block.oneLine ? QPointF(rect.left() + block.offset.x(), rect.top() + block.offset.y()) : rect.topLeft(),
          block.runs);
    if (clip) {
        flushText();
        m_painter->restore();
    }
}

const ReportCanvas::ShapedLine& ReportCanvas::shapedBlock(const QString& text, qreal width, qreal points,
                                                           Qt::Alignment align)
{
    TextCache& cache = this->cache();
    // Blocks and lines share the cache; a negative width marks a block.
    const TextKey key{text, -width, points * m_fontScale, false, int(align & Qt::AlignHorizontal_Mask)};
    if (const auto known = cache.lines.find(key); known != cache.lines.end())
        return known->second;
    const Fonts& f = fonts(points, false);
    ShapedLine shaped;
    // Any LF forces the wrapped path. Otherwise a line that fits is placed the way line() places
    // it.
    const Fit fit = text.contains(QLatin1Char('\n')) ? Fit::TooWide : fitLine(text, width, f, shaped);
    if (fit != Fit::TooWide) {
        // Placed as line() places it in a rect one line high.
        if (fit == Fit::Fits)
            shaped = shapedLine(text, width, points, false);
        qreal x = 0;
        if (align & Qt::AlignRight)
            x = width - shaped.width;
        else if (align & Qt::AlignHCenter)
            x = (width - shaped.width) / 2;
        // The vertical offset centres the shaped line within one font height, not within the rect.
        shaped.offset = QPointF(x, (f.height - shaped.height) / 2);
        shaped.oneLine = true;
    }
    if (cache.lines.size() >= TextCache::kMaxLines)
        cache.lines.clear();
    if (shaped.oneLine)
        return cache.lines.insert_or_assign(key, std::move(shaped)).first->second;
    // A multi-line block is laid out per paragraph at the block width, each line one font height
    // below the last. The block's width is the full width and its height is the sum of its lines.
    shaped = {};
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
        takeRuns(layout.glyphRuns(), shaped.runs);
        shaped.width = std::max(shaped.width, width);
    }
    shaped.height = y;
    return cache.lines.insert_or_assign(key, std::move(shaped)).first->second;
}

void ReportCanvas::frame(const QRectF& rect, qreal widthPoints, const QColor& colour)
{
    if (!m_painter)
        return;
    // Black strokes and black text look the same in either order; other colours keep the order.
    const bool black = colour == Qt::black;
    if (!black)
        flushText();
    useFineUnits();
    usePen(colour, widthPoints);
    m_painter->drawRect(fine(rect));
    if (!black)
        usePen(Qt::black, widthPoints);
}

// Queued text is flushed first, so text requested before the fill lies beneath it, in call order.
void ReportCanvas::fill(const QRectF& rect, const QColor& colour)
{
    if (!m_painter)
        return;
    flushText();
    useFineUnits();
    m_painter->fillRect(fine(rect), colour);
}

// Example: a line height of 12 gives a box side of 8.4, set 1.8 below topLeft. The returned width
// (box, a 3 pt gap, the label and 10 pt of spacing) is computed with or without a painter.
qreal ReportCanvas::checkBox(const QPointF& topLeft, const QString& label, bool ticked)
{
    const qreal h = lineHeight();
    const qreal side = h * 0.7;
    const QRectF box(topLeft.x(), topLeft.y() + (h - side) / 2, side, side);
    const qreal labelWidth = advance(label);
    if (m_painter) {
        frame(box, 0.5);
        // The tick is two strokes: from the left middle down to the lower middle, then up to the
        // upper right.
        if (ticked) {
            useFineUnits();
            usePen(Qt::black, 0.9);
            m_painter->drawLine(fine(QPointF(box.left() + side * 0.2, box.top() + side * 0.55)),
                                fine(QPointF(box.left() + side * 0.45, box.bottom() - side * 0.2)));
            m_painter->drawLine(fine(QPointF(box.left() + side * 0.45, box.bottom() - side * 0.2)),
                                fine(QPointF(box.right() - side * 0.15, box.top() + side * 0.2)));
        }
        line(QRectF(box.right() + pt(3), topLeft.y(), labelWidth + pt(2), h), label);
    }
    return side + pt(3) + labelWidth + pt(10);
}

} // namespace shelfwise
