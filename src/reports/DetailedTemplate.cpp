// DetailedTemplate: "Detailed description" -- a framed box per DVD (title, edition, case, rating,
// region, barcode, release date, studios, distributor, genres), then one detail band per disc with
// its details, check boxes and the audio, subtitle and feature lists (three, three and four lines
// high, taller when a list needs more).
#include "reports/ReportCanvas.h"
#include "reports/ReportTemplate.h"

#include <vector>

namespace shelfwise {

namespace {

using namespace ReportColumns;

// Lays out each record as a master band followed by one detail band per disc; each height method
// must add up exactly what its paint method draws, or bands overlap or leave gaps.
class DetailedTemplate : public ReportTemplate {
public:
    using ReportTemplate::ReportTemplate;
    // A record with no discs gets no detail bands, only its master band.
    int detailCount(int record) const override
    {
        return static_cast<int>(data().records.at(static_cast<std::size_t>(record)).discs.size());
    }

protected:
    qreal masterHeight(const ReportCanvas& c, qreal, int) const override
    {
        // A gap of pt(6) above the box, a bold title one size up, four label rows and pt(4) inner
        // padding top and bottom. Width and record are ignored, so every master band has the same
        // height, and a row added to paintMaster must be added here too.
        return c.pt(6) + c.lineHeight(ReportCanvas::kBody + 1, true) + 4 * c.lineHeight() + 2 * c.pt(4);
    }
    void paintMaster(ReportCanvas& c, const QRectF& rect, int record) const override
    {
        const QStringList& r = cells(record);
        // The box starts pt(6) below the band top, leaving that gap between records, and runs to
        // the band's bottom.
        const QRectF box = rect.adjusted(0, c.pt(6), 0, 0);
        c.fill(box, QColor(235, 235, 235));
        c.frame(box);
        const QRectF in = box.adjusted(c.pt(5), c.pt(4), -c.pt(5), -c.pt(4));
        const qreal h = c.lineHeight();
        const qreal titleH = c.lineHeight(ReportCanvas::kBody + 1, true);
        c.line(QRectF(in.left(), in.top(), in.width(), titleH), r.at(FullTitle), Qt::AlignLeft,
               ReportCanvas::kBody + 1, true);
        qreal y = in.top() + titleH;
        // Each row holds three label/value pairs, each a third of the inner width; labelled
        // returns the x where the next pair starts, which is fed into the next call.
        const qreal third = in.width() / 3;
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

    // Follows paintDetail row by row: the bold disc name, four rows (released, runtime, aspect,
    // check boxes), then the three wrapped lists at no fewer than three, three and four lines.
    // listWidth gets the same band width that paintDetail passes, so the wrapped heights agree.
    qreal detailHeight(const ReportCanvas& c, qreal width, int record, int detail) const override
    {
        const QStringList& d = disc(record, detail);
        const qreal textWidth = listWidth(c, width);
        return c.pt(4) + c.lineHeight(ReportCanvas::kBody, true) + 4 * c.lineHeight()
               + c.wrappedHeight(d.at(DiscAudio), textWidth, 3) + c.wrappedHeight(d.at(DiscSubtitles), textWidth, 3)
               + c.wrappedHeight(d.at(DiscFeatures), textWidth, 4) + c.pt(4);
    }
    void paintDetail(ReportCanvas& c, const QRectF& rect, int record, int detail) const override
    {
        const QStringList& d = disc(record, detail);
        // Indented pt(18) so the disc boxes sit under the record's box, with a thinner frame.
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
        c.checkBox(QPointF(x, y), QStringLiteral("Flipper"), ticked(d.at(DiscFlipper)));
        y += h;
        x = labelled(c, in.left(), y, third, QStringLiteral("Runtime:"), d.at(DiscRuntime));
        labelled(c, x, y, 2 * third, QStringLiteral("Format:"), d.at(DiscFormat));
        y += h;
        labelled(c, in.left(), y, in.width(), QStringLiteral("Aspect:"), d.at(DiscAspect));
        y += h;
        x = in.left();
        // checkBox returns the width it used, so each box starts where the last one ended.
        x += c.checkBox(QPointF(x, y), QStringLiteral("Anamorphic"), ticked(d.at(DiscAnamorphic)));
        x += c.checkBox(QPointF(x, y), QStringLiteral("Pan & scan"), ticked(d.at(DiscPanScan)));
        x += c.checkBox(QPointF(x, y), QStringLiteral("Auto pan & scan"), ticked(d.at(DiscAutoPanScan)));
        c.checkBox(QPointF(x, y), QStringLiteral("Full frame"), ticked(d.at(DiscFullFrame)));
        y += h;
        // The inner width is width - pt(18) - 2·pt(5), and textWidth is that minus pt(60), so
        // labelWidth comes out as exactly pt(60).
        const qreal textWidth = listWidth(c, rect.width());
        const qreal labelWidth = in.width() - textWidth;
        // Draws the bold label on the first line and the wrapped text beside it, then moves y down
        // by the text's height; the three calls must keep detailHeight's order.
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
    // Any non-zero integer text ticks the box: "1" ticks, while "0", an empty value or text such
    // as "yes" (toInt gives 0) leave it clear.
    static bool ticked(const QString& value) { return value.toInt() != 0; }
    // The width of the wrapped list texts, for a band `width` wide.
    static qreal listWidth(const ReportCanvas& c, qreal width) { return width - c.pt(18) - 2 * c.pt(5) - c.pt(60); }
};


} // namespace

std::unique_ptr<ReportTemplate> makeDetailedTemplate(const ReportData& data)
{
    return std::make_unique<DetailedTemplate>(data);
}

} // namespace shelfwise
