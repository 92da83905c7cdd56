/*
 * Parses a title's XML with QXmlStreamReader into entries in document order. It remembers the
 * latest start element so that text tokens can be credited to it. The attributes of dvd and disc
 * elements, and the lists of cast and crew, become entries as their elements start. A reader error
 * ends the loop and is kept in error, while entries read before it stay.
 */
#include "TitleAnswer.h"

#include "online/FormEncoding.h"

#include <QXmlStreamReader>

namespace shelfwise {

namespace {

// Elements whose text content is an entry.
bool isTextElement(QStringView name)
{
    static const QStringList kNames{QStringLiteral("description"), QStringLiteral("awards"),
                                    QStringLiteral("eastereggs"),  QStringLiteral("audio"),
                                    QStringLiteral("aspect"),      QStringLiteral("subtitles"),
                                    QStringLiteral("features")};
    return kNames.contains(name);
}

QString entryValue(const QString& key, const QString& raw)
{
    const QString value = FormEncoding::decode(raw);
    // A value of "?" becomes empty under every key but title.
    if (value == QLatin1String("?") && key != QLatin1String("title"))
        return {};
    return value;
}

} // namespace

QString TitleAnswer::value(const QString& key) const
{
    // Searching from the end returns the last entry, so an attribute on both dvd and a later disc
    // gives the disc's value.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).key == key)
            return entries.at(i).value;
    }
    return {};
}

TitleAnswer TitleAnswer::parse(const QByteArray& body)
{
    TitleAnswer answer;
    QXmlStreamReader xml(body);
    QString lastStart;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            lastStart = name;
            if (name == QLatin1String("dvd") || name == QLatin1String("disc")) {
                // Only dvd sets hasDvd; an answer with disc elements alone stays unusable.
                answer.hasDvd = answer.hasDvd || name == QLatin1String("dvd");
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    const QString key = a.name().toString();
                    answer.entries.append({key, entryValue(key, a.value().toString())});
                }
            } else if (name == QLatin1String("cast") || name == QLatin1String("crew")) {
                QStringList values;
                // Attribute names are dropped and the values skip entryValue, so a "?" here is
                // kept.
                for (const QXmlStreamAttribute& a : xml.attributes())
                    values.append(FormEncoding::decode(a.value().toString()));
                answer.entries.append({name, values.join(u'|')});
            }
        } else if (token == QXmlStreamReader::Characters && isTextElement(lastStart)) {
            const QString text = xml.text().trimmed().toString();
            if (!text.isEmpty())
                answer.entries.append({lastStart, entryValue(lastStart, text)});
        } else if (token == QXmlStreamReader::EndElement) {
            // Clearing on any end element stops text that follows a closing child from being
            // credited to that child.
            lastStart.clear();
        }
    }
    if (xml.hasError())
        answer.error = xml.errorString();
    return answer;
}

} // namespace shelfwise
