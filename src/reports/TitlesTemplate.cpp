// TitlesTemplate: "List of titles" -- column headings on a grey bar, then one grey-framed row per
// DVD: the title with its edition, the number of discs, the regions.
#include "reports/ReportCanvas.h"
#include "reports/ReportTemplate.h"

#include <vector>

namespace shelfwise {

namespace {

using namespace ReportColumns;

const QColor kRowGrey(150, 150, 150);

class TitlesTemplate : public ReportTemplate {
public:
    using ReportTemplate::ReportTemplate;

protected:
    bool hasPageHeader() const override { return true; }
    void paintPageHeader(ReportCanvas& c, const QRectF& rect) const override
    {
        paintHeadings(c, rect, {QStringLiteral("Title"), QStringLiteral("Discs"), QStringLiteral("Region")}, kStops,
                      {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft});
    }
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
    inline static const std::vector<qreal> kStops = {0.0, 0.72, 0.8};
};


} // namespace

std::unique_ptr<ReportTemplate> makeTitlesTemplate(const ReportData& data)
{
    return std::make_unique<TitlesTemplate>(data);
}

} // namespace shelfwise
