#include "exchange/HtmlText.h"

#include <QUrl>

namespace shelfwise {

namespace {

const QString kBreak = QStringLiteral("<br />");

// Trimmed, with one leading and one trailing '|' taken off.
QString listPart(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('|')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('|')))
        t.chop(1);
    return t;
}

} // namespace

QString HtmlText::escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString HtmlText::combined(const QString& value, const QString& local, const QString& separator)
{
    const QString a = listPart(value);
    const QString b = listPart(local);
    QString joined = a.isEmpty() ? b : b.isEmpty() ? a : a + QLatin1Char('|') + b;
    joined.remove(QLatin1Char('\r'));
    joined.remove(QLatin1Char('\n'));
    if (joined.isEmpty())
        return {};
    const QStringList items = joined.split(QLatin1Char('|'));
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += separator;
        out += escape(items.at(i));
    }
    return out;
}

QString HtmlText::lines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return escape(t).replace(QLatin1Char('\n'), kBreak);
}

bool HtmlText::isLinkable(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !parsed.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) &&
           !parsed.host().isEmpty();
}

QString HtmlText::links(const QString& urls)
{
    QString out;
    for (const QString& raw : urls.split(QLatin1Char('|'))) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        const QString shown = escape(item);
        if (isLinkable(item))
            out += QLatin1String("<a href=\"") + shown + QLatin1String("\" target=\"_blank\" rel=\"noopener\">") +
                   shown + QLatin1String("</a>");
        else
            out += shown;
        out += kBreak;
    }
    return out;
}

QString HtmlText::castLine(const QString& name, const QString& role)
{
    if (name.isEmpty())
        return escape(role);
    if (role.isEmpty())
        return escape(name);
    return escape(name) + QLatin1String(" - ") + escape(role);
}

} // namespace shelfwise
