// PickListModel: the entries of one pick-list control (a combo for one value, a check-list for
// several) with their marks, the current entry of a combo and the ticks of a check-list, and the
// rules that load a field's stored X / X_LOCAL values into the control and save them back.
//
// The widgets (widgets/PickListCombo, widgets/PickListCheckList) only show this model; the dialogs
// read X and X_LOCAL through the row readers and hand the values in as std::optional (nullopt =
// null). Marks:
//   Global    an entry of the global list                         saved to X
//   Local     belongs to this item only                           saved to X_LOCAL
//   NewGlobal added here as a global entry, stored on accept      saved to X
//   Fixed     the pseudo entries "<none>" and "Create New..."     saved nowhere
// A combo holds "<none>" first, the entries, and "Create New..." last (not for "Layers"); a
// check-list holds the entries only. Stored values are looked up exactly, letter case included.
//
// Sound forms chosen here:
//   - An empty single value counts as no value (it selects "<none>" and never prompts), as an empty
//     multi-value text holds no value.
//   - Choosing "global" for a value that can never be a global entry (a line break, longer than the
//     store's field) adds it as a local entry instead, so it stays with the item.
//   - A list without a local companion field (Region, Layers, Format) saves its local entries with
//     the others in X, so nothing the user kept is dropped.
//   - A combo that selects a fixed entry, or nothing, saves null to both fields.
#pragma once

#include "collection/picklists/PickListPrompts.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shelfwise {

class PickListStore;

enum class PickMark { Global = 0, Local = 1, NewGlobal = 2, Fixed = 3 };

struct PickEntry {
    QString text;
    PickMark mark = PickMark::Global;
    bool checked = false;
};

class PickListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The entry's PickMark as an int.
    static constexpr int MarkRole = Qt::UserRole + 1;

    // What save() writes: X and X_LOCAL.
    struct Stored {
        std::optional<QString> value;
        std::optional<QString> local;
        bool operator==(const Stored&) const = default;
    };

    PickListModel(QString listName, PickListKind kind, QObject* parent = nullptr);

    QString listName() const { return m_listName; }
    PickListKind kind() const { return m_kind; }
    // A combo of any list but "Layers".
    bool offersCreateNew() const;
    bool hasLocalField() const;

    // Replaces the entries: the fixed entries around `globalEntries` for a combo (selecting
    // "<none>"), the entries alone and unticked for a check-list.
    void fill(const QStringList& globalEntries);
    // The order fillAll() puts each list's entries in: as the store holds them, or sorted
    // alphabetically ignoring case (as the DVD dialog shows them).
    enum class EntryOrder { Stored, IgnoringCase };
    // Fills each of `models` with its list from `store`, all lists read in one pass (a dialog
    // opening with all its controls).
    static void fillAll(PickListStore& store, const QList<PickListModel*>& models,
                        EntryOrder order = EntryOrder::Stored);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<PickEntry>& entries() const { return m_entries; }
    QStringList texts() const;
    // The first row holding exactly `text`, or -1.
    int findExact(const QString& text) const;

    // --- Combo ---
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool isCreateNewRow(int row) const;

    // --- Check-list ---
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);

    // Adds `text` with mark Local or NewGlobal and selects it (combo, between the fixed entries) or
    // ticks it (check-list). Returns its row.
    int addEntry(const QString& text, PickMark mark);

    // Loads a stored single value into the (filled) combo; asks `prompt` for a value not in the list.
    void loadSingle(const std::optional<QString>& value, const std::optional<QString>& local,
                    const QString& displayName, const MissingValuePrompt& prompt);
    // Loads a stored multi-value into the (filled) check-list: ticks each value of X, asking `prompt`
    // for those not in the list, then adds and ticks each value of X_LOCAL as a local entry.
    void loadMulti(const std::optional<QString>& value, const std::optional<QString>& local,
                   const QString& displayName, const MissingValuePrompt& prompt);

    // Loads X when a box set is made from a folder or DVD: a combo looks up only the first value,
    // a check-list each value. A value not in the list is offered through `confirm` (given the
    // question text); on yes `appendToStore` adds it to the global list at once and it is selected or
    // ticked as a global entry; on no the combo shows "<none>" and a check-list skips it.
    void loadDirect(const std::optional<QString>& value, const QString& displayName,
                    const std::function<bool(const QString& question)>& confirm,
                    const std::function<bool(const QString& text)>& appendToStore);

    Stored save() const;

    // Replaces the entries with `entries` (marks and ticks as given) and the current row with
    // `current`: a list prepared elsewhere (the online lookup's review) taken over whole.
    void assign(const QList<PickEntry>& entries, int current);

    // The entries added as new global entries, in order.
    QStringList newGlobalEntries() const;
    // When the dialog is accepted: appends each new global entry to the store (unless the list holds
    // it by then, ignoring case); the appended ones become Global.
    void commitNewEntries(PickListStore& store);

signals:
    void currentRowChanged(int row);

private:
    void askAndAdd(const QString& value, const QString& displayName, PickListKind sentence,
                   const MissingValuePrompt& prompt, bool select);

    QString m_listName;
    PickListKind m_kind;
    QList<PickEntry> m_entries;
    int m_current = -1;
};

} // namespace shelfwise
