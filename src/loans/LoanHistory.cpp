/*
 * Keeps borrower names as numbered keys Item1, Item2 and so on in one INI section, newest first.
 * load() reads keys until the first empty value, and save() rewrites the list from Item1 and
 * deletes higher keys. encode() and decode() quote values so that leading or trailing blanks and
 * surrounding quotes survive the file.
 */
#include "loans/LoanHistory.h"

#include "program/IniFile.h"

#include <QFileInfo>

namespace shelfwise {

namespace {

QString itemKey(int n) { return QStringLiteral("Item") + QString::number(n); }

bool isBlank(QChar c) { return c.isSpace(); }

} // namespace

QString LoanHistory::encode(const QString& name)
{
    QString value = name;
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
    // A name with a leading or trailing blank, or one already in quotes, is wrapped in another
    // pair of quotes, which decode() strips again.
    if (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()) || quoted))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

QString LoanHistory::decode(const QString& value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

LoanHistory LoanHistory::load(const QString& path)
{
    LoanHistory history;
    if (!QFileInfo::exists(path))
        return history;
    const IniFile ini = IniFile::load(path);
    for (int n = 1;; ++n) {
        const QString value = ini.readString(section(), itemKey(n));
        // An empty value ends the list, so a gap in the numbering hides later names.
        if (value.isEmpty())
            break;
        history.m_names.append(decode(value));
    }
    return history;
}

bool LoanHistory::save(const QString& path) const
{
    IniFile ini = IniFile::load(path);
    int n = 1;
    for (const QString& name : m_names)
        ini.writeString(section(), itemKey(n++), encode(name));
    // Keys an older, longer list left behind would come back as names on the next read only when
    // they follow without a gap; remove them all the same.
    while (ini.hasKey(section(), itemKey(n)))
        ini.deleteKey(section(), itemKey(n++));
    return ini.save(path);
}

bool LoanHistory::remember(const QString& name)
{
    // Duplicates are matched without case, so "ann" is not added when "Ann" is stored.
    if (name.isEmpty() || m_names.contains(name, Qt::CaseInsensitive))
        return false;
    m_names.prepend(name);
    return true;
}

} // namespace shelfwise
