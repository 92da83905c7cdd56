// TitleAnswer: the XML answer for one title, read with QXmlStreamReader into key/value entries in
// document order. Element names count, whatever their nesting:
//   - each attribute of a `dvd` or `disc` element: key = attribute name;
//   - `description`, `awards`, `eastereggs`, `audio`, `aspect`, `subtitles`, `features`: key = element
//     name, value = its trimmed text (empty text adds nothing);
//   - `cast`, `crew`: key = element name, value = the values of its attributes joined by "|".
// Every value is decoded (FormEncoding::decode). A value "?" counts as empty, except the title's.
//
// The answer is usable only when the XML reads without error and holds a `dvd` element; anything
// else is a failed download and nothing of it is applied.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace shelfwise {

struct TitleEntry {
    QString key;
    QString value;
    friend bool operator==(const TitleEntry&, const TitleEntry&) = default;
};

struct TitleAnswer {
    QList<TitleEntry> entries;
    bool hasDvd = false;
    QString error;   // the XML reader's error, "" when none

    bool usable() const { return hasDvd && error.isEmpty(); }
    // The last value of `key` ("" when there is none).
    QString value(const QString& key) const;

    static TitleAnswer parse(const QByteArray& body);
};

} // namespace shelfwise
