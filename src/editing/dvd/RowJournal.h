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
#pragma once

#include "storage/Value.h"

#include <functional>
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

    // Undoes every step, the last first; false when some step could not be undone.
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

    std::vector<Step> m_steps;
};

} // namespace shelfwise
