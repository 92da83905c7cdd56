/*
 * Builds the texts the pick-list prompts show and checks a typed quick entry, as pure string
 * functions with no widget or store state. missingValueText and directAddText both pass the value
 * through doubledAmpersands so that a caption shows a literal "&". quickEntryProblem hands the
 * separator and length rules to PickListStore::entryProblem, so the quick entry and the store
 * refuse the same texts.
 */
#include "collection/picklists/PickListPrompts.h"

#include "collection/picklists/PickListStore.h"

namespace shelfwise {

QString PickListPrompts::doubledAmpersands(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString PickListPrompts::missingValueText(const QString& displayName, const QString& value, PickListKind kind)
{
    // Ampersands are doubled before "<" is replaced, so the "&" of the inserted entity is not
    // doubled itself; for example "A&<B" becomes "A&&<B" and then "A&&&lt;B".
    const QString shown = doubledAmpersands(value).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    const QString where = kind == PickListKind::Combo ? QStringLiteral("</B>\" was not found in the list. ")
                                                      : QStringLiteral("</B>\" was not found in the global field list. ");
    return QStringLiteral("The <B>") + displayName + QStringLiteral("</B> type \"<B>") + shown + where +
           QStringLiteral("What would you like to do?");
}

QStringList PickListPrompts::missingValueChoices()
{
    return {QStringLiteral("Add it as a &global field (belongs to all items)"),
            QStringLiteral("&Add it as a local field (belongs to this item only)"),
            QStringLiteral("&Discard the entry")};
}

QString PickListPrompts::directAddText(const QString& displayName, const QString& value)
{
    return QStringLiteral("The ") + displayName + QStringLiteral(" type \"") + doubledAmpersands(value) +
           QStringLiteral("\" was not found in the list, would you like to add it?");
}

std::optional<QString> PickListPrompts::quickEntryProblem(const QString& listName, const QString& text,
                                                          const QStringList& controlEntries)
{
    // The checks run in this order and the first one that fails is returned, so a blank text
    // reports blank before anything else is checked.
    if (text.isEmpty())
        return QStringLiteral("New field entry cannot be blank!");
    if (text == createNewText() || text == noneText())
        return QStringLiteral("\"Create New...\" is not a valid field entry description!");
    if (const QString problem = PickListStore::entryProblem(text); !problem.isEmpty())
        return problem;
    // Duplicates are judged ignoring case, so "drama" is refused when the control holds "Drama",
    // although stored values are looked up exactly elsewhere.
    if (controlEntries.contains(text, Qt::CaseInsensitive))
        return QStringLiteral("The '") + listName + QStringLiteral("' list already contains an item called '") + text +
               QStringLiteral("'.");
    return std::nullopt;
}

} // namespace shelfwise
