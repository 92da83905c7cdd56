/*
 * Paints the start-up splash on a fixed 400 by 198 pixmap: a vertical gradient background, the SVG
 * logo scaled into a 100 by 100 square on the left, the name in bold, a tagline, and the version
 * text right-aligned near the bottom.
 */
#include "app/SplashPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

namespace shelfwise {

QPixmap splashPicture(const QString& version)
{
    // A new QPixmap's pixels are undefined, so the gradient below must cover the whole rectangle
    // before anything else is drawn.
    QPixmap picture(400, 198);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 198);
    background.setColorAt(0, QColor(0x2b, 0x34, 0x40));
    background.setColorAt(1, QColor(0x4a, 0x5a, 0x70));
    p.fillRect(picture.rect(), background);

    QSvgRenderer logo(QStringLiteral(":/icons/shelfwise.svg"));
    logo.render(&p, QRectF(28, 49, 100, 100));

    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(150, 56, 240, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Shelfwise"));
    QFont small(QStringLiteral("DejaVu Sans"), 10);
    p.setFont(small);
    p.setPen(QColor(0xc9, 0xd3, 0xe0));
    p.drawText(QRect(152, 104, 240, 20), Qt::AlignLeft, QStringLiteral("Your DVD collection, catalogued"));
    p.drawText(QRect(152, 160, 236, 20), Qt::AlignRight, QStringLiteral("Version %1").arg(version));
    return picture;
}

} // namespace shelfwise
