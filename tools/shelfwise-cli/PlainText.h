// PlainText: the program's display markup as console text. Line breaks become new lines, tags go,
// the character entities the markup uses become their characters.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace shelfwise {

inline QString plainText(QString markup)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    markup.replace(lineBreak, QStringLiteral("\n"));
    markup.remove(tag);
    markup.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    markup.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    markup.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    markup.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    markup.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return markup.trimmed();
}

} // namespace shelfwise
