// The canvas gathers text and paints it later, per font: what is painted after the text must still
// land on top of it, and a wrapped text that fits one line must sit where a line would.
#include "reports/ReportCanvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace shelfwise {
namespace {

QImage whitePage()
{
    QImage image(400, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Paints with a canvas that measures on the page itself; the canvas is gone when this returns.
QImage paint(const std::function<void(ReportCanvas&)>& steps)
{
    QImage image = whitePage();
    QPainter painter(&image);
    {
        ReportCanvas canvas(image, &painter);
        steps(canvas);
    }
    painter.end();
    return image;
}

bool hasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

const QRectF kRow(10, 10, 300, 30);
const QString kText = QStringLiteral("Audio: English Dolby Digital 5.1");

TEST(ReportCanvas, WhatIsPaintedAfterTheTextStaysOnTopOrBesideIt)
{
    struct Case {
        const char* name;
        std::function<void(ReportCanvas&)> after;   // painted after the text
        bool inkLeft;
    };
    const Case cases[] = {
        {"a fill covers it", [](ReportCanvas& c) { c.fill(kRow, Qt::white); }, false},
        {"painting through painter() covers it",
         [](ReportCanvas& c) { c.painter()->fillRect(kRow, Qt::white); }, false},
        {"a frame around it leaves it", [](ReportCanvas& c) { c.frame(QRectF(0, 0, 399, 119)); }, true},
        {"nothing after it: painted when the canvas goes", [](ReportCanvas&) {}, true},
    };
    for (const Case& k : cases) {
        const QImage image = paint([&](ReportCanvas& c) {
            c.line(kRow, kText);
            k.after(c);
        });
        EXPECT_EQ(hasInk(image, kRow.toRect().adjusted(1, 1, -1, -1)), k.inkLeft) << k.name;
    }
}

TEST(ReportCanvas, WrappedTextThatFitsOneLineSitsWhereALineWould)
{
    for (const QString& text : {kText, QStringLiteral("4"), QStringLiteral("Pan & scan  ")}) {
        const QImage wrapped = paint([&](ReportCanvas& c) { c.wrapped(QRectF(10, 10, 300, 3 * c.lineHeight()), text); });
        const QImage line = paint([&](ReportCanvas& c) { c.line(QRectF(10, 10, 300, c.lineHeight()), text); });
        EXPECT_TRUE(hasInk(line, QRect(0, 0, 400, 120))) << text.toStdString();
        EXPECT_EQ(wrapped, line) << text.toStdString();
    }
}

TEST(ReportCanvas, ALineTooWideIsElidedTheSameWhetherMeasuredOrLaidOutFirst)
{
    // The same text in rects around its own width: painted at the layout resolution, the line's
    // advance decides; the measured width must agree, so the line shows in full exactly when it fits.
    QImage probe = whitePage();
    const qreal width = QFontMetricsF(ReportCanvas(probe, nullptr).font(ReportCanvas::kBody), &probe)
                            .horizontalAdvance(kText);
    const QImage whole = paint([&](ReportCanvas& c) { c.line(QRectF(10, 10, 380, 30), kText); });
    for (const qreal slack : {-20.0, -0.5, 0.0, 0.5, 20.0}) {
        const QImage image = paint([&](ReportCanvas& c) { c.line(QRectF(10, 10, width + slack, 30), kText); });
        EXPECT_EQ(image == whole, slack >= 0) << "slack " << slack;
    }
}

} // namespace
} // namespace shelfwise
