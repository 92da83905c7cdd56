// CoverPlaceholder: the picture the cover grid shows for a DVD without a front cover (or with one
// that does not decode): a case-shaped card in a colour chosen from the title, with the title
// written across it. The same title always gets the same colour. Safe to call off the UI thread
// (it paints on a QImage).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace shelfwise {

class CoverPlaceholder {
public:
    static QImage paint(const QString& title, QSize size);
    // The card's background colour for `title`.
    static QColor colourFor(const QString& title);
};

} // namespace shelfwise
