/*
 * Formats "N of M DVDs" with locale digit grouping, and "DVD" only when the total is exactly one.
 */
#include "browse/ShownCount.h"

#include <QLocale>

namespace shelfwise {

QString ShownCount::text(int shown, int total)
{
    const QLocale locale;
    return QStringLiteral("%1 of %2 %3")
        .arg(locale.toString(shown), locale.toString(total), total == 1 ? QStringLiteral("DVD") : QStringLiteral("DVDs"));
}

} // namespace shelfwise
