// Lays parsed markup out in a QTextDocument, built run by run through a text cursor (never through Qt's
// own HTML reader, so only our markup rules apply). Pictures come from the control's image list by
// index; an index outside the list shows nothing. Anchors carry their href as the character format's
// anchor, so QAbstractTextDocumentLayout::anchorAt finds them.
#pragma once

#include "widgets/Markup.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QPixmap>

class QTextDocument;

namespace shelfwise {

class MarkupDocument {
public:
    struct Options {
        bool useColors = true; // false: the FONT colours are ignored (disabled controls)
        bool wordWrap = false; // false: lines break only at BR, alignment still uses the text width
    };

    // Clears `doc` and fills it.
    static void build(QTextDocument& doc, const QList<MarkupBlock>& blocks, const QList<QPixmap>& images,
                      const QPalette& palette, const QFont& font, Options options);

    // "#RRGGBB", a named colour, or a system colour "clWindowText", "clGrayText", ...; invalid when unknown.
    static QColor resolveColor(const QString& text, const QPalette& palette);
};

} // namespace shelfwise
