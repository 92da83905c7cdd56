/*
 * The search history list is read from and written to INI keys "Item1", "Item2", and so on. It
 * also answers completion lookups. remember puts new texts at the top, so completion prefers the
 * newest remembered text.
 */
#include "search/SearchHistory.h"

#include "program/IniFile.h"

#include <QFileInfo>

namespace shelfwise {

namespace {

QString itemKey(int n) { return QStringLiteral("Item") + QString::number(n); }

} // namespace

SearchHistory SearchHistory::load(const QString& path)
{
    SearchHistory history;
    if (!QFileInfo::exists(path))
        return history;
    const IniFile ini = IniFile::load(path);
    // The numbering is open-ended, and the first empty value ends the list.
    for (int n = 1;; ++n) {
        const QString value = ini.readString(section(), itemKey(n));
        if (value.isEmpty())
            break;
        history.m_entries.append(value);
    }
    return history;
}

bool SearchHistory::save(const QString& path) const
{
    IniFile ini = IniFile::load(path);
    // With 15 entries, first is 3, so Item1 to Item12 get entries 3 to 14; with 5 entries, first
    // is 0 and Item6 to Item12 are written empty.
    const qsizetype first = std::max<qsizetype>(0, m_entries.size() - kStored);
    for (int n = 1; n <= kStored; ++n) {
        const qsizetype i = first + n - 1;
        ini.writeString(section(), itemKey(n), i < m_entries.size() ? m_entries.at(i) : QString());
    }
    return ini.save(path);
}

bool SearchHistory::remember(const QString& text)
{
    // The duplicate check ignores case, so "Alien" is refused once "ALIEN" is listed.
    if (text.isEmpty() || m_entries.contains(text, Qt::CaseInsensitive))
        return false;
    m_entries.prepend(text);
    return true;
}

QString SearchHistory::completion(const QString& typed) const
{
    if (typed.isEmpty())
        return {};
    for (const QString& entry : m_entries)
        if (entry.startsWith(typed, Qt::CaseInsensitive))
            return entry;
    return {};
}

} // namespace shelfwise
