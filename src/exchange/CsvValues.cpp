/*
 * Converts between stored values and CSV cell texts. Day numbers counted from 0001-01-01 map to
 * QDate through Julian day arithmetic, and dates and decimals are written and read through a
 * QLocale. Stored multi-value texts are flattened for export. The date helpers also accept a
 * format worked out beforehand, so a caller converting many cells can call dateFormat() once and
 * pass the result to every dateText() and parseDate().
 */
#include "exchange/CsvValues.h"

#include <cmath>

namespace shelfwise {

std::int32_t CsvValues::dayOf(const QDate& date)
{
    // The date's Julian day minus that of 0001-01-01, plus one: that date gives 1 and the next day
    // gives 2. An invalid date gives 0, which dateOf() maps back to an invalid QDate.
    return date.isValid() ? static_cast<std::int32_t>(date.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1) : 0;
}

QDate CsvValues::dateOf(std::int32_t day)
{
    // The inverse of dayOf(): day 1 yields the Julian day of 0001-01-01, while zero or a negative
    // day yields an invalid date.
    return day > 0 ? QDate::fromJulianDay(QDate(1, 1, 1).toJulianDay() + day - 1) : QDate();
}

QString CsvValues::dateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A short format such as "M/d/yy" becomes "M/d/yyyy". A format already holding "yyyy" is left
    // alone, because replacing "yy" inside it would give eight y's.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString CsvValues::dateText(std::int32_t day, const QLocale& locale)
{
    return dateText(day, locale, dateFormat(locale));
}

QString CsvValues::dateText(std::int32_t day, const QLocale& locale, const QString& format)
{
    const QDate date = dateOf(day);
    return date.isValid() ? locale.toString(date, format) : QString();
}

std::optional<QDate> CsvValues::parseDate(const QString& text, const QLocale& locale)
{
    return parseDate(text, locale, dateFormat(locale));
}

std::optional<QDate> CsvValues::parseDate(const QString& text, const QLocale& locale, const QString& format)
{
    // Surrounding whitespace is trimmed; text the format does not match gives an invalid date and
    // so nullopt.
    const QDate date = locale.toDate(text.trimmed(), format);
    if (date.isValid())
        return date;
    return std::nullopt;
}

QString CsvValues::decimalText(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return {};
    QString text;
    // This compares for equality with OmitGroupSeparator alone. A locale with any other options
    // takes the copy path, whose options are then set to OmitGroupSeparator only.
    if (locale.numberOptions() == QLocale::OmitGroupSeparator) {
        text = locale.toString(value, 'f', QLocale::FloatingPointShortest);
    } else {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        text = plain.toString(value, 'f', QLocale::FloatingPointShortest);
    }
    // A negative zero prints as "-0" and is written as "0".
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

std::optional<double> CsvValues::parseDecimal(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    // An infinite or NaN result is refused even when the locale accepted the text.
    if (ok && std::isfinite(value))
        return value;
    return std::nullopt;
}

QString CsvValues::exportText(const QString& stored)
{
    // Most texts have nothing to clean: they are handed back as they are, without a copy.
    if (stored.isEmpty()
        || (!stored.front().isSpace() && !stored.back().isSpace() && !stored.contains(u'|') && !stored.contains(u'\r')
            && !stored.contains(u'\n')))
        return stored;
    QString t = stored.trimmed();
    // Example: "|Drama|Comedy|" loses its outer bars and becomes "Drama, Comedy".
    if (t.startsWith(u'|'))
        t.remove(0, 1);
    if (t.endsWith(u'|'))
        t.chop(1);
    t.replace(QStringLiteral("|"), QStringLiteral(", "));
    t.remove(u'\r');
    t.remove(u'\n');
    return t;
}

QString CsvValues::exportPair(const QString& stored, const QString& local)
{
    const QString a = exportText(stored);
    const QString b = exportText(local);
    // Each side is cleaned first, so a side that cleans down to nothing (such as "|") is dropped
    // along with the separator.
    if (!a.isEmpty() && !b.isEmpty())
        return a + QStringLiteral(", ") + b;
    return a.isEmpty() ? b : a;
}

} // namespace shelfwise
