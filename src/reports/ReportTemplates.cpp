// The six report templates (the two purchase lists share one) and makeReportTemplate().
#include "reports/ReportCanvas.h"
#include "reports/ReportTemplate.h"

#include <QStringList>

namespace shelfwise {

namespace {

using namespace ReportColumns;

// The frame colour of each row in the list of titles.
const QColor kRowGrey(150, 150, 150);

qreal pad(const ReportCanvas& c) { return c.pt(3); }

// A label in bold followed by its value, from `x` on; returns where the next pair may start.
qreal labelled(ReportCanvas& c, qreal x, qreal y, qreal width, const QString& label, const QString& value)
{
    const qreal h = c.lineHeight();
    const qreal labelWidth = c.metrics(ReportCanvas::kBody, true).horizontalAdvance(label) + c.pt(3);
    c.line(QRectF(x, y, labelWidth, h), label, Qt::AlignLeft, ReportCanvas::kBody, true);
    c.line(QRectF(x + labelWidth, y, std::max<qreal>(0, width - labelWidth), h), value);
    return x + width;
}

// "List of titles": title, discs, region on a grey-framed row.
class TitlesTemplate : public ReportTemplate {
public:
    using ReportTemplate::ReportTemplate;

protected:
    bool hasPageHeader() const override { return true; }
    void paintPageHeader(ReportCanvas& c, const QRectF& rect) const override
    {
        // The alignments match paintMaster below: the disc count is right-aligned in both the
        // heading and the rows.
        paintHeadings(c, rect, {QStringLiteral("Title"), QStringLiteral("Discs"), QStringLiteral("Region")}, kStops,
                      {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft});
    }
    // One body line with pad above and below. For example, a 60 px line and a 30 px pad give 120
    // px per row.
    qreal masterHeight(const ReportCanvas& c, qreal, int) const override { return c.lineHeight() + 2 * pad(c); }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        const QStringList& r = cells(record);
        c.frame(rect, 0.5, kRowGrey);
        c.line(column(c, rect, kStops, 0), r.at(TitlesTitle));
        c.line(column(c, rect, kStops, 1), r.at(TitlesDiscs), Qt::AlignRight);
        c.line(column(c, rect, kStops, 2), r.at(TitlesRegion));
    }

private:
    // Title takes the first 72% of the width, Discs the next 8% and Region the rest.
    inline static const std::vector<qreal> kStops = {0.0, 0.72, 0.8};
};

// "Mini description": a framed box about half the page wide, five lines.
class MiniTemplate : public ReportTemplate {
public:
    using ReportTemplate::ReportTemplate;

protected:
    qreal masterHeight(const ReportCanvas& c, qreal, int) const override
    {
        // A bold title line, four body lines, pt(4) of padding at the top and the bottom inside
        // the frame, and a pt(6) gap below the frame, which paintMaster leaves unframed.
        return c.lineHeight(ReportCanvas::kBody, true) + 4 * c.lineHeight() + 2 * c.pt(4) + c.pt(6);
    }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        const QStringList& r = cells(record);
        // The box covers only 55% of the band width, while the band itself still takes the full
        // width.
        const QRectF box(rect.left(), rect.top(), rect.width() * 0.55, rect.height() - c.pt(6));
        c.frame(box);
        const QRectF in = box.adjusted(c.pt(5), c.pt(4), -c.pt(5), -c.pt(4));
        const qreal h = c.lineHeight();
        const qreal bold = c.lineHeight(ReportCanvas::kBody, true);
        c.line(QRectF(in.left(), in.top(), in.width(), bold), r.at(MiniTitle), Qt::AlignLeft, ReportCanvas::kBody,
               true);
        qreal y = in.top() + bold;
        const qreal half = in.width() / 2;
        // The edition is cut short pt(60) before the right edge, which leaves room for the
        // right-aligned disc count in that space.
        c.line(QRectF(in.left(), y, in.width() - c.pt(60), h), r.at(MiniEdition));
        c.line(QRectF(in.right() - c.pt(60), y, c.pt(60), h), r.at(MiniDiscs), Qt::AlignRight);
        y += h;
        c.line(QRectF(in.left(), y, half - c.pt(4), h), r.at(MiniRuntime));
        c.line(QRectF(in.left() + half, y, half, h), r.at(MiniFormat));
        y += h;
        c.line(QRectF(in.left(), y, in.width(), h), r.at(MiniRating));
        y += h;
        c.line(QRectF(in.left(), y, half - c.pt(4), h), r.at(MiniRegion));
        c.line(QRectF(in.left() + half, y, half, h), r.at(MiniBarcode));
    }
};

// "Detailed description": a framed box per DVD, then one band per disc.
class DetailedTemplate : public ReportTemplate {
public:
    using ReportTemplate::ReportTemplate;
    // One detail band per disc of the record, so a DVD with no discs prints only its master box.
    int detailCount(int record) const override
    {
        return static_cast<int>(data().records.at(static_cast<std::size_t>(record)).discs.size());
    }

protected:
    qreal masterHeight(const ReportCanvas& c, qreal, int) const override
    {
        // A pt(6) gap above the box, a title one point size larger than the body font, four body
        // rows and pt(4) of padding at the top and the bottom.
        return c.pt(6) + c.lineHeight(ReportCanvas::kBody + 1, true) + 4 * c.lineHeight() + 2 * c.pt(4);
    }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        const QStringList& r = cells(record);
        // The pt(6) gap that masterHeight counts is taken off the top, separating each DVD's box
        // from whatever band is above it.
        const QRectF box = rect.adjusted(0, c.pt(6), 0, 0);
        c.fill(box, QColor(235, 235, 235));
        c.frame(box);
        const QRectF in = box.adjusted(c.pt(5), c.pt(4), -c.pt(5), -c.pt(4));
        const qreal h = c.lineHeight();
        const qreal titleH = c.lineHeight(ReportCanvas::kBody + 1, true);
        c.line(QRectF(in.left(), in.top(), in.width(), titleH), r.at(FullTitle), Qt::AlignLeft,
               ReportCanvas::kBody + 1, true);
        qreal y = in.top() + titleH;
        const qreal third = in.width() / 3;
        // Each labelled() call returns the next third's left edge, so each row holds three
        // label-value pairs in fixed thirds.
        qreal x = labelled(c, in.left(), y, third, QStringLiteral("Edition:"), r.at(FullEdition));
        x = labelled(c, x, y, third, QStringLiteral("Case:"), r.at(FullCase));
        labelled(c, x, y, third, QStringLiteral("Rating:"), r.at(FullRating));
        y += h;
        x = labelled(c, in.left(), y, third, QStringLiteral("Region:"), r.at(FullRegion));
        x = labelled(c, x, y, third, QStringLiteral("Barcode:"), r.at(FullBarcode));
        labelled(c, x, y, third, QStringLiteral("Released:"), r.at(FullReleased));
        y += h;
        x = labelled(c, in.left(), y, in.width() / 2, QStringLiteral("Studio:"), r.at(FullStudio));
        labelled(c, x, y, in.width() / 2, QStringLiteral("Distributor:"), r.at(FullDistributor));
        y += h;
        labelled(c, in.left(), y, in.width(), QStringLiteral("Genre:"), r.at(FullGenre));
    }

    qreal detailHeight(const ReportCanvas& c, qreal width, int record, int detail) const override
    {
        // The wrapped lists get the same text, width and line arguments here as in paintDetail, so
        // the measured band height matches what gets painted.
        const QStringList& d = disc(record, detail);
        const qreal textWidth = listWidth(c, width);
        return c.pt(4) + c.lineHeight(ReportCanvas::kBody, true) + 4 * c.lineHeight()
               + c.wrappedHeight(d.at(DiscAudio), textWidth, 3) + c.wrappedHeight(d.at(DiscSubtitles), textWidth, 3)
               + c.wrappedHeight(d.at(DiscFeatures), textWidth, 4) + c.pt(4);
    }
    void paintDetail(ReportCanvas& c, const QRectF& rect, int record, int detail) const override
    {
        const QStringList& d = disc(record, detail);
        // Disc boxes are indented pt(18) so they read as belonging to the DVD box above.
        const QRectF box = rect.adjusted(c.pt(18), 0, 0, 0);
        c.frame(box, 0.5);
        const QRectF in = box.adjusted(c.pt(5), c.pt(2), -c.pt(5), -c.pt(2));
        const qreal h = c.lineHeight();
        const qreal bold = c.lineHeight(ReportCanvas::kBody, true);
        c.line(QRectF(in.left(), in.top(), in.width(), bold), d.at(DiscName), Qt::AlignLeft, ReportCanvas::kBody,
               true);
        qreal y = in.top() + bold;
        const qreal third = in.width() / 3;
        qreal x = labelled(c, in.left(), y, third, QStringLiteral("Released:"), d.at(DiscReleased));
        x = labelled(c, x, y, third, QStringLiteral("Layers:"), d.at(DiscLayers));
        // The Flipper box is placed where a third pair would start, keeping it in the same column
        // as the third pair of the DVD rows.
        c.checkBox(QPointF(x, y), QStringLiteral("Flipper"), ticked(d.at(DiscFlipper)));
        y += h;
        x = labelled(c, in.left(), y, third, QStringLiteral("Runtime:"), d.at(DiscRuntime));
        labelled(c, x, y, 2 * third, QStringLiteral("Format:"), d.at(DiscFormat));
        y += h;
        labelled(c, in.left(), y, in.width(), QStringLiteral("Aspect:"), d.at(DiscAspect));
        y += h;
        x = in.left();
        // Each checkBox call's result is added to x, so the four boxes are placed one after
        // another.
        x += c.checkBox(QPointF(x, y), QStringLiteral("Anamorphic"), ticked(d.at(DiscAnamorphic)));
        x += c.checkBox(QPointF(x, y), QStringLiteral("Pan & scan"), ticked(d.at(DiscPanScan)));
        x += c.checkBox(QPointF(x, y), QStringLiteral("Auto pan & scan"), ticked(d.at(DiscAutoPanScan)));
        c.checkBox(QPointF(x, y), QStringLiteral("Full frame"), ticked(d.at(DiscFullFrame)));
        y += h;
        const qreal textWidth = listWidth(c, rect.width());
        // This works out to pt(60): the inner width is the band width minus pt(18) and 2 × pt(5),
        // and listWidth also takes off pt(60). That pt(60) is the label column.
        const qreal labelWidth = in.width() - textWidth;
        // Each list advances y by its own wrapped height, so an empty list still takes the height
        // wrappedHeight gives it.
        const auto list = [&](const QString& label, const QString& text, int lines) {
            const qreal th = c.wrappedHeight(text, textWidth, lines);
            c.line(QRectF(in.left(), y, labelWidth, h), label, Qt::AlignLeft, ReportCanvas::kBody, true);
            c.wrapped(QRectF(in.left() + labelWidth, y, textWidth, th), text);
            y += th;
        };
        list(QStringLiteral("Audio:"), d.at(DiscAudio), 3);
        list(QStringLiteral("Subtitles:"), d.at(DiscSubtitles), 3);
        list(QStringLiteral("Features:"), d.at(DiscFeatures), 4);
    }

private:
    const QStringList& disc(int record, int detail) const
    {
        return data().records.at(static_cast<std::size_t>(record)).discs.at(static_cast<std::size_t>(detail));
    }
    // Any value that does not parse as a non-zero integer, including an empty one, leaves the box
    // unticked.
    static bool ticked(const QString& value) { return value.toInt() != 0; }
    // The width of the wrapped list texts, for a band `width` wide.
    static qreal listWidth(const ReportCanvas& c, qreal width) { return width - c.pt(18) - 2 * c.pt(5) - c.pt(60); }
};

// The loan list: a framed box per loan.
class LoanTemplate : public ReportTemplate {
public:
    using ReportTemplate::ReportTemplate;

protected:
    qreal masterHeight(const ReportCanvas& c, qreal, int) const override
    {
        // A bold title, the date and borrower line, the notes line, pt(4) of padding at the top
        // and the bottom, and a pt(6) gap below the frame.
        return c.lineHeight(ReportCanvas::kBody, true) + 2 * c.lineHeight() + 2 * c.pt(4) + c.pt(6);
    }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        const QStringList& r = cells(record);
        const QRectF box(rect.left(), rect.top(), rect.width(), rect.height() - c.pt(6));
        c.frame(box);
        const QRectF in = box.adjusted(c.pt(5), c.pt(4), -c.pt(5), -c.pt(4));
        const qreal h = c.lineHeight();
        const qreal bold = c.lineHeight(ReportCanvas::kBody, true);
        c.line(QRectF(in.left(), in.top(), in.width(), bold), r.at(LoanTitle), Qt::AlignLeft, ReportCanvas::kBody,
               true);
        const qreal y = in.top() + bold;
        c.line(QRectF(in.left(), y, in.width() / 2, h), r.at(LoanDate));
        // Date and borrower share one line: the date is left-aligned in the left half and the
        // borrower right-aligned in the right half.
        c.line(QRectF(in.left() + in.width() / 2, y, in.width() / 2, h), r.at(LoanTo), Qt::AlignRight);
        c.line(QRectF(in.left(), y + h, in.width(), h), r.at(LoanNotes));
    }
};

// The purchase lists: one row per item, with the RRP column in "Collection RRP & value".
class PurchaseTemplate : public ReportTemplate {
public:
    PurchaseTemplate(const ReportData& d, bool rrp) : ReportTemplate(d), m_rrp(rrp) {}

protected:
    bool hasPageHeader() const override { return true; }
    bool hasMasterFooter() const override { return true; }
    void paintPageHeader(ReportCanvas& c, const QRectF& rect) const override
    {
        if (m_rrp)
            paintHeadings(c, rect,
                          {QStringLiteral("Title"), QStringLiteral("Store"), QStringLiteral("Type"),
                           QStringLiteral("RRP"), QStringLiteral("Price paid")},
                          stops(), {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight});
        else
            paintHeadings(c, rect,
                          {QStringLiteral("Title"), QStringLiteral("Store"), QStringLiteral("Type"),
                           QStringLiteral("Price")},
                          stops(), {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight});
    }
    // As many lines as the tallest price: a foreign price shows its local equivalent below it.
    qreal masterHeight(const ReportCanvas& c, qreal, int record) const override
    {
        const QStringList& r = cells(record);
        // Each price cell may hold several lines separated by "\r\n"; the row takes the largest
        // line count, with at least 1. For example, a price of "$12.00\r\n£9.50" and a one-line
        // RRP give 2 lines. The RRP is only counted in the RRP report.
        const qsizetype lines = std::max<qsizetype>({1, lineCount(r.at(PurchasePrice)), m_rrp ? lineCount(r.at(PurchaseRrp)) : 1});
        return static_cast<qreal>(lines) * c.lineHeight() + 2 * pad(c);
    }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        const QStringList& r = cells(record);
        const QRectF row = rect.adjusted(0, pad(c), 0, -pad(c));
        const qreal h = c.lineHeight();
        // Title, store and type sit on the first line only, while the price columns use the full
        // row so their extra lines go below.
        const QRectF first(row.left(), row.top(), row.width(), h);
        c.line(column(c, first, stops(), 0), r.at(PurchaseTitle));
        c.line(column(c, first, stops(), 1), r.at(PurchaseStore));
        c.line(column(c, first, stops(), 2), r.at(PurchaseType));
        // The price column moves one place to the right when the RRP column is present: column 3
        // without RRP, column 4 with it.
        std::size_t col = 3;
        if (m_rrp)
            priceLines(c, column(c, row, stops(), col++), r.at(PurchaseRrp));
        priceLines(c, column(c, row, stops(), col), r.at(PurchasePrice));
        // The thin rule under each row is only drawn when the canvas has a painter.
        if (c.painter())
            c.fill(QRectF(rect.left(), rect.bottom() - c.pt(0.3), rect.width(), c.pt(0.3)), QColor(190, 190, 190));
    }
    // One bold line, with 2 × pad above it (room for the black rule) and one pad below.
    qreal masterFooterHeight(const ReportCanvas& c, qreal) const override { return c.lineHeight(ReportCanvas::kBody, true) + 3 * pad(c); }
    void paintMasterFooter(ReportCanvas& c, const QRectF& rect) const override
    {
        if (c.painter())
            c.fill(QRectF(rect.left(), rect.top(), rect.width(), c.pt(0.75)), Qt::black);
        const QRectF row(rect.left(), rect.top() + 2 * pad(c), rect.width(), c.lineHeight(ReportCanvas::kBody, true));
        const std::size_t priceCol = m_rrp ? 4 : 3;
        const QRectF titleRect = column(c, row, stops(), 0);
        // Both branches end the label at the right edge of column 2 (the type column): 4 − 2 with
        // RRP and 3 − 1 without. The label therefore spans title, store and type, and the totals
        // stay in their own columns.
        c.line(QRectF(titleRect.left(), row.top(), column(c, row, stops(), priceCol - (m_rrp ? 2 : 1)).right() - titleRect.left(), row.height()),
               QStringLiteral("Total value of all purchased DVD's"), Qt::AlignLeft, ReportCanvas::kBody, true);
        if (m_rrp)
            c.line(column(c, row, stops(), 3), data().totalRrp, Qt::AlignRight, ReportCanvas::kBody, true);
        c.line(column(c, row, stops(), priceCol), data().totalPrice, Qt::AlignRight, ReportCanvas::kBody, true);
    }

private:
    // The stop list sets the column count: four without the RRP column and five with it.
    const std::vector<qreal>& stops() const { return m_rrp ? kRrpStops : kStops; }
    // An empty price still counts as one line, because split returns one empty piece.
    static qsizetype lineCount(const QString& price) { return price.split(QStringLiteral("\r\n")).size(); }
    static void priceLines(ReportCanvas& c, const QRectF& rect, const QString& price)
    {
        const qreal h = c.lineHeight();
        qreal y = rect.top();
        // Lines are painted top-down, each one body line high and right-aligned, in the height
        // masterHeight counted for them.
        for (const QString& line : price.split(QStringLiteral("\r\n"))) {
            c.line(QRectF(rect.left(), y, rect.width(), h), line, Qt::AlignRight);
            y += h;
        }
    }

    bool m_rrp;
    // Without RRP: Title 42%, Store 20%, Type 18%, and Price the rest.
    inline static const std::vector<qreal> kStops = {0.0, 0.42, 0.62, 0.80};
    inline static const std::vector<qreal> kRrpStops = {0.0, 0.34, 0.51, 0.66, 0.83};
};

} // namespace

// Picks the template by report kind; a kind outside the enum falls back to the list of titles.
std::unique_ptr<ReportTemplate> makeReportTemplate(const ReportData& data)
{
    switch (data.request.kind) {
    case ReportKind::Titles: return std::make_unique<TitlesTemplate>(data);
    case ReportKind::Mini: return std::make_unique<MiniTemplate>(data);
    case ReportKind::Detailed: return std::make_unique<DetailedTemplate>(data);
    case ReportKind::Loans: return std::make_unique<LoanTemplate>(data);
    case ReportKind::Value: return std::make_unique<PurchaseTemplate>(data, false);
    case ReportKind::ValueAndRrp: return std::make_unique<PurchaseTemplate>(data, true);
    }
    return std::make_unique<TitlesTemplate>(data);
}

} // namespace shelfwise
