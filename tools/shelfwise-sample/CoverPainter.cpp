/*
 * Paints a cover picture that depends only on `cover.seed` and `cover.slot`. A splitmix64
 * generator seeded with `cover.seed` feeds every random choice in a fixed order: the backdrop
 * gradient, 60 glows, then 200 streaks. The title band and the side label come last, and the
 * finished image is encoded as JPEG bytes. Because each draw takes the next number in sequence,
 * adding, removing or reordering a call changes every later shape for the same seed. Slot 1 is
 * drawn as the front cover; any other slot is drawn as the back.
 */
#include "CoverPainter.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace shelfwise {

namespace {

// splitmix64, as the generator uses, so a cover depends on its seed only.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        // Each call first advances the state by a fixed odd increment and then mixes the result,
        // so the n-th number depends only on the seed and n.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The bound must be positive, since zero would divide by zero. For example, `below(2)` gives 0
    // or 1.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    // Hue is 0..359, saturation 80..249 and value 60..249, so the colours are never grey or near
    // black.
    QColor colour(int alpha = 255) { return QColor::fromHsv(below(360), 80 + below(170), 60 + below(190), alpha); }

private:
    std::uint64_t m_state;
};

} // namespace

QByteArray CoverPainter::paint(const CollectionSampleGenerator::Cover& cover)
{
    Random random(cover.seed);
    // RGB32 has no alpha channel; the backdrop fill below covers every pixel, so no uninitialised
    // memory reaches the JPEG.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The gradient ends at a random x on the bottom edge, so its direction differs from cover to
    // cover.
    QLinearGradient backdrop(0, 0, random.below(kWidth), kHeight);
    backdrop.setColorAt(0, random.colour());
    backdrop.setColorAt(1, random.colour());
    p.fillRect(image.rect(), backdrop);

    // Shapes and streaks give the picture the detail of a photographed cover.
    for (int i = 0; i < 60; ++i) {
        const QPointF centre(random.below(kWidth), random.below(kHeight));
        const int radius = 8 + random.below(120);
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, random.colour(200));
        glow.setColorAt(1, random.colour(0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        // Half the shapes are ellipses whose height is 0.4..1.3 times the radius (below(10)=5
        // gives 0.9). The other half are four-segment paths, which are closed implicitly when
        // filled.
        if (random.below(2) == 0) {
            p.drawEllipse(centre, radius, radius * (0.4 + random.below(10) / 10.0));
        } else {
            QPainterPath path(centre);
            for (int k = 0; k < 4; ++k)
                path.lineTo(random.below(kWidth), random.below(kHeight));
            p.drawPath(path);
        }
    }
    p.setPen(QPen(random.colour(120), 1));
    for (int i = 0; i < 200; ++i) {
        const int x = random.below(kWidth);
        const int y = random.below(kHeight);
        // Each streak runs from -30 to +29 pixels from its start in each direction.
        p.drawLine(x, y, x + random.below(60) - 30, y + random.below(60) - 30);
    }

    // The title on a band, the side and the slot in small print.
    p.fillRect(QRect(0, cover.slot == 1 ? 30 : kHeight - 130, kWidth, 100), QColor(0, 0, 0, 140));
    // The band and the title share one rectangle: 100 pixels high, starting at y=30 on a front
    // cover and at 570-130=440 on a back cover.
    QFont font;
    font.setPixelSize(cover.slot == 1 ? 34 : 22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(12, cover.slot == 1 ? 30 : kHeight - 130, kWidth - 24, 100), Qt::AlignCenter | Qt::TextWordWrap,
               cover.title);
    font.setPixelSize(12);
    font.setBold(false);
    p.setFont(font);
    // The side label sits in an 18-pixel strip at the bottom right, drawn over the band on a back
    // cover.
    p.drawText(QRect(8, kHeight - 22, kWidth - 16, 18), Qt::AlignRight,
               cover.slot == 1 ? QStringLiteral("Front") : QStringLiteral("Back"));
    // The painter must be ended before the image is saved, so that all drawing is finished in the
    // image.
    p.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG at quality 90; the result of `save` is not checked here.
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace shelfwise
