// MultiValueText: the stored form of a field holding several values, joined with "|".
//
// Splitting keeps the order, counts an empty piece between two adjacent separators ("a||b" holds
// three values, the middle one empty) and drops an empty piece after the last separator ("a|" holds
// one value); so an empty text holds no value. Joining puts "|" between the values and nothing
// around them.
#pragma once

#include <QString>
#include <QStringList>

namespace shelfwise {

class MultiValueText {
public:
    static QStringList split(const QString& stored);
    static QString join(const QStringList& values);
};

} // namespace shelfwise
