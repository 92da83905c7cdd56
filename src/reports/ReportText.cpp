/*
 * Text rules for report records: lastPair turns a final ", x" into " & x", and regionText and
 * discValues feed their joined texts through similar tidying. The other functions pick a fallback
 * value or compare sort keys.
 */
#include "reports/ReportText.h"

#include "collection/picklists/MultiValueText.h"

#include <algorithm>

namespace shelfwise {

QString ReportText::lastPair(const QString& text, int minLength)
{
    // The third character from the end is checked, so only a one-character last value qualifies:
    // "1, 2, 4" has a comma there and becomes "1, 2" + " & " + "4".
    if (text.size() > minLength && text.at(text.size() - 3) == QLatin1Char(','))
        return text.left(text.size() - 3) + QStringLiteral(" & ") + text.right(1);
    return text;
}

QString ReportText::regionText(const QString& stored)
{
    QString text = stored;
    text.replace(QLatin1Char('|'), QStringLiteral(", "));
    // "1|2|4" becomes "1, 2, 4", then "1, 2 & 4"; a single "1" is not longer than 3 and stays as
    // it is.
    return lastPair(text, 3);
}

QString ReportText::listText(const QString& values, const QString& localValues)
{
    return (MultiValueText::split(values) + MultiValueText::split(localValues)).join(QStringLiteral(", "));
}

QString ReportText::discValues(const QStringList& values)
{
    QString text;
    for (const QString& v : values)
        text += QStringLiteral(", ") + v;
    // Each value gets a leading ", ", so {"A", "", "B"} gives ", A, , B"; the first comma is
    // dropped, giving "A, , B", and an empty last value leaves a trailing comma that the chop
    // removes.
    text = text.trimmed();
    if (text.size() > 1 && text.front() == QLatin1Char(','))
        text.remove(0, 1);
    if (text.size() > 1 && text.back() == QLatin1Char(','))
        text.chop(1);
    return text.trimmed();
}

QString ReportText::edition(const QString& edition, const QString& local)
{
    return edition.isEmpty() ? local : edition;
}

QString ReportText::sortKey(const QString& sortName, const QString& name)
{
    return sortName.isEmpty() ? name : sortName;
}

bool ReportText::keyLess(const QString& a, const QString& b)
{
    const auto fold = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - (u'a' - u'A')) : u;
    };
    // A key that is a prefix of the other sorts first.
    return std::lexicographical_compare(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                                        [&](QChar x, QChar y) { return fold(x) < fold(y); });
}

} // namespace shelfwise
