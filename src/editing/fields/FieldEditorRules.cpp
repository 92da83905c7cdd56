/*
 * Carries out the field editor's commands against the pick-list store and, when a collection is
 * open, against the collection's rows. Each command first looks the entry up by id in the named
 * list and asks its questions through UiServices. It runs any collection rewrite through
 * FieldRewriter under a busy guard, and only then writes the store, so a rewrite that stops leaves
 * the store untouched. The owner sets the changed and progress callbacks before any command runs.
 */
#include "editing/fields/FieldEditorRules.h"

#include "collection/CollectionData.h"
#include "program/UiServices.h"

#include <algorithm>

namespace shelfwise {

FieldEditorRules::FieldEditorRules(PickListStore& store, UiServices& ui, CollectionData* data)
    : m_store(store), m_ui(ui), m_data(data)
{
}

// Open means a collection object was given and its database is connected; a null m_data reads as
// closed.
bool FieldEditorRules::collectionOpen() const { return m_data != nullptr && m_data->database().connected(); }

std::vector<PickListStore::Entry> FieldEditorRules::entries(const QString& list)
{
    std::vector<PickListStore::Entry> out = m_store.entries(list);
    // A stable sort ignoring case: "apple", "Banana" and "cherry" come out in that order, and two
    // texts equal ignoring case keep the store's order.
    std::stable_sort(out.begin(), out.end(), [](const PickListStore::Entry& a, const PickListStore::Entry& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    return out;
}

std::optional<PickListStore::Entry> FieldEditorRules::entry(const QString& list, int id)
{
    for (const PickListStore::Entry& e : m_store.entries(list))
        if (e.id == id)
            return e;
    return std::nullopt;
}

std::optional<PickListStore::Entry> FieldEditorRules::sameText(const QString& list, const QString& text, int exceptId)
{
    for (const PickListStore::Entry& e : m_store.entries(list))
        if (e.id != exceptId && e.text.compare(text, Qt::CaseInsensitive) == 0)
            return e;
    return std::nullopt;
}

std::optional<int> FieldEditorRules::add(const QString& list, const QString& text)
{
    // Passes 0 as the id to skip, so the new text is checked against the list's entries ignoring
    // case; "Drama" is refused when "drama" exists.
    if (sameText(list, text, 0)) {
        m_ui.message(MessageKind::Information, duplicateText(list, text));
        return std::nullopt;
    }
    return m_store.append(list, text);
}

bool FieldEditorRules::rewrite(const FieldRewrite& rewrite)
{
    FieldRewriter rewriter(*m_data);
    rewriter.setProgress(m_progress);
    FieldRewriter::Outcome outcome;
    {
        const BusyGuard busy(m_ui);
        outcome = rewriter.run(rewrite);
    }
    // Marks the collection changed when rows were written, and also when the walk stopped, since a
    // stopped walk may have posted some rows before it failed.
    if ((outcome.rowsChanged > 0 || !outcome.completed) && m_changed)
        m_changed();
    if (!outcome.completed)
        m_ui.message(MessageKind::Error, outcome.error);
    return outcome.completed;
}

FieldEditorRules::Edit FieldEditorRules::edit(const QString& list, int id, const QString& text)
{
    const std::optional<PickListStore::Entry> old = entry(list, id);
    if (!old)
        return {EditResult::Cancelled, id};
    // Another entry with the same text ignoring case turns the rename into a merge. The entry
    // itself is excluded, so changing only the case, as from "drama" to "Drama", is a plain
    // rename.
    const std::optional<PickListStore::Entry> other = sameText(list, text, id);
    if (other
        && m_ui.message(MessageKind::Confirmation, mergeText(list, old->text, other->text), MessageButtons::YesNo)
               != MessageResult::Yes)
        return {EditResult::Refused, id};
    // When merging, the collection's values are rewritten to the other entry's exact text, not to
    // what was typed.
    const QString target = other ? other->text : text;
    if (collectionOpen()) {
        const MessageResult answer =
            m_ui.message(MessageKind::Confirmation, renameQuestion(list, old->text), MessageButtons::YesNoCancel);
        if (answer == MessageResult::Cancel)
            return {EditResult::Cancelled, id};
        // Answering No skips the rewrite but still renames or merges in the store; a stopped
        // rewrite returns Cancelled before the store is touched.
        if (answer == MessageResult::Yes && !rewrite({FieldRewriteKind::Rename, list, old->text, target}))
            return {EditResult::Cancelled, id};
    }
    // The merged entry leaves the store, and the other entry's id is returned so the window
    // selects it.
    if (other) {
        m_store.remove(id);
        return {EditResult::Merged, other->id};
    }
    if (!m_store.rename(id, text))
        return {EditResult::Refused, id};
    return {EditResult::Changed, id};
}

bool FieldEditorRules::remove(const QString& list, int id)
{
    const std::optional<PickListStore::Entry> old = entry(list, id);
    if (!old)
        return false;
    if (m_ui.message(MessageKind::Confirmation, deleteQuestion(), MessageButtons::YesNo) != MessageResult::Yes)
        return false;
    if (collectionOpen()) {
        const MessageResult answer =
            m_ui.message(MessageKind::Confirmation, updateQuestion(list, old->text), MessageButtons::YesNoCancel);
        if (answer == MessageResult::Cancel)
            return false;
        // Remove matches the entry's text exactly in the collection's values, unlike Rename, which
        // ignores case.
        if (answer == MessageResult::Yes && !rewrite({FieldRewriteKind::Remove, list, old->text, QString()}))
            return false;
    }
    return m_store.remove(id);
}

bool FieldEditorRules::canConvert(bool treeHasItems)
{
    if (treeHasItems && collectionOpen())
        return true;
    m_ui.message(MessageKind::Information, nothingToConvertText());
    return false;
}

bool FieldEditorRules::convert(const QString& list, int fromId, int toId)
{
    const std::optional<PickListStore::Entry> from = entry(list, fromId);
    const std::optional<PickListStore::Entry> to = entry(list, toId);
    // Gives false without asking when either entry has left the list or no collection is open.
    if (!from || !to || !collectionOpen())
        return false;
    if (fromId == toId)
        return true;
    if (!rewrite({FieldRewriteKind::Convert, list, from->text, to->text}))
        return false;
    // The delete question comes only after a completed rewrite; answering No keeps the converted
    // entry in the list.
    if (m_ui.message(MessageKind::Confirmation, deleteConvertedQuestion(from->text), MessageButtons::YesNo)
        == MessageResult::Yes)
        m_store.remove(fromId);
    return true;
}

QString FieldEditorRules::duplicateText(const QString& list, const QString& text)
{
    return QStringLiteral("The '") + list + QStringLiteral("' list already contains an item called '") + text
           + QStringLiteral("'.");
}

QString FieldEditorRules::mergeText(const QString& list, const QString& text, const QString& other)
{
    return QStringLiteral("The '") + list + QStringLiteral("' list already contains an item called '") + other
           + QStringLiteral("'.\r\n\r\nDo you want to merge '") + text + QStringLiteral("' into it?");
}

QString FieldEditorRules::renameQuestion(const QString& list, const QString& old)
{
    return QStringLiteral("Do you want to automatically convert any DVDs or box sets that have '") + old
           + QStringLiteral("' selected as a '") + list + QStringLiteral("' type?");
}

QString FieldEditorRules::deleteQuestion() { return QStringLiteral("Are you sure you want to delete this entry?"); }

QString FieldEditorRules::updateQuestion(const QString& list, const QString& entry)
{
    return QStringLiteral("Do you want to automatically update any DVDs or box sets that have '") + entry
           + QStringLiteral("' selected as a '") + list + QStringLiteral("' type?");
}

QString FieldEditorRules::nothingToConvertText() { return QStringLiteral("There is nothing to convert in this file."); }

QString FieldEditorRules::deleteConvertedQuestion(const QString& entry)
{
    return QStringLiteral("Do you want to delete '") + entry + QStringLiteral("' from the list?");
}

} // namespace shelfwise
