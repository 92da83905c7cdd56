/*
 * Keeps the links as a string list that is stored "|"-joined. Every add and edit goes through
 * normalized(), which returns either the link to store or a message; the list changes only when no
 * message comes back and the link is non-empty.
 */
#include "editing/dvd/WebLinkList.h"

#include "collection/picklists/MultiValueText.h"

#include <QRegularExpression>

namespace shelfwise {

QString WebLinkList::refusedSchemeText()
{
    return QStringLiteral("Only web (http, https), ftp and e-mail (mailto) addresses can be added as web links.");
}

QString WebLinkList::lineBreakText() { return QStringLiteral("A web address cannot hold a line break."); }

QString WebLinkList::deleteQuestion() { return QStringLiteral("Are you sure you want to remove this web link?"); }

WebLinkList::Normalized WebLinkList::normalized(const QString& typed)
{
    QString link = typed.trimmed();
    if (link.isEmpty())
        return {};
    if (link.contains(QLatin1Char('\r')) || link.contains(QLatin1Char('\n')))
        return {QString(), lineBreakText()};
    link.replace(QLatin1Char('|'), QStringLiteral("%7C"));
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(//)?"));
    const QRegularExpressionMatch m = scheme.match(link);
    if (m.hasMatch()) {
        const QString name = m.captured(1).toLower();
        const bool web = name == QLatin1String("http") || name == QLatin1String("https") || name == QLatin1String("ftp");
        // http, https and ftp need "//"; "http:foo" therefore falls through to the refusal below,
        // since "http" holds no dot.
        if ((web && m.capturedLength(2) > 0) || name == QLatin1String("mailto"))
            return {link, std::nullopt};
        // "host:port/path" is a bare address; "scheme://..." or a known scheme is refused.
        const bool hostAndPort = m.capturedLength(2) == 0 && name.contains(QLatin1Char('.'));
        if (!hostAndPort)
            return {QString(), refusedSchemeText()};
    }
    return {QStringLiteral("http://") + link, std::nullopt};
}

WebLinkList WebLinkList::fromStored(const QString& url)
{
    WebLinkList list;
    for (const QString& piece : MultiValueText::split(url)) {
        if (!piece.isEmpty())
            list.m_links.append(piece);
    }
    return list;
}

std::optional<QString> WebLinkList::add(const std::optional<QString>& answer)
{
    if (!answer)
        return std::nullopt;
    const Normalized result = normalized(*answer);
    if (result.problem)
        return result.problem;
    const QString& link = result.link;
    if (!link.isEmpty() && !m_links.contains(link))
        m_links.append(link);
    return std::nullopt;
}

std::optional<QString> WebLinkList::edit(int row, const std::optional<QString>& answer)
{
    if (!answer || row < 0 || row >= m_links.size())
        return std::nullopt;
    const Normalized result = normalized(*answer);
    if (result.problem)
        return result.problem;
    // Unlike add(), edit does not check for duplicates, so an edited link may equal another row.
    if (!result.link.isEmpty())
        m_links[row] = result.link;
    return std::nullopt;
}

void WebLinkList::remove(int row)
{
    if (row >= 0 && row < m_links.size())
        m_links.removeAt(row);
}

} // namespace shelfwise
