/*
 * Wraps each insert, edit and delete so that a failure in the filler or the post cancels the
 * pending record and rethrows. Unless a droppable batch is open, each successful change is
 * recorded as a Step with its table, key, id and value snapshot. rollback() either drops the batch
 * or replays the steps in reverse through undo(); commit() clears the steps once the batch is
 * written.
 */
#include "editing/dvd/RowJournal.h"

#include "storage/Table.h"

namespace shelfwise {

namespace {

// Posts the record being written; a failed post leaves the cursor in browse mode again.
void postOrCancel(tome::Table& table)
{
    try {
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

} // namespace

std::vector<tome::Value> RowJournal::snapshot(tome::Table& table)
{
    std::vector<tome::Value> values;
    values.reserve(static_cast<std::size_t>(table.fieldCount()));
    for (int i = 0; i < table.fieldCount(); ++i)
        values.push_back(table.field(i).value());
    return values;
}

void RowJournal::restore(tome::Table& table, const std::vector<tome::Value>& values)
{
    // Copies only as many fields as both the table and the snapshot have; any extra table fields
    // keep their current values.
    for (int i = 0; i < table.fieldCount() && i < static_cast<int>(values.size()); ++i)
        table.field(i).setValue(values[static_cast<std::size_t>(i)]);
}

bool RowJournal::locate(tome::Table& table, const char* key, int id)
{
    return table.locate(key, tome::Value::integer(id));
}

int RowJournal::insert(tome::Table& table, const char* key, const Setter& set)
{
    table.append();
    try {
        set();
    } catch (...) {
        table.cancel();
        throw;
    }
    postOrCancel(table);
    // The key is read after posting, so an automatic key assigned at post is the one returned and
    // journalled.
    const int id = static_cast<int>(table.fieldByName(key).asInt());
    if (keepsUndo())
        m_steps.push_back({Kind::Inserted, &table, key, id, {}});
    return id;
}

bool RowJournal::edit(tome::Table& table, const char* key, int id, const Setter& set)
{
    if (!locate(table, key, id))
        return false;
    // The snapshot is taken before edit() changes the record; with a droppable batch no copy is
    // made.
    std::vector<tome::Value> before = keepsUndo() ? snapshot(table) : std::vector<tome::Value>{};
    table.edit();
    try {
        set();
    } catch (...) {
        table.cancel();
        throw;
    }
    postOrCancel(table);
    if (keepsUndo())
        m_steps.push_back({Kind::Edited, &table, key, id, std::move(before)});
    return true;
}

bool RowJournal::remove(tome::Table& table, const char* key, int id)
{
    if (!locate(table, key, id))
        return false;
    if (!keepsUndo()) {
        table.deleteRecord();
        return true;
    }
    std::vector<tome::Value> before = snapshot(table);
    table.deleteRecord();
    m_steps.push_back({Kind::Deleted, &table, key, id, std::move(before)});
    return true;
}

int RowJournal::removeAll(tome::Table& table, const char* key, const std::vector<int>& ids)
{
    if (keepsUndo()) {
        int removed = 0;
        for (const int id : ids)
            removed += remove(table, key, id) ? 1 : 0;
        return removed;
    }
    // The ids are widened to 64-bit for deleteRecords, and the count it returns is passed on.
    return table.deleteRecords(key, std::vector<std::int64_t>(ids.begin(), ids.end()));
}

void RowJournal::undo(const Step& step)
{
    tome::Table& table = *step.table;
    switch (step.kind) {
    case Kind::Inserted:
        if (locate(table, step.key, step.id))
            table.deleteRecord();
        break;
    case Kind::Edited:
        if (locate(table, step.key, step.id)) {
            table.edit();
            restore(table, step.values);
            postOrCancel(table);
        }
        break;
    case Kind::Deleted:
        // No locate here: the record is gone, so a new one is appended with the old values.
        table.append();
        restore(table, step.values);
        postOrCancel(table);
        break;
    }
}

void RowJournal::beginBatch(tome::Database& database)
{
    // A second call keeps the first batch and database.
    if (m_batch)
        return;
    m_batch = std::make_unique<tome::Database::Batch>(database);
    m_database = &database;
    m_buffered = m_batch->buffered();
}

void RowJournal::commit()
{
    // Nothing to commit without a batch, or once the batch is no longer open.
    if (!m_batch || !m_batch->open())
        return;
    try {
        m_batch->commit();
    } catch (...) {
        m_commitFailed = true;
        m_steps.clear();   // the engine put the file back: nothing of it is left to undo
        throw;
    }
    m_steps.clear();
}

bool RowJournal::rollback()
{
    // A buffered batch keeps no steps: an open batch is dropped, and after a failed commit the
    // result depends only on whether the database managed to undo the batch.
    if (m_batch && m_buffered) {
        m_steps.clear();
        if (m_batch->open())
            return m_batch->rollback();
        return !(m_commitFailed && m_database->batchUndoFailed());
    }
    bool complete = true;
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
        try {
            // A half-written record is cancelled before each undo, so undo() can append or edit.
            if (it->table->state() != tome::Table::State::Browse)
                it->table->cancel();
            undo(*it);
        } catch (...) {
            complete = false;   // the rest is still undone as far as it goes
        }
    }
    m_steps.clear();
    if (m_batch && m_batch->open()) {
        try {
            m_batch->commit();   // writes went straight to the file: ending the batch writes nothing
        } catch (...) {
            complete = false;
        }
    }
    return complete;
}

} // namespace shelfwise
