// MiniTemplate: "Mini description" -- a framed box about half the page wide per DVD: title; edition
// and discs; runtimes and formats; rating; region and barcode.
#include "reports/ReportCanvas.h"
#include "reports/ReportTemplate.h"

#include <vector>

namespace shelfwise {

namespace {

using namespace ReportColumns;

// One fixed-height framed box per record, drawn at 55 % of the band width and aligned left.
class MiniTemplate : public ReportTemplate {
public:
    using ReportTemplate::ReportTemplate;

protected:
    qreal masterHeight(const ReportCanvas& c, qreal, int) const override
    {
        // A bold title, four body lines, pt(4) padding top and bottom and a pt(6) gap below the
        // box, matching the four rows paintMaster draws.
        return c.lineHeight(ReportCanvas::kBody, true) + 4 * c.lineHeight() + 2 * c.pt(4) + c.pt(6);
    }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        const QStringList& r = cells(record);
        const QRectF box(rect.left(), rect.top(), rect.width() * 0.55, rect.height() - c.pt(6));
        c.frame(box);
        const QRectF in = box.adjusted(c.pt(5), c.pt(4), -c.pt(5), -c.pt(4));
        const qreal h = c.lineHeight();
        const qreal bold = c.lineHeight(ReportCanvas::kBody, true);
        c.line(QRectF(in.left(), in.top(), in.width(), bold), r.at(MiniTitle), Qt::AlignLeft, ReportCanvas::kBody,
               true);
        qreal y = in.top() + bold;
        const qreal half = in.width() / 2;
        // The edition takes the line less pt(60); the disc count is right-aligned in that last
        // pt(60).
        c.line(QRectF(in.left(), y, in.width() - c.pt(60), h), r.at(MiniEdition));
        c.line(QRectF(in.right() - c.pt(60), y, c.pt(60), h), r.at(MiniDiscs), Qt::AlignRight);
        y += h;
        // The left halves stop pt(4) short of the middle, leaving a gap before the right column
        // starts.
        c.line(QRectF(in.left(), y, half - c.pt(4), h), r.at(MiniRuntime));
        c.line(QRectF(in.left() + half, y, half, h), r.at(MiniFormat));
        y += h;
        c.line(QRectF(in.left(), y, in.width(), h), r.at(MiniRating));
        y += h;
        c.line(QRectF(in.left(), y, half - c.pt(4), h), r.at(MiniRegion));
        c.line(QRectF(in.left() + half, y, half, h), r.at(MiniBarcode));
    }
};


} // namespace

std::unique_ptr<ReportTemplate> makeMiniTemplate(const ReportData& data)
{
    return std::make_unique<MiniTemplate>(data);
}

} // namespace shelfwise
