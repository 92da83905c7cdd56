// FigureTemplate: a figure (a chart drawn as an image) across the page width, then its numbers: column headings on a grey bar and one grey-framed row per value.
// The first record stands for the figure; the others hold the rows' two cells (label, value).
#include "reports/ReportCanvas.h"
#include "reports/ReportTemplate.h"

#include <QPainter>

#include <vector>

namespace shelfwise {

namespace {

const QColor kRowGrey(150, 150, 150);

// Record 0 is drawn as the figure and the heading bar; every later record is one framed row of two
// cells.
class FigureTemplate : public ReportTemplate {
public:
    FigureTemplate(const ReportData& data, QImage figure, QStringList headings)
        : ReportTemplate(data), m_figure(std::move(figure)), m_headings(std::move(headings))
    {
        // Pads the headings to at least two, so paintHeadings has a text for both columns.
        while (m_headings.size() < 2)
            m_headings << QString();
    }

protected:
    qreal masterHeight(const ReportCanvas& c, qreal width, int record) const override
    {
        // A row record takes one line plus pad() above and below; the figure record takes the
        // scaled image height, a pt(8) gap and, only when rows follow, the heading bar.
        if (record > 0)
            return c.lineHeight() + 2 * pad(c);
        qreal h = figureHeight(width) + c.pt(8);
        if (recordCount() > 1)
            h += headingHeight(c);
        return h;
    }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        if (record > 0) {
            const QStringList& r = cells(record);
            c.frame(rect, 0.5, kRowGrey);
            // kStops starts the label column at 0 and the value column at 70 % of the width;
            // value() gives an empty string when a record has fewer than two cells.
            c.line(column(c, rect, kStops, 0), r.value(0));
            c.line(column(c, rect, kStops, 1), r.value(1), Qt::AlignRight);
            return;
        }
        const QRectF figure(rect.left(), rect.top(), rect.width(), figureHeight(rect.width()));
        // The image is drawn only when there is a painter and the image is not null, but its frame
        // is drawn either way.
        if (c.painter() && !m_figure.isNull()) {
            c.painter()->save();
            c.painter()->setRenderHint(QPainter::SmoothPixmapTransform);
            c.painter()->drawImage(figure, m_figure);
            c.painter()->restore();
        }
        c.frame(figure, 0.5, kRowGrey);
        const qreal y = figure.bottom() + c.pt(8);
        if (recordCount() > 1)
            paintHeadings(c, QRectF(rect.left(), y, rect.width(), headingHeight(c)), m_headings, kStops,
                          {Qt::AlignLeft, Qt::AlignRight});
    }

private:
    qreal figureHeight(qreal width) const
    {
        // Keeps the image's aspect ratio: a 600×400 image across 480 units gives 320; a null or
        // zero-width image takes no height.
        if (m_figure.isNull() || m_figure.width() <= 0)
            return 0;
        return width * m_figure.height() / m_figure.width();
    }

    inline static const std::vector<qreal> kStops = {0.0, 0.7};
    QImage m_figure;
    QStringList m_headings;
};

} // namespace

std::unique_ptr<ReportTemplate> makeFigureTemplate(const ReportData& data, const QImage& figure,
                                                   const QStringList& headings)
{
    return std::make_unique<FigureTemplate>(data, figure, headings);
}

} // namespace shelfwise
