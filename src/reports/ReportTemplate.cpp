/*
 * Measures and paints the report-wide bands for every template, and dispatches the rest to the
 * subclass overrides. visible(), height() and paint() each switch on the band. The title box and
 * the page footer are drawn here from the request and the data's prepared lines. The page header,
 * master, detail and master footer come from the virtual methods. The static helpers (column(),
 * paintHeadings(), labelled()) give subclasses a shared column and label layout. Heights are in
 * the canvas's layout pixels, so each height method must add up the same offsets its paint method
 * uses.
 */
#include "reports/ReportTemplate.h"

#include "reports/ReportCanvas.h"

namespace shelfwise {

// The title band follows the header option and the page footer follows the footer option. The page
// header and master footer exist only when the subclass says so, and master and detail bands
// always print.
bool ReportTemplate::visible(ReportBand band) const
{
    switch (band) {
    case ReportBand::ReportTitle: return m_data.request.header;
    case ReportBand::PageHeader: return hasPageHeader();
    case ReportBand::Master: return true;
    case ReportBand::Detail: return true;
    case ReportBand::MasterFooter: return hasMasterFooter();
    case ReportBand::PageFooter: return m_data.request.footer;
    }
    return false;
}

// `record` and `detail` are only passed on to master and detail bands; the other bands ignore
// them.
qreal ReportTemplate::height(ReportBand band, const ReportCanvas& canvas, qreal width, int record, int detail) const
{
    switch (band) {
    case ReportBand::ReportTitle: return titleHeight(canvas);
    case ReportBand::PageHeader: return pageHeaderHeight(canvas, width);
    case ReportBand::Master: return masterHeight(canvas, width, record);
    case ReportBand::Detail: return detailHeight(canvas, width, record, detail);
    case ReportBand::MasterFooter: return masterFooterHeight(canvas, width);
    case ReportBand::PageFooter: return pageFooterHeight(canvas);
    }
    return 0;
}

void ReportTemplate::paint(ReportBand band, ReportCanvas& canvas, const QRectF& rect, int record, int detail) const
{
    switch (band) {
    case ReportBand::ReportTitle: paintTitle(canvas, rect); break;
    case ReportBand::PageHeader: paintPageHeader(canvas, rect); break;
    case ReportBand::Master: paintMaster(canvas, rect, record); break;
    case ReportBand::Detail: paintDetail(canvas, rect, record, detail); break;
    case ReportBand::MasterFooter: paintMasterFooter(canvas, rect); break;
    case ReportBand::PageFooter: paintPageFooter(canvas, rect); break;
    }
}

qreal ReportTemplate::pageHeaderHeight(const ReportCanvas& canvas, qreal) const
{
    return headingHeight(canvas);
}

qreal ReportTemplate::titleHeight(const ReportCanvas& canvas) const
{
    // Box: padding, the title line, a gap, the information line, padding; then a gap below the box.
    return canvas.pt(6) + canvas.lineHeight(ReportCanvas::kTitle, true) + canvas.pt(4) + canvas.lineHeight()
           + canvas.pt(6) + canvas.pt(8);
}

void ReportTemplate::paintTitle(ReportCanvas& canvas, const QRectF& rect) const
{
    // The band's last pt(8) is left below the frame as the gap that titleHeight adds.
    const QRectF box(rect.left(), rect.top(), rect.width(), rect.height() - canvas.pt(8));
    canvas.frame(box, 1.0);
    const qreal pad = canvas.pt(6);
    const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
    const qreal titleH = canvas.lineHeight(ReportCanvas::kTitle, true);
    canvas.line(QRectF(inner.left(), inner.top(), inner.width(), titleH), m_data.request.title, Qt::AlignLeft,
                ReportCanvas::kTitle, true);
    // The date and count lines are joined, measured, and right-aligned with pt(2) to spare. The
    // file line gets what is left, minus a pt(12) gap, with its width clamped at 0 so a long date
    // line cannot give it a negative width.
    const QString right = m_data.dateLine + QStringLiteral("    ") + m_data.countLine;
    const qreal rightWidth = canvas.metrics(ReportCanvas::kBody).horizontalAdvance(right) + canvas.pt(2);
    // The information line sits on the inner box's bottom edge, so any extra band height falls
    // between it and the title.
    const QRectF info(inner.left(), inner.bottom() - canvas.lineHeight(), inner.width(), canvas.lineHeight());
    canvas.line(QRectF(info.left(), info.top(), std::max<qreal>(0, info.width() - rightWidth - canvas.pt(12)),
                       info.height()),
                m_data.fileLine);
    canvas.line(QRectF(info.right() - rightWidth, info.top(), rightWidth, info.height()), right, Qt::AlignRight);
}

qreal ReportTemplate::pageFooterHeight(const ReportCanvas& canvas) const
{
    // The first pt(8) is a gap above the framed strip; the strip itself is one line high plus
    // pt(6).
    return canvas.pt(8) + canvas.lineHeight() + canvas.pt(6);
}

void ReportTemplate::paintPageFooter(ReportCanvas& canvas, const QRectF& rect) const
{
    const QRectF strip(rect.left(), rect.top() + canvas.pt(8), rect.width(), rect.height() - canvas.pt(8));
    canvas.frame(strip, 0.75);
    canvas.line(strip.adjusted(canvas.pt(6), 0, -canvas.pt(6), 0),
                QStringLiteral("Page %1 of %2").arg(canvas.page).arg(canvas.pages), Qt::AlignRight);
}

qreal ReportTemplate::pad(const ReportCanvas& canvas) { return canvas.pt(3); }

qreal ReportTemplate::labelled(ReportCanvas& canvas, qreal x, qreal y, qreal width, const QString& label,
                               const QString& value)
{
    const qreal h = canvas.lineHeight();
    // The label is measured in bold, the font it is painted in, plus pt(3) of space before the
    // value.
    const qreal labelWidth = canvas.advance(label, ReportCanvas::kBody, true) + canvas.pt(3);
    canvas.line(QRectF(x, y, labelWidth, h), label, Qt::AlignLeft, ReportCanvas::kBody, true);
    canvas.line(QRectF(x + labelWidth, y, std::max<qreal>(0, width - labelWidth), h), value);
    // The next pair starts at x + width however long the label is, so pairs in consecutive rows
    // line up in fixed columns.
    return x + width;
}

qreal ReportTemplate::headingHeight(const ReportCanvas& canvas)
{
    // The heading bar is one bold line plus pt(6); the last pt(3) is the gap below it that
    // paintHeadings leaves.
    return canvas.lineHeight(ReportCanvas::kBody, true) + canvas.pt(6) + canvas.pt(3);
}

QRectF ReportTemplate::column(const ReportCanvas& canvas, const QRectF& rect, const std::vector<qreal>& stops,
                              std::size_t i)
{
    // Each column runs from its own stop to the next stop, and the last one runs to the rect's
    // right edge. For example, with width 1000, stops {0, 0.72, 0.8} and i = 1, the column spans
    // 720 to 800 before the pt(4) padding on each side.
    const qreal left = rect.left() + rect.width() * stops.at(i);
    const qreal right = i + 1 < stops.size() ? rect.left() + rect.width() * stops.at(i + 1) : rect.right();
    const qreal pad = canvas.pt(4);
    return QRectF(left + pad, rect.top(), std::max<qreal>(0, right - left - 2 * pad), rect.height());
}

void ReportTemplate::paintHeadings(ReportCanvas& canvas, const QRectF& rect, const QStringList& headings,
                                   const std::vector<qreal>& stops, const std::vector<Qt::Alignment>& aligns)
{
    const QRectF bar(rect.left(), rect.top(), rect.width(), rect.height() - canvas.pt(3));
    canvas.fill(bar, QColor(200, 200, 200));
    canvas.frame(bar, 0.5);
    // One heading and one alignment is read per stop, so `headings` and `aligns` must hold at
    // least as many entries as `stops`; at() throws otherwise.
    for (std::size_t i = 0; i < stops.size(); ++i)
        canvas.line(column(canvas, bar, stops, i), headings.at(static_cast<qsizetype>(i)), aligns.at(i),
                    ReportCanvas::kBody, true);
}

} // namespace shelfwise

namespace shelfwise {

std::unique_ptr<ReportTemplate> makeReportTemplate(const ReportData& data)
{
    // Picks the template by report kind; a kind outside the enum falls back to the list of titles.
    switch (data.request.kind) {
    case ReportKind::Titles: return makeTitlesTemplate(data);
    case ReportKind::Mini: return makeMiniTemplate(data);
    case ReportKind::Detailed: return makeDetailedTemplate(data);
    case ReportKind::Loans: return makeLoanTemplate(data);
    case ReportKind::Value: return makePurchaseTemplate(data, false);
    case ReportKind::ValueAndRrp: return makePurchaseTemplate(data, true);
    }
    return makeTitlesTemplate(data);
}

} // namespace shelfwise
