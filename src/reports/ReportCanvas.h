// ReportCanvas: what a report band measures and paints with.
//
// Bands are laid out in the pixels of a layout device (its resolution, e.g. the printer's or the PDF
// writer's) and measured with QFontMetricsF on that device. Painting goes to any painter whose
// transform maps layout pixels onto its device -- 1:1 for the printer and the PDF, a zoom for the
// preview -- and the fonts are sized so text comes out as it was measured.
//
// Texts are drawn as plain text: no mnemonics ("&" prints once), no markup. A line that does not fit
// its width is elided with "…", never cut in the middle of a glyph.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <deque>
#include <unordered_map>
#include <vector>

class QPainter;
class QTextOption;
class QPaintDevice;

namespace shelfwise {

class ReportCanvas {
    struct TextKey {
        QString text;
        qreal width = 0;
        qreal points = 0;   // of the painted font
        bool bold = false;
        int align = 0;      // of a wrapped text that fits one line
        friend bool operator==(const TextKey&, const TextKey&) = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const { return qHashMulti(0, k.text, k.width, k.points, k.bold, k.align); }
    };
    // Glyphs of one font with their positions.
    struct Glyphs {
        int fontId = -1;   // the font's place in TextCache::fonts
        QRawFont font{};
        QList<quint32> indexes{};
        QList<QPointF> positions{};
    };
    // Glyphs waiting to be painted, in the painter's units, with the font sized for them.
    struct PendingGlyphs {
        QRawFont font{};     // as laid out
        QRawFont paint{};    // sized for the painter's units
        QList<quint32> indexes{};
        QList<QPointF> positions{};
    };
    struct ShapedLine {
        std::vector<Glyphs> runs{};
        qreal width = 0;
        qreal height = 0;
        // A wrapped text that fits one line: placed as line() places it, at `offset` in its rect.
        bool oneLine = false;
        QPointF offset{};
    };

public:
    // The lines shaped so far, kept from page to page by whoever paints them (ReportEngine).
    struct TextCache {
        static constexpr std::size_t kMaxLines = 50'000;
        std::unordered_map<TextKey, ShapedLine, TextKeyHash> lines{};
        std::unordered_map<TextKey, qreal, TextKeyHash> advances{};   // measured on the layout device
        std::unordered_map<TextKey, qreal, TextKeyHash> wrapped{};    // heights, on the layout device
        // Every font the shaped lines use, once: queued text is gathered by its place here.
        std::vector<QRawFont> fonts{};
    };

    // Measuring only (painter null), or painting with `painter`; `cache` keeps shaped lines for the
    // next pages (null: this canvas keeps its own). Measuring and painting canvases may share one.
    ReportCanvas(const QPaintDevice& layoutDevice, QPainter* painter, TextCache* cache = nullptr);
    ~ReportCanvas();
    ReportCanvas(const ReportCanvas&) = delete;
    ReportCanvas& operator=(const ReportCanvas&) = delete;

    // The painter, for painting beside the canvas in layout pixels: the text drawn so far is
    // painted first.
    QPainter* painter() const
    {
        flushText();
        useLayoutUnits();
        return m_painter;
    }
    // Whether this canvas paints (false: it only measures).
    bool painting() const { return m_painter != nullptr; }
    // Clips what follows to `rect` (layout pixels), replacing any clip.
    void clipTo(const QRectF& rect);
    // Paints the text drawn so far. Text is gathered per font and painted as one glyph run per font
    // (each glyph run costs a PDF text object of its own), before anything that could cover it or
    // change the clip, and at the latest when the canvas goes.
    void flushText() const;
    // Layout pixels of a length in points.
    qreal pt(qreal points) const { return points * m_dpi / 72.0; }
    qreal dpi() const { return m_dpi; }

    QFont font(qreal points, bool bold = false) const;
    QFontMetricsF metrics(qreal points, bool bold = false) const;
    qreal lineHeight(qreal points = kBody, bool bold = false) const;
    // The width of one line of `text` (labels: measured once, kept with the shaped lines).
    qreal advance(const QString& text, qreal points = kBody, bool bold = false);
    // The height of `text` wrapped to `width`, at least `minLines` lines.
    qreal wrappedHeight(const QString& text, qreal width, int minLines, qreal points = kBody) const;

    // One line, elided to the rect's width, vertically centred.
    void line(const QRectF& rect, const QString& text, Qt::Alignment align = Qt::AlignLeft, qreal points = kBody,
              bool bold = false);
    // Text wrapped at words (and at "\n" / "\r\n"), top-aligned, clipped to the rect.
    void wrapped(const QRectF& rect, const QString& text, qreal points = kBody, Qt::Alignment align = Qt::AlignLeft);
    void frame(const QRectF& rect, qreal widthPoints = 0.75, const QColor& colour = Qt::black);
    void fill(const QRectF& rect, const QColor& colour);
    // A small box, ticked when `ticked`, followed by its label.
    qreal checkBox(const QPointF& topLeft, const QString& label, bool ticked);

    // The page being painted, 1-based, and the page count.
    int page = 1;
    int pages = 1;

    static constexpr qreal kBody = 9.0;
    static constexpr qreal kTitle = 14.0;

private:
    // A font as measured on the layout device and as painted, with its metrics.
    struct Fonts {
        qreal points = 0;
        bool bold = false;
        QFont measured{};
        QFont paint{};
        QFontMetricsF metrics;
        qreal maxWidth = 0;
        qreal height = 0;
    };
    const Fonts& fonts(qreal points, bool bold) const;
    const ShapedLine& shapedLine(const QString& text, qreal width, qreal points, bool bold);
    enum class Fit { Fits, FitsLaidOut, TooWide };
    // Whether `text` fits one line `width` wide; FitsLaidOut: and `shaped` holds its line.
    Fit fitLine(const QString& text, qreal width, const Fonts& f, ShapedLine& shaped) const;
    // Lays `text` out on one line into `shaped`; returns the line's advance.
    qreal layOutLine(const QString& text, const Fonts& f, ShapedLine& shaped) const;
    // No control characters and no trailing blank: its line's advance is its measured width.
    static bool plainLine(const QString& text);
    // Text wrapped to `width`, its lines one line height apart.
    const ShapedLine& shapedBlock(const QString& text, qreal width, qreal points, Qt::Alignment align);
    bool fitsOneLine(const QString& text, qreal width, qreal points, bool bold = false) const;
    static QFont metricsFont(qreal points, bool bold = false);
    // Line breaks ("\r\n", "\n") as the line separator text layout breaks at.
    static QString plainText(const QString& text);
    static QTextOption wrapOption();
    // The glyphs of a text layout's runs, appended to `into`.
    void takeRuns(const QList<QGlyphRun>& runs, std::vector<Glyphs>& into) const;
    void queue(const QPointF& origin, const std::vector<Glyphs>& runs);
    // Strokes from here on with a pen of `colour`, `widthPoints` wide.
    void usePen(const QColor& colour, qreal widthPoints);
    // A PDF page writes every coordinate as a decimal number, a glyph's position with up to nine
    // digits. The canvas paints a PDF in units of 1/64 layout pixel -- the grid glyph positions are
    // kept on anyway -- so glyph positions are written as whole numbers: the same places, about a
    // fifth less to write and compress. Other devices are painted in layout pixels.
    static constexpr qreal kPdfUnits = 64;
    // The painter set to paint in fine units (PDF) or in layout pixels.
    void useFineUnits() const;
    void useLayoutUnits() const;
    // Widens (or narrows) the painter's pen for the units it paints in.
    void scalePen(qreal factor) const;
    QRectF fine(const QRectF& rect) const
    {
        return QRectF(rect.x() * m_units, rect.y() * m_units, rect.width() * m_units, rect.height() * m_units);
    }
    QPointF fine(const QPointF& point) const { return point * m_units; }

    TextCache& cache() const { return m_cache ? *m_cache : m_ownCache; }

    const QPaintDevice& m_layout;
    QPainter* m_painter;
    TextCache* m_cache;
    mutable TextCache m_ownCache;
    qreal m_dpi;
    qreal m_fontScale = 1.0;   // layout resolution / the painter device's resolution
    qreal m_units = 1.0;       // painter units per layout pixel while painting in fine units
    mutable bool m_fineUnits = false;
    QTransform m_layoutTransform{};   // the painter's transform for layout pixels
    mutable std::deque<Fonts> m_fonts;   // deque: the entries stay where they are
    mutable std::vector<PendingGlyphs> m_pending;   // text drawn and not painted yet, one entry per font
    std::vector<int> m_pendingOf;   // by font id: the font's entry in m_pending, or -1
};

} // namespace shelfwise
