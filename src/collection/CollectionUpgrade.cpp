#include "collection/CollectionUpgrade.h"

#include "collection/CollectionSchema.h"
#include "collection/TextCodec.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"

#include "storage/Database.h"
#include "storage/Error.h"
#include "storage/Table.h"
#include "storage/ValueDate.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace shelfwise {

namespace {

enum class OldFormat { V1_0, V1_01 };

struct Rules {
    OldFormat format;
    const CollectionUpgrade::DateNames& dateNames;
};

// --- Copy rules ----------------------------------------------------------------------------------

// Fields of the old formats only (TABLE_DVD and TABLE_FOLDER), which URL replaces; the current
// fields are named by the rows.
constexpr const char* kOldUrl1 = "URL_1";
constexpr const char* kOldUrl2 = "URL_2";

bool listed(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The new field takes the value of the old field of the same name; an old table that lacks it raises.
void copyField(tome::Table& from, tome::Table& to, std::string_view name)
{
    to.fieldByName(name).setValue(from.fieldByName(name).value());
}

// Copies every field of the new table but the `except` ones.
void copyAllExcept(tome::Table& from, tome::Table& to, std::initializer_list<std::string_view> except)
{
    for (const tome::FieldEntry& field : std::vector<tome::FieldEntry>(to.fieldDefs())) {
        if (!listed(field.name, except))
            copyField(from, to, field.name);
    }
}

// URL = URL_1 + "|" + URL_2, joined as text (the same in the DVD and folder tables).
void joinLinks(tome::Table& from, tome::Table& to)
{
    const QString first = TextCodec::decode(from.fieldByName(kOldUrl1).bytes());
    const QString second = TextCodec::decode(from.fieldByName(kOldUrl2).bytes());
    to.fieldByName(DvdRow::kUrl).setString(TextCodec::encode(first + QLatin1Char('|') + second));
}

std::optional<std::int32_t> parsedDay(const std::string& bytes, const CollectionUpgrade::DateNames& names)
{
    if (bytes.empty())
        return std::nullopt;
    const std::optional<QDate> date = CollectionUpgrade::parseDateText(TextCodec::decode(bytes), names);
    if (!date)
        return std::nullopt;
    return tome::dayNumberFromDate(date->year(), date->month(), date->day());
}

void copyLoan(tome::Table& from, tome::Table& to, const Rules& rules)
{
    for (std::string_view name : {LoanRow::kLoanId, LoanRow::kDvdId, LoanRow::kFolderId, LoanRow::kLoanName,
                                  LoanRow::kLoanNotes})
        copyField(from, to, name);
    if (rules.format == OldFormat::V1_01) {
        copyField(from, to, LoanRow::kLoanDate);
    } else if (const auto day = parsedDay(from.fieldByName(LoanRow::kLoanDate).bytes(), rules.dateNames)) {
        to.fieldByName(LoanRow::kLoanDate).setValue(tome::Value::date(*day));
    }
    to.fieldByName(LoanRow::kLoanNameId).setInt(-1);
    to.fieldByName(LoanRow::kLoanDateDueSelect).setBool(false);
    to.fieldByName(LoanRow::kLoanDateReturnedSelect).setBool(false);
    // LOAN_DATE_DUE and LOAN_DATE_RETURNED keep the new record's date.
}

void copyPurchase(tome::Table& from, tome::Table& to, const Rules& rules)
{
    if (rules.format == OldFormat::V1_01) {
        copyAllExcept(from, to, {PurchaseRow::kFreightPrice});
    } else {
        using P = PurchaseRow;
        for (std::string_view name :
             {P::kPurchaseId, P::kDvdId, P::kFolderId, P::kStorePurchased, P::kStorePurchasedLocal, P::kPurchasePrice,
              P::kPurchaseCurrency, P::kPurchaseRate, P::kPurchaseNotes, P::kPurchaseType, P::kPurchaseTypeLocal,
              P::kOop})
            copyField(from, to, name);
        // Hand-written dates: the date and its flag when the text reads as one; otherwise the
        // flag is off and the date keeps the new record's value.
        const std::pair<const char*, const char*> dates[] = {{P::kOrderDate, P::kOrderDateSelect},
                                                             {P::kShipDate, P::kShipDateSelect},
                                                             {P::kReceiveDate, P::kReceiveDateSelect}};
        for (const auto& [date, select] : dates) {
            const auto day = parsedDay(from.fieldByName(date).bytes(), rules.dateNames);
            if (day)
                to.fieldByName(date).setValue(tome::Value::date(*day));
            to.fieldByName(select).setBool(day.has_value());
        }
    }
    to.fieldByName(PurchaseRow::kFreightPrice).setDouble(0);
}

void copyDvd(tome::Table& from, tome::Table& to, const Rules& rules)
{
    if (rules.format == OldFormat::V1_01) {
        copyAllExcept(from, to, {DvdRow::kUrl, DvdRow::kImdb});
    } else {
        copyAllExcept(from, to, {DvdRow::kUrl, DvdRow::kImdb, DvdRow::kGlyphId, DvdRow::kSysLastUpdate});
        to.fieldByName(DvdRow::kGlyphId).setInt(-1);
        // SYS_LAST_UPDATE keeps the new record's date, which is today's.
    }
    joinLinks(from, to);
    // IMDB keeps the new record's empty text.
}

void copyFolder(tome::Table& from, tome::Table& to, const Rules& rules)
{
    if (rules.format == OldFormat::V1_01) {
        copyAllExcept(from, to, {FolderRow::kCountPurchaseInfo, FolderRow::kUrl, FolderRow::kImdb});
    } else {
        copyAllExcept(from, to,
                      {FolderRow::kCountPurchaseInfo, FolderRow::kUrl, FolderRow::kImdb, FolderRow::kGlyphId,
                       FolderRow::kSysLastUpdate});
        to.fieldByName(FolderRow::kGlyphId).setInt(-1);
        // SYS_LAST_UPDATE keeps the new record's date, which is today's.
    }
    to.fieldByName(FolderRow::kCountPurchaseInfo).setBool(true);
    joinLinks(from, to);
}

void copyDisc(tome::Table& from, tome::Table& to, const Rules& rules)
{
    if (rules.format == OldFormat::V1_01) {
        copyAllExcept(from, to, {});
        return;
    }
    copyAllExcept(from, to, {DiscRow::kGlyphId, DiscRow::kViewed, DiscRow::kLastViewedSelect, DiscRow::kLastViewed});
    to.fieldByName(DiscRow::kGlyphId).setInt(-1);
    to.fieldByName(DiscRow::kViewed).setInt(0);
    to.fieldByName(DiscRow::kLastViewedSelect).setBool(false);
    // LAST_VIEWED keeps the new record's date.
}

struct Rebuild {
    const char* table;
    const char* temporary;
    const char* createFailed;
    const char* updateFailed;
    void (*copyRow)(tome::Table& from, tome::Table& to, const Rules& rules);
};

// The rebuilt tables in the order they are rebuilt.
constexpr Rebuild kRebuilds[] = {
    {LoanRow::kTable, "$_LOAN", "Could not create the temporary loan data.", "The loan data could not be updated.",
     copyLoan},
    {PurchaseRow::kTable, "$_PURCHASE", "Could not create the temporary purchase data.",
     "The purchase data could not be updated.", copyPurchase},
    {DvdRow::kTable, "$_DVD", "Could not create the temporary DVD data.", "The DVD data could not be updated.", copyDvd},
    {FolderRow::kTable, "$_FOLDER", "Could not create the temporary folder data.",
     "The folder data could not be updated.", copyFolder},
    {DiscRow::kTable, "$_DISC", "Could not create the temporary disc data.", "The disc data could not be updated.",
     copyDisc},
};

// Creates the empty temporary table with the current layout and indexes of `definition`.
bool createTemporary(tome::Database& db, const CollectionTableDef& definition, const std::string& name)
{
    try {
        if (!db.createTable(name, definition.fields))
            return false;
    } catch (const tome::Error&) {
        return false;
    }
    if (!definition.autoIncField.empty()) {
        try {
            db.deleteIndex(name, definition.autoIncField);
        } catch (const tome::Error&) {
            // Already gone: that is what we want.
        }
    }
    // Indexes are made while the table has never held a record.
    try {
        for (const CollectionIndexDef& index : definition.indexes)
            if (!db.createIndex(name, index.name, index.keyFields, index.options))
                return false;
    } catch (const tome::Error&) {
        return false;
    }
    return true;
}

std::optional<QString> rebuildTable(tome::Database& db, const Rebuild& rebuild, const Rules& rules,
                                    const CollectionUpgrade::KeepResponsive& keepResponsive)
{
    const CollectionTableDef* definition = CollectionSchema::table(rebuild.table);
    if (!definition || !createTemporary(db, *definition, rebuild.temporary))
        return QString::fromLatin1(rebuild.createFailed);

    tome::Table target;
    tome::Table source;
    try {
        target.setDatabaseName(db.databaseName());
        target.setTableName(rebuild.temporary);
        target.open();
        source.setDatabaseName(db.databaseName());
        source.setTableName(rebuild.table);
        source.open();
        for (source.first(); !source.eof(); source.next()) {
            target.append();
            rebuild.copyRow(source, target, rules);
            target.post();
            if (keepResponsive)
                keepResponsive();
        }
        source.close();
        target.close();
        if (!db.deleteTable(rebuild.table) || !db.renameTable(rebuild.temporary, rebuild.table))
            return QString::fromLatin1(rebuild.updateFailed);
    } catch (const std::exception&) {
        try {
            target.close();
            source.close();
        } catch (const std::exception&) {
        }
        return QString::fromLatin1(rebuild.updateFailed);
    }
    return std::nullopt;
}

// --- Date text reader ----------------------------------------------------------------------------

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A run of digits as a number; a run too long for any date part reads as a value no part accepts.
constexpr int kTooLarge = 1'000'000;

int addDigit(int value, QChar digit)
{
    const int next = value * 10 + (digit.unicode() - '0');
    return next >= kTooLarge ? kTooLarge : next;
}

// Two-digit years: below 40 in the 2000s, 40 to 99 in the 1900s.
int withCentury(int year)
{
    if (year >= 0 && year < 40)
        return year + 2000;
    if (year >= 40 && year <= 99)
        return year + 1900;
    return year;
}

// The order of day, month and year in a date format: each D, M or Y (in capitals) that differs from
// the letter before it, the first time it appears; quoted literals are skipped.
QString partOrder(const QString& format)
{
    QString order;
    QChar previous;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            previous = QChar();
            continue;
        }
        if (quoted)
            continue;
        const QChar upper = c.toUpper();
        if ((upper == QLatin1Char('D') || upper == QLatin1Char('M') || upper == QLatin1Char('Y')) && upper != previous
            && !order.contains(upper))
            order.append(upper);
        previous = upper;
    }
    return order;
}

// Reads the parts of a date text one after the other. Positions count from 1; position 0 and the
// positions past the end hold no character.
class DateReader {
public:
    DateReader(const QString& text, const CollectionUpgrade::DateNames& names)
        : m_text(text), m_length(static_cast<int>(text.size())), m_names(names),
          m_monthLetters(names.longMonthNames.join(QString()))
    {
    }

    // Skips to the next digit after the current position; takes an ordinal suffix after the number.
    int day()
    {
        ++m_pos;
        while (m_pos < m_length && !isDigit(at(m_pos)))
            ++m_pos;
        const int value = number();
        const QString suffix = QString(at(m_pos)).append(at(m_pos + 1)).toUpper();
        if (suffix == QLatin1String("TH") || suffix == QLatin1String("ST") || suffix == QLatin1String("ND")
            || suffix == QLatin1String("RD"))
            m_pos += 2;
        return value;
    }

    // A number, or a month name: the first month whose short or long name a run of month letters
    // begins with. A run that names no month (a word such as "of") only separates the parts.
    int month()
    {
        for (;;) {
            while (m_pos <= m_length && !isDigit(at(m_pos)) && !isMonthLetter(m_pos))
                ++m_pos;
            if (isDigit(at(m_pos)))
                return number();
            if (!isMonthLetter(m_pos))
                return -1;
            const int start = m_pos;
            while (m_pos <= m_length && isMonthLetter(m_pos))
                ++m_pos;
            const QString run = m_text.mid(start - 1, m_pos - start);
            for (int m = 0; m < 12; ++m) {
                if (startsWithName(run, m_names.shortMonthNames, m) || startsWithName(run, m_names.longMonthNames, m))
                    return m + 1;
            }
        }
    }

    int year()
    {
        while (m_pos <= m_length && !isDigit(at(m_pos)))
            ++m_pos;
        const int value = number();
        return value < 0 ? value : withCentury(value);
    }

private:
    QChar at(int pos) const { return pos >= 1 && pos <= m_length ? m_text[pos - 1] : QChar(); }

    bool isMonthLetter(int pos) const
    {
        const QChar c = at(pos);
        return !c.isNull() && m_monthLetters.contains(c);
    }

    static bool startsWithName(const QString& run, const QStringList& names, int month)
    {
        return month < names.size() && !names[month].isEmpty() && run.startsWith(names[month]);
    }

    // The run of digits at the current position, or -1 without one.
    int number()
    {
        if (!isDigit(at(m_pos)))
            return -1;
        int value = 0;
        while (m_pos <= m_length && isDigit(at(m_pos)))
            value = addDigit(value, at(m_pos++));
        return value;
    }

    const QString& m_text;
    const int m_length;
    const CollectionUpgrade::DateNames& m_names;
    const QString m_monthLetters;
    int m_pos = 0;
};

bool isControlOrBlank(QChar c) { return c.unicode() <= 0x20; }

} // namespace

CollectionUpgrade::DateNames CollectionUpgrade::DateNames::fromLocale(const QLocale& locale)
{
    DateNames names;
    names.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    for (int m = 1; m <= 12; ++m) {
        names.longMonthNames << locale.monthName(m, QLocale::LongFormat);
        names.shortMonthNames << locale.monthName(m, QLocale::ShortFormat);
    }
    return names;
}

std::optional<QDate> CollectionUpgrade::parseDateText(const QString& text, const DateNames& names)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isControlOrBlank(text[begin]))
        ++begin;
    while (end > begin && isControlOrBlank(text[end - 1]))
        --end;
    const QString s = text.mid(begin, end - begin);
    if (s.isEmpty())
        return std::nullopt;

    int day = -1;
    int month = -1;
    int year = -1;
    if (s.size() == 6 && std::all_of(s.begin(), s.end(), isDigit) && s.toInt() > 0) {
        // Six digits: day, month and year in pairs.
        day = s.mid(0, 2).toInt();
        month = s.mid(2, 2).toInt();
        year = withCentury(s.mid(4, 2).toInt());
    } else {
        DateReader reader(s, names);
        for (const QChar part : partOrder(names.shortDateFormat)) {
            if (part == QLatin1Char('D'))
                day = reader.day();
            else if (part == QLatin1Char('M'))
                month = reader.month();
            else
                year = reader.year();
        }
    }
    if (year < 1 || year > 9999 || !tome::isValidDate(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

std::optional<QString> CollectionUpgrade::upgradeCollectionFile(tome::Database& db, const QString& fileVersion,
                                                                const QString& targetVersion,
                                                                const KeepResponsive& keepResponsive,
                                                                const DateNames& dateNames)
{
    OldFormat format;
    if (fileVersion == QLatin1String("1.0") && targetVersion == QLatin1String("1.02"))
        format = OldFormat::V1_0;
    else if (fileVersion == QLatin1String("1.01") && targetVersion == QLatin1String("1.02"))
        format = OldFormat::V1_01;
    else
        return QString();

    const Rules rules{format, dateNames};
    for (const Rebuild& rebuild : kRebuilds) {
        if (std::optional<QString> error = rebuildTable(db, rebuild, rules, keepResponsive))
            return error;
    }
    return std::nullopt;
}

} // namespace shelfwise
