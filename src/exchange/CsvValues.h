// CsvValues: how the CSV import and export turn stored values into cell texts and back -- decimal
// numbers, dates, multi-value lists and line breaks -- so the two sides agree.
//
// Sound forms chosen here:
//   - Dates use the locale's short date format, but always with a four-digit year, so a date
//     written by the export reads back as the same day (a two-digit year would land a century off).
//   - Decimal numbers are written in their shortest exact form, never in exponent notation and
//     without group separators.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace shelfwise {

class CsvValues {
public:
    // Engine day numbers (0001-01-01 is day 1; 0 = no date).
    static std::int32_t dayOf(const QDate& date);
    static QDate dateOf(std::int32_t day);

    static QString dateFormat(const QLocale& locale);
    static QString dateText(std::int32_t day, const QLocale& locale);
    // The same with the locale's dateFormat() worked out beforehand.
    static QString dateText(std::int32_t day, const QLocale& locale, const QString& format);
    static std::optional<QDate> parseDate(const QString& text, const QLocale& locale);
    // The same with the locale's dateFormat() worked out beforehand.
    static std::optional<QDate> parseDate(const QString& text, const QLocale& locale, const QString& format);

    static QString decimalText(double value, const QLocale& locale);
    static std::optional<double> parseDecimal(const QString& text, const QLocale& locale);

    // An export cell of a stored text: trimmed, one "|" removed at each end, every other "|" made
    // ", ", line breaks removed.
    static QString exportText(const QString& stored);
    // A field and its local companion: both non-empty joined by ", ", else the non-empty one.
    static QString exportPair(const QString& stored, const QString& local);
};

} // namespace shelfwise
