// Parses the program's markup: B, I, FONT (color, size), P (align), BR, A (href), IMG (src="idx:N") and
// ind (x, also written x:="N"). Tag and attribute names ignore case; attribute values may be quoted with
// " or ' or unquoted. Unknown tags are dropped, a "<" that starts no tag is text. The entities &amp;
// &lt; &gt; &quot; and the doubled ampersand "&&" stand for their characters; any other "&" is itself.
// Line breaks in the text are dropped (BR makes a line break).
//
// Every data value (titles, names, notes, paths) put into markup must pass through escapeMarkup, so
// text typed by the user can never become a tag.
#pragma once

#include "widgets/Markup.h"

namespace shelfwise {

class MarkupParser {
public:
    static QList<MarkupBlock> parse(const QString& markup);
};

// "&", "<", ">" and '"' as entities.
QString escapeMarkup(const QString& text);

} // namespace shelfwise
