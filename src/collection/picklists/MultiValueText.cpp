/*
 * Splits and joins "|"-separated values with QString's own split and join.
 */
#include "collection/picklists/MultiValueText.h"

namespace shelfwise {

QStringList MultiValueText::split(const QString& stored)
{
    QStringList values = stored.split(QLatin1Char('|'));
    // split() returns at least one piece, even for an empty text.
    if (values.last().isEmpty())
        values.removeLast();
    return values;
}

QString MultiValueText::join(const QStringList& values)
{
    return values.join(QLatin1Char('|'));
}

} // namespace shelfwise
