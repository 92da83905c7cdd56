// FieldEditorRules: what the field editor's commands do, without a window -- the entries of a list
// sorted for the grid, and add, edit (rename or merge), delete and convert with every question they
// ask, writing the pick-list store and rewriting the open collection's values (FieldRewriter).
//
// Sound forms chosen here:
//   - Renaming an entry onto another entry of the list (the same text ignoring case, another id)
//     offers to merge the two instead of refusing: the collection's values of the renamed entry
//     become the other entry's (a row holding both keeps one) and the renamed entry leaves the list.
//     Adding a text the list holds is refused, as two equal entries could never be told apart.
//   - Deleting an entry asks about updating the collection whenever one is open, a new collection
//     that was never saved included: its rows hold values like any other.
//   - Converting an entry to itself changes nothing and does not offer to delete it.
//   - A rewrite that stops part-way is reported and leaves the pick list as it was, so the command
//     can be given again; the collection is marked changed, as rows may have been written.
#pragma once

#include "collection/picklists/PickListStore.h"
#include "editing/fields/FieldRewriter.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace shelfwise {

class CollectionData;
class UiServices;

class FieldEditorRules {
public:
    // `data` may be null: no collection open.
    FieldEditorRules(PickListStore& store, UiServices& ui, CollectionData* data);

    // Called after the collection's rows were changed (enable Save, mark modified).
    void setCollectionChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    // Passed to every rewrite (the window shows it and keeps painting).
    void setProgress(FieldRewriter::Progress progress) { m_progress = std::move(progress); }

    bool collectionOpen() const;

    // The entries of a list, sorted ignoring case.
    std::vector<PickListStore::Entry> entries(const QString& list);

    // Adds an entry; its id, or nothing when refused (told) or not written.
    std::optional<int> add(const QString& list, const QString& text);

    enum class EditResult {
        Changed,   // renamed (selectId is the entry)
        Merged,    // merged into another entry (selectId is that entry)
        Refused,   // keep the dialog open, focus the text
        Cancelled  // keep the dialog open, nothing changed
    };
    struct Edit {
        EditResult result = EditResult::Refused;
        int selectId = 0;
    };
    Edit edit(const QString& list, int id, const QString& text);

    // Asks and deletes; true when the entry was deleted.
    bool remove(const QString& list, int id);

    // Convert needs items in the tree; false (told) when there are none.
    bool canConvert(bool treeHasItems);
    // Converts the collection's values of entry `fromId` to entry `toId`, then asks whether to delete
    // the converted entry. False when the rewrite stopped (told).
    bool convert(const QString& list, int fromId, int toId);

    static QString duplicateText(const QString& list, const QString& text);
    static QString mergeText(const QString& list, const QString& text, const QString& other);
    static QString renameQuestion(const QString& list, const QString& old);
    static QString deleteQuestion();
    static QString updateQuestion(const QString& list, const QString& entry);
    static QString nothingToConvertText();
    static QString deleteConvertedQuestion(const QString& entry);

private:
    std::optional<PickListStore::Entry> entry(const QString& list, int id);
    // An entry of `list` equal to `text` ignoring case, other than `exceptId`.
    std::optional<PickListStore::Entry> sameText(const QString& list, const QString& text, int exceptId);
    // Rewrites the collection; false (told) when it stopped.
    bool rewrite(const FieldRewrite& rewrite);

    PickListStore& m_store;
    UiServices& m_ui;
    CollectionData* m_data;
    std::function<void()> m_changed;
    FieldRewriter::Progress m_progress;
};

} // namespace shelfwise
