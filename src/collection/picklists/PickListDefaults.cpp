/*
 * Parses the shipped pick-list text line by line. It tracks the current section and, for each
 * list, the case-folded entries seen so far. The first error ends parsing.
 */
#include "collection/picklists/PickListDefaults.h"

#include "collection/picklists/PickListDefs.h"

#include <QHash>
#include <QSet>

namespace shelfwise {

PickListDefaults::Result PickListDefaults::parse(const QString& text)
{
    Result result;
    QString list;
    QHash<QString, QSet<QString>> seen;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // fail() clears the entries gathered so far, so a Result holds either entries or an error,
        // with a line number counted from 1.
        const auto fail = [&](const QString& why) {
            result.entries.clear();
            result.error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            return result;
        };
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A bracketed line switches the section. "[ Genre ]" is trimmed to "Genre" before the
        // exact, case-sensitive lookup.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            list = line.mid(1, line.size() - 2).trimmed();
            if (!PickListDefs::find(list))
                return fail(QStringLiteral("unknown list \"%1\"").arg(list));
            continue;
        }
        if (list.isEmpty())
            return fail(QStringLiteral("entry \"%1\" before the first [list]").arg(line));
        if (const QString problem = PickListStore::entryProblem(line); !problem.isEmpty())
            return fail(problem + QStringLiteral(" (\"%1\")").arg(line));
        QSet<QString>& known = seen[list];
        // Compared case-folded, so "action" after "Action" in the same list fails, while one entry
        // may appear in several lists.
        if (known.contains(line.toCaseFolded()))
            return fail(QStringLiteral("\"%1\" is already in [%2]").arg(line, list));
        known.insert(line.toCaseFolded());
        result.entries.emplace_back(list, line);
    }
    return result;
}

} // namespace shelfwise
