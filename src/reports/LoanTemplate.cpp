// LoanTemplate: the loan list -- a framed box per loan: the title; the loan date and who has it; the
// notes.
#include "reports/ReportCanvas.h"
#include "reports/ReportTemplate.h"

#include <vector>

namespace shelfwise {

namespace {

using namespace ReportColumns;

// One fixed-height framed box per loan: the bold title, then the date and the borrower on one
// line, then the notes.
class LoanTemplate : public ReportTemplate {
public:
    using ReportTemplate::ReportTemplate;

protected:
    qreal masterHeight(const ReportCanvas& c, qreal, int) const override
    {
        // A bold title, two body lines, pt(4) padding top and bottom and a pt(6) gap under the
        // box; this must match the rows paintMaster draws.
        return c.lineHeight(ReportCanvas::kBody, true) + 2 * c.lineHeight() + 2 * c.pt(4) + c.pt(6);
    }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        const QStringList& r = cells(record);
        // The box stops pt(6) short of the band bottom, which spaces the loans apart.
        const QRectF box(rect.left(), rect.top(), rect.width(), rect.height() - c.pt(6));
        c.frame(box);
        const QRectF in = box.adjusted(c.pt(5), c.pt(4), -c.pt(5), -c.pt(4));
        const qreal h = c.lineHeight();
        const qreal bold = c.lineHeight(ReportCanvas::kBody, true);
        c.line(QRectF(in.left(), in.top(), in.width(), bold), r.at(LoanTitle), Qt::AlignLeft, ReportCanvas::kBody,
               true);
        const qreal y = in.top() + bold;
        // The date fills the left half, and the borrower is right-aligned in the right half.
        c.line(QRectF(in.left(), y, in.width() / 2, h), r.at(LoanDate));
        c.line(QRectF(in.left() + in.width() / 2, y, in.width() / 2, h), r.at(LoanTo), Qt::AlignRight);
        c.line(QRectF(in.left(), y + h, in.width(), h), r.at(LoanNotes));
    }
};


} // namespace

std::unique_ptr<ReportTemplate> makeLoanTemplate(const ReportData& data)
{
    return std::make_unique<LoanTemplate>(data);
}

} // namespace shelfwise
