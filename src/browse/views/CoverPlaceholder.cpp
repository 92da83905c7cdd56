#include "browse/views/CoverPlaceholder.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace shelfwise {

// Each UTF-16 unit of the title is mixed in by xor, then multiply. The hue depends only on the
// text, while saturation 90 and value 120 are the same for every title.
QColor CoverPlaceholder::colourFor(const QString& title)
{
    // A small stable hash (qHash is seeded per process).
    quint32 h = 2166136261u;
    for (const QChar c : title) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return QColor::fromHsv(static_cast<int>(h % 360), 90, 120);
}

QImage CoverPlaceholder::paint(const QString& title, QSize size)
{
    // An empty size would give a null QImage that QPainter cannot paint on.
    if (size.width() < 1 || size.height() < 1)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = colourFor(title);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, base.lighter(135));
    fill.setColorAt(1, base.darker(150));
    // Insetting by half a pixel puts the 1-pixel border on whole pixels.
    const QRectF card = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::max(2.0, size.width() / 28.0);
    p.setPen(QPen(base.darker(200), 1));
    p.setBrush(fill);
    p.drawRoundedRect(card, radius, radius);
    // The spine of a case on the left.
    p.fillRect(QRectF(card.left() + radius, card.top() + 1, std::max(2.0, size.width() / 14.0), card.height() - 2),
               QColor(0, 0, 0, 40));

    QFont font;
    font.setBold(true);
    // The text grows with the width: a card 160 px wide gets 20 px text, held between 8 and 28.
    font.setPixelSize(std::clamp(size.width() / 8, 8, 28));
    p.setFont(font);
    p.setPen(Qt::white);
    const int margin = std::max(4, size.width() / 10);
    const QRect text = image.rect().adjusted(margin + size.width() / 14, margin, -margin, -margin);
    p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, title.isEmpty() ? QStringLiteral("?") : title);
    p.end();
    return image;
}

} // namespace shelfwise
