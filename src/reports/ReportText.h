// ReportText: the text rules of the report records -- region, list and disc texts, the sort key
// order -- pure functions the record building and its tests share.
#pragma once

#include <QString>
#include <QStringList>

namespace shelfwise {

class ReportText {
public:
    // "a, b, c" -> "a, b & c" when the text is longer than `minLength` and its third character from
    // the end is a comma (so only a one-character last value is joined with "&").
    static QString lastPair(const QString& text, int minLength);
    // The stored "|" list as "1, 2 & 4".
    static QString regionText(const QString& stored);
    // The values of a multi-value field and then those of its local companion, joined with ", ".
    static QString listText(const QString& values, const QString& localValues);
    // The disc values of a DVD joined with ", ", blanks included, and tidied of a comma at either end.
    static QString discValues(const QStringList& values);
    // The edition text: the edition, else the local edition.
    static QString edition(const QString& edition, const QString& local);
    // The sort key: the sort name, else the name.
    static QString sortKey(const QString& sortName, const QString& name);
    // Sort keys compare character by character with a-z taken as A-Z (nothing else folded).
    static bool keyLess(const QString& a, const QString& b);
};

} // namespace shelfwise
