#include "exchange/HtmlText.h"

#include <QUrl>

#include <algorithm>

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

namespace {

QLatin1StringView reference(char16_t c)
{
    switch (c) {
    case '&': return QLatin1StringView("&amp;");
    case '<': return QLatin1StringView("&lt;");
    case '>': return QLatin1StringView("&gt;");
    case '"': return QLatin1StringView("&quot;");
    case '\'': return QLatin1StringView("&#39;");
    default: return {};
    }
}

} // namespace

void HtmlText::appendEscaped(QString& out, QStringView text)
{
    qsizetype run = 0; // start of the characters not appended yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QLatin1StringView ref = reference(text[i].unicode());
        if (ref.isEmpty())
            continue;
        out.append(text.sliced(run, i - run));
        out.append(ref);
        run = i + 1;
    }
    out.append(text.sliced(run));
}

QString HtmlText::escape(const QString& text)
{
    // Most values hold nothing to escape: they are shared, not copied.
    const auto special = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !reference(c.unicode()).isEmpty(); });
    if (special == text.cend())
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8 + 8);
    appendEscaped(out, text);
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
    QString out;
    appendCastLine(out, name, role);
    return out;
}

void HtmlText::appendCastLine(QString& out, QStringView name, QStringView role)
{
    appendEscaped(out, name);
    if (!name.isEmpty() && !role.isEmpty())
        out.append(QLatin1StringView(" - "));
    appendEscaped(out, role);
}

} // namespace shelfwise
