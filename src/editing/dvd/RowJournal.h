// RowJournal: the undo record of one multi-row write, so that a write that fails half way can put
// every table back as it was.
//
// The engine commits each posted record on its own; a DVD is many records in five tables. Every
// insert, edit and delete of the write goes through the journal, which remembers how to undo it:
// an inserted record is deleted again, an edited record gets its old values back, a deleted record
// is inserted again with every value it had, its automatic key included (the engine keeps a given
// key), so rows that refer to it stay valid. rollback() undoes in reverse order.
//
// The cursors must show their whole tables while the journal works (the writer lifts their filters).
//
// With beginBatch() the journal's writes are one database batch instead: the engine holds them in
// memory until commit() writes them out at once, and rollback() drops the batch, so the file is
// exactly as it was (and no undo steps need to be kept). Only when the database cannot hold a
// batch's writes (write verification on) does rollback() fall back to undoing step by step.
#pragma once

#include "storage/Database.h"
#include "storage/Value.h"

#include <functional>
#include <memory>
#include <vector>

namespace tome {
class Table;
}

namespace shelfwise {

class RowJournal {
public:
    using Setter = std::function<void()>;

    // Appends a record, lets `set` fill it, posts it and returns its key (the integer field `key`).
    int insert(tome::Table& table, const char* key, const Setter& set);
    // Edits the record whose `key` is `id` with `set`; false when there is none.
    bool edit(tome::Table& table, const char* key, int id, const Setter& set);
    // Deletes the record whose `key` is `id`; false when there is none.
    bool remove(tome::Table& table, const char* key, int id);
    // Deletes the records whose `key` is one of `ids`; how many there were. In a batch that can be
    // dropped they go in one call that does not move the cursor (Table::deleteRecords); else one
    // by one as remove() does, which needs a cursor showing them.
    int removeAll(tome::Table& table, const char* key, const std::vector<int>& ids);
    // Whether an undo goes step by step (no batch, or one that cannot be dropped).
    bool undoesBySteps() const { return keepsUndo(); }

    // Makes the journal's writes one batch of `database` (see above); call before the first write.
    void beginBatch(tome::Database& database);
    // Ends the batch: raises the write error when the write-out failed, the file then being put back
    // (rollback() afterwards only reports whether that worked). Without a batch: nothing.
    void commit();

    // Undoes every step, the last first (or drops the batch); false when some step could not be
    // undone.
    bool rollback();
    bool isEmpty() const { return m_steps.empty(); }

private:
    enum class Kind { Inserted, Edited, Deleted };
    struct Step {
        Kind kind;
        tome::Table* table;
        const char* key;
        int id;
        std::vector<tome::Value> values;   // the record before the step (edit, delete)
    };
    static std::vector<tome::Value> snapshot(tome::Table& table);
    static void restore(tome::Table& table, const std::vector<tome::Value>& values);
    static bool locate(tome::Table& table, const char* key, int id);
    static void undo(const Step& step);

    bool keepsUndo() const { return !m_batch || !m_buffered; }

    std::vector<Step> m_steps;
    tome::Database* m_database = nullptr;
    std::unique_ptr<tome::Database::Batch> m_batch;
    bool m_buffered = false;
    bool m_commitFailed = false;
};

} // namespace shelfwise
