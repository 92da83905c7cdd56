// CoverPainter: draws a DVD cover for a sample collection -- a coloured backdrop with shapes and
// the title -- and returns it as JPEG bytes of quality 90, the way the program stores images.
// The same request always gives the same picture. Needs a QGuiApplication (for the fonts).
#pragma once

#include "collection/CollectionSampleGenerator.h"

#include <QByteArray>

namespace shelfwise {

class CoverPainter {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 570;

    static QByteArray paint(const CollectionSampleGenerator::Cover& cover);
};

} // namespace shelfwise
