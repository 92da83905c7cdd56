/*
 * Folds text to ASCII capitals one character at a time, leaving length and positions unchanged.
 */
#include "search/SearchText.h"

namespace shelfwise {

QString SearchText::fold(const QString& text)
{
    QString out;
    foldInto(text, out);
    return out;
}

void SearchText::foldInto(const QString& text, QString& out)
{
    out.resize(text.size());
    const QChar* in = text.constData();
    QChar* to = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        // Only u'a' to u'z' shift, e.g. 'q' becomes 'Q'; 'é' stays as it is.
        to[i] = QChar(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c);
    }
}

} // namespace shelfwise
