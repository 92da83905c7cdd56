// The parsed form of the program's small HTML-like markup: paragraphs (blocks) of runs. A run is styled
// text, a line break, a picture of the control's image list, or an indentation in pixels.
#pragma once

#include <QList>
#include <QString>

namespace shelfwise {

enum class MarkupAlign { Left, Center, Right };

struct MarkupStyle {
    bool bold = false;
    bool italic = false;
    QString color; // as written: "#RRGGBB", a colour name or a "cl" system colour; empty = default
    int size = 0;  // point size; 0 = default
    QString href;  // the anchor the run belongs to; empty = none

    bool operator==(const MarkupStyle&) const = default;
};

struct MarkupRun {
    enum class Kind { Text, LineBreak, Image, Indent };

    Kind kind = Kind::Text;
    QString text;    // Text
    MarkupStyle style;
    int value = 0;   // Image: index in the image list; Indent: pixels

    bool operator==(const MarkupRun&) const = default;
};

struct MarkupBlock {
    MarkupAlign align = MarkupAlign::Left;
    QList<MarkupRun> runs;

    bool operator==(const MarkupBlock&) const = default;
};

} // namespace shelfwise
