// PurchaseTemplate: "Collection value" and "Collection RRP & value" -- column headings on a grey bar,
// one row per item (title, store, type, RRP, price), as tall as its tallest price (a foreign price
// shows its local equivalent below it), and the totals after the last row.
#include "reports/ReportCanvas.h"
#include "reports/ReportTemplate.h"

#include <vector>

namespace shelfwise {

namespace {

using namespace ReportColumns;

// Template for both purchase lists. m_rrp adds an RRP column before the price and switches every
// column lookup to the five-stop layout.
class PurchaseTemplate : public ReportTemplate {
public:
    PurchaseTemplate(const ReportData& d, bool rrp) : ReportTemplate(d), m_rrp(rrp) {}

protected:
    bool hasPageHeader() const override { return true; }
    bool hasMasterFooter() const override { return true; }
    // Headings use the same stops and right-align the money columns, so each heading sits over the
    // cells that paintMaster draws below it.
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
        // Title, store and type never add lines. For example, a two-line price beside a one-line
        // RRP gives 2 lines, so the row is 2 × lineHeight plus one pad above and one below.
        const qsizetype lines = std::max<qsizetype>({1, lineCount(r.at(PurchasePrice)), m_rrp ? lineCount(r.at(PurchaseRrp)) : 1});
        return static_cast<qreal>(lines) * c.lineHeight() + 2 * pad(c);
    }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        const QStringList& r = cells(record);
        // The pads trimmed here match the 2 * pad added in masterHeight, so the text starts at the
        // same offset in every row.
        const QRectF row = rect.adjusted(0, pad(c), 0, -pad(c));
        const qreal h = c.lineHeight();
        // Text columns get a rect one line high at the row's top. Prices get the whole row, so
        // their extra lines can stack downward.
        const QRectF first(row.left(), row.top(), row.width(), h);
        c.line(column(c, first, stops(), 0), r.at(PurchaseTitle));
        c.line(column(c, first, stops(), 1), r.at(PurchaseStore));
        c.line(column(c, first, stops(), 2), r.at(PurchaseType));
        // Money columns start at index 3. With RRP shown, the RRP takes 3 and the price 4,
        // matching the headings.
        std::size_t col = 3;
        if (m_rrp)
            priceLines(c, column(c, row, stops(), col++), r.at(PurchaseRrp));
        priceLines(c, column(c, row, stops(), col), r.at(PurchasePrice));
        // The grey rule under each row is drawn only when the canvas paints, so measuring skips
        // it.
        if (c.painting())
            c.fill(QRectF(rect.left(), rect.bottom() - c.pt(0.3), rect.width(), c.pt(0.3)), QColor(190, 190, 190));
    }
    // One bold line plus three pads: two above the text (the row starts at top + 2 pads) and one
    // below.
    qreal masterFooterHeight(const ReportCanvas& c, qreal) const override { return c.lineHeight(ReportCanvas::kBody, true) + 3 * pad(c); }
    void paintMasterFooter(ReportCanvas& c, const QRectF& rect) const override
    {
        if (c.painting())
            c.fill(QRectF(rect.left(), rect.top(), rect.width(), c.pt(0.75)), Qt::black);
        const QRectF row(rect.left(), rect.top() + 2 * pad(c), rect.width(), c.lineHeight(ReportCanvas::kBody, true));
        const std::size_t priceCol = m_rrp ? 4 : 3;
        const QRectF titleRect = column(c, row, stops(), 0);
        // The label runs from column 0 to the right edge of column 2 in both layouts (4 − 2 and 3
        // − 1), leaving the money columns free for the totals.
        c.line(QRectF(titleRect.left(), row.top(), column(c, row, stops(), priceCol - (m_rrp ? 2 : 1)).right() - titleRect.left(), row.height()),
               QStringLiteral("Total value of all purchased DVD's"), Qt::AlignLeft, ReportCanvas::kBody, true);
        if (m_rrp)
            c.line(column(c, row, stops(), 3), data().totalRrp, Qt::AlignRight, ReportCanvas::kBody, true);
        c.line(column(c, row, stops(), priceCol), data().totalPrice, Qt::AlignRight, ReportCanvas::kBody, true);
    }

private:
    // Stops are fractions of the row width where columns start: four for the plain list, five with
    // RRP.
    const std::vector<qreal>& stops() const { return m_rrp ? kRrpStops : kStops; }
    // Counts CRLF-separated lines. A text without a break, even an empty one, counts as 1.
    static qsizetype lineCount(const QString& price) { return price.split(QStringLiteral("\r\n")).size(); }
    static void priceLines(ReportCanvas& c, const QRectF& rect, const QString& price)
    {
        const qreal h = c.lineHeight();
        qreal y = rect.top();
        // Each line is right-aligned in its own slot one lineHeight tall, the first at the rect's
        // top.
        for (const QString& line : price.split(QStringLiteral("\r\n"))) {
            c.line(QRectF(rect.left(), y, rect.width(), h), line, Qt::AlignRight);
            y += h;
        }
    }

    bool m_rrp;
    inline static const std::vector<qreal> kStops = {0.0, 0.42, 0.62, 0.80};
    inline static const std::vector<qreal> kRrpStops = {0.0, 0.34, 0.51, 0.66, 0.83};
};


} // namespace

// The rrp flag picks the RRP & value layout; the caller owns the template.
std::unique_ptr<ReportTemplate> makePurchaseTemplate(const ReportData& data, bool rrp)
{
    return std::make_unique<PurchaseTemplate>(data, rrp);
}

} // namespace shelfwise
