// PickListPrompts: the texts the pick-list controls show the user, and the check of a typed
// quick entry. UI-free, so tests compare the exact texts.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shelfwise {

enum class PickListKind { Combo, CheckList };

// The user's choice when a stored value is not in its list.
enum class MissingValueAnswer { Global, Local, Discard };

// Asks the missing-value question with the given markup text.
using MissingValuePrompt = std::function<MissingValueAnswer(const QString& markup)>;

class PickListPrompts {
public:
    static QString noneText() { return QStringLiteral("<none>"); }
    static QString createNewText() { return QStringLiteral("Create New..."); }

    // The markup of the "Missing type..." prompt: "The <B>Genre</B> type "<B>value</B>" was not found
    // in the list. What would you like to do?" ("in the global field list" for a check-list). In the
    // value every "&" is doubled and "<" written as an entity, so a value always shows as typed.
    static QString missingValueText(const QString& displayName, const QString& value, PickListKind kind);
    // The choices of that prompt, in their order: global (preselected), local, discard.
    static QStringList missingValueChoices();

    // The question when a box set takes a value from a folder or DVD that its list lacks.
    static QString directAddText(const QString& displayName, const QString& value);

    // Why the quick-entry text cannot be added to a control holding `controlEntries`, or nothing
    // when it can: blank, a pseudo entry, "|" or a line break, too long, or already in the list
    // (ignoring case).
    static std::optional<QString> quickEntryProblem(const QString& listName, const QString& text,
                                                    const QStringList& controlEntries);

    // "&" doubled: the form a value takes inside a caption or markup.
    static QString doubledAmpersands(QString text);
};

} // namespace shelfwise
