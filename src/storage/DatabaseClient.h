// DatabaseClient: what a database object tells the cursors registered with it.
//
// A table cursor registers itself with its database while it is open. The database calls these
// hooks around connecting, disconnecting and compaction; compaction renumbers every record, so a
// cursor remembers its current record by primary key in databaseCompacting() and goes back to it in
// databaseCompacted().
#pragma once

namespace tome {

class Database;

class DatabaseClient {
public:
    virtual ~DatabaseClient() = default;

    // The database has just connected.
    virtual void databaseConnected(Database&) {}
    // The database is about to disconnect; the cursor must close (it is also closed afterwards
    // through closeForDisconnect()).
    virtual void databaseDisconnecting(Database&) {}
    // Close the cursor: its database is disconnecting.
    virtual void closeForDisconnect(Database&) = 0;
    // Compaction is about to replace the file: remember the current record.
    virtual void databaseCompacting(Database&) {}
    // Compaction has replaced the file and reloaded every open table: rebuild the view and go back to
    // the remembered record. `succeeded` is false when the old file was kept.
    virtual void databaseCompacted(Database&, bool /*succeeded*/) {}
    // A batch was undone (rolled back, or its write-out failed): the tables hold what the file held
    // when it began. Drop any record being edited and rebuild the view.
    virtual void databaseRestored(Database&) {}
};

} // namespace tome
