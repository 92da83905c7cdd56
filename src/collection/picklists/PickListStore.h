// PickListStore: the global pick lists, one small TomeDB database in the per-user data folder
// (`Datalist/dataitem.lst`) holding the table `datalist`: `id` (ftAutoInc, primary index `id`),
// `list_name` (ftString 40) and `list_entry` (ftString 100). Every collection shares it.
//
// The program ships a default store (`share/shelfwise/Datalist/dataitem.lst`, generated from
// resources/datalist at build time). open() copies it into the data folder when the user's file is
// missing. A user's file that the engine cannot open or read is moved aside (".damaged") and
// replaced by the default; the user is told once per run. When the default is missing too, an empty
// store is created, so the program always starts and the lists simply start empty.
//
// Sound forms chosen here:
//   - A list is read through a filter built by tome::FilterBuilder: the name is a quoted constant,
//     so a quote or "*" in a list name stays data and cannot change what the filter selects. The
//     filter ignores case, as the store's cursor always has.
//   - Several lists at once (a dialog filling all its controls) are read in one pass over the table,
//     each row's list name compared with the names asked for through the same collation the filter
//     uses, so the answer is what reading each list alone gives; a filtered read per list would visit
//     the table once per list.
//   - Only failures to open or read count as damage. A failed write (full disk, read-only folder)
//     is reported and leaves the user's entries alone; so does a file another process keeps locked.
//   - An entry is refused when it holds "|", CR or LF (it could never be found again in a "|"-joined
//     field) or when its stored bytes exceed the field (entries longer than 100 bytes would be cut
//     and no longer match the value saved with an item); see entryProblem().
//
// Texts go through TextCodec in both directions. Every message goes through UiServices.
#pragma once

#include "storage/Collation.h"
#include "storage/Database.h"
#include "storage/Table.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shelfwise {

class AppPaths;
class UiServices;

class PickListStore {
public:
    static constexpr int kListNameSize = 40;
    static constexpr int kEntrySize = 100;

    struct Entry {
        int id = 0;
        QString text;
    };
    // A list name and an entry, as the default lists and create() take them.
    using NamedEntry = std::pair<QString, QString>;

    // The store at `file`; `installedDefault` is the shipped default store.
    PickListStore(QString file, QString installedDefault, UiServices& ui);
    // The user's store of `paths`, with the default from the program's share folder.
    PickListStore(const AppPaths& paths, UiServices& ui);
    ~PickListStore();
    PickListStore(const PickListStore&) = delete;
    PickListStore& operator=(const PickListStore&) = delete;

    // The shipped default below a share folder: `<shareDir>/Datalist/dataitem.lst`.
    static QString installedDefault(const QString& shareDir);

    // Opens the store (see above). Never throws; false when even an empty store could not be made.
    bool open();
    bool isOpen() const { return m_table.isOpen(); }
    QString fileName() const { return m_file; }

    // The entries of one list in table order; empty when the store cannot be read.
    std::vector<Entry> entries(const QString& listName);
    QStringList texts(const QString& listName);
    // The entries of each of `listNames` (same order), each list in table order, read in one pass;
    // all empty when the store cannot be read.
    std::vector<std::vector<Entry>> entriesOfLists(const QStringList& listNames);
    std::vector<QStringList> textsOfLists(const QStringList& listNames);

    // Appends an entry; its id, or nothing when it was refused or could not be written (told).
    std::optional<int> append(const QString& listName, const QString& text);
    // For the field editor: changes or deletes the entry with that id; false when it is gone or the
    // change failed (told).
    bool rename(int id, const QString& text);
    bool remove(int id);

    // Why `text` cannot be an entry ("|", CR, LF, longer than the field), or an empty text.
    static QString entryProblem(const QString& text);

    // Writes a new store at `path` holding `entries` in order, through a temporary file renamed into
    // place. Raises tome::Error or std::runtime_error on failure (nothing is left at `path` then
    // unless it was there before).
    static void create(const QString& path, const std::vector<NamedEntry>& entries);

    static QString restoredText();
    static QString defaultMissingText();

private:
    void connect();
    void verify();
    void disconnectQuietly();
    bool installDefault();
    bool restore();
    void tell(const QString& text);
    void report(const QString& what, const std::exception& e);
    bool locate(int id);
    template <typename Read>
    auto readGuarded(const Read& read) -> decltype(read());
    template <typename Row>
    void passOverLists(const std::vector<std::string>& sought, const Row& row);

    QString m_file;
    QString m_default;
    UiServices& m_ui;
    tome::Database m_db;
    tome::Table m_table;
    std::shared_ptr<const tome::Collation> m_collation;
    bool m_told = false;
};

} // namespace shelfwise
