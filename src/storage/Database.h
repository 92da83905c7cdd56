// Database: one database file as the program sees it -- connecting, access, the table and index
// definitions, the comment text and user data, and compaction.
//
// A database object belongs to a session by name (empty = "Default") and is found by cursors under
// its DatabaseName. On the disk medium the file is FileName, or DatabaseName when FileName is empty.
// Every operation but createDatabase() connects first when needed and then checks access: an
// encrypted database needs an accepted password, tried in this order: the session's password list,
// the password given through setPassword(), then the login handler (the database's, else the
// session's). Cancelling the login raises LoginCancelled; no accepted password, "Access denied".
//
// The definition operations check their arguments in a fixed order and raise the first failure
// (see Database.cpp); a failure leaves the file as it was.
//
// Compaction builds a new file beside the database in the same folder, syncs it and renames it over
// the database file; until the rename the database is untouched, so any failure leaves it exactly as
// it was. Records are renumbered in the order of each table's default cursor (first primary index,
// else append order); deleted records, abandoned blob areas and deleted tables and indexes are
// dropped; each table gets its automatic primary index named like its ftAutoInc field back and loses
// the other indexes whose first key is that field.
//
// Invariants:
//   1. While connected, fileIO() is the open file and tableNames()/tableStorage() follow its
//      directory; while disconnected there is no file, no table storage and no password.
//   2. DatabaseName, FileName, MediumType, Exclusive, ReadOnly and SessionName change only while
//      disconnected.
//   3. The accepted password (the one that opened access) is the key for the comment text.
#pragma once

#include "storage/DatabaseFieldDef.h"
#include "storage/DatabaseLogin.h"
#include "storage/Medium.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tome {

class DBFileIO;
class DatabaseClient;
class DatabaseMedium;
class Session;
class TableStorage;
struct LockSettings;

class Database {
public:
    using Event = std::function<void(Database&)>;
    using ProgressEvent = std::function<void(Database&, int percent)>;

    explicit Database(std::string databaseName = {}, const void* owner = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // --- Properties (all but keepConnection need a disconnected database) ------------------------
    const std::string& databaseName() const { return m_databaseName; }
    void setDatabaseName(const std::string& name);
    const std::string& fileName() const { return m_fileName; }
    void setFileName(const std::string& name);
    // FileName, or DatabaseName when FileName is empty.
    const std::string& effectiveFileName() const { return m_fileName.empty() ? m_databaseName : m_fileName; }
    MediumType mediumType() const { return m_mediumType; }
    void setMediumType(MediumType type);
    bool exclusive() const { return m_exclusive; }
    void setExclusive(bool exclusive);
    // Opens a disk file read-only: nothing is ever written to it (for tools that only look).
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool keepConnection() const { return m_keepConnection; }
    void setKeepConnection(bool keep) { m_keepConnection = keep; }
    const std::string& sessionName() const { return m_sessionName; }
    void setSessionName(const std::string& name);
    const void* owner() const { return m_owner; }
    bool temporary() const { return m_temporary; }
    bool flushWrites() const { return m_flush; }
    void setFlushWrites(bool on) { m_flush = on; }
    // The session this database belongs to, or null when its SessionName names none.
    Session* session() const;

    Event beforeConnect, afterConnect, beforeDisconnect, afterDisconnect;
    ProgressEvent onCompressProgress, onUncompressProgress, onEncryptProgress, onDecryptProgress;
    ProgressEvent onOperationProgress;

    void setLoginHandler(LoginHandler handler) { m_login = std::move(handler); }

    // --- Connection -------------------------------------------------------------------------------
    bool connected() const { return m_file != nullptr; }
    void setConnected(bool connected);
    void connect() { setConnected(true); }
    void disconnect() { setConnected(false); }

    // Stores the password and, when connected, tries it at once.
    void setPassword(const std::string& password);
    // Connects when needed and makes sure access was granted: "Access denied", LoginCancelled.
    void checkAccess();
    bool accessGranted() const { return m_access; }

    // "Cannot perform this operation on a closed database" when disconnected.
    bool encrypted() const;
    bool compressed() const;
    bool writeVerify() const;
    // The password digest text in the open file's options; needs a connection like the three above.
    std::string passwordDigestText() const;

    // --- Creating and defining --------------------------------------------------------------------
    // Writes a new, empty database file on this object's medium (no connection needed); false when
    // it cannot be written.
    bool createDatabase(const std::string& fileName, bool compressed, int compressionLevel,
                        const std::string& compressionModule, bool encrypted, const std::string& encryptionModule,
                        const std::string& password, bool writeVerify);
    bool createTable(const std::string& tableName, const std::vector<DatabaseFieldDef>& fields);
    bool deleteTable(const std::string& tableName);
    bool renameTable(const std::string& oldName, const std::string& newName);
    // `options` are the index option bits (format::kIndexPrimary, ...).
    bool createIndex(const std::string& tableName, const std::string& indexName,
                     const std::vector<std::string>& keyFields, std::uint8_t options);
    bool deleteIndex(const std::string& tableName, const std::string& indexName);

    // Table names in directory order (empty when disconnected).
    std::vector<std::string> tableNames() const;

    // --- Comment text and user data ---------------------------------------------------------------
    void setComments(const std::string& text);
    std::string getComments();
    void setUserData(std::span<const std::uint8_t> data);
    std::array<std::uint8_t, 2048> getUserData();

    // --- Compaction -------------------------------------------------------------------------------
    struct CompactOptions {
        // Sync the new file (and the folder after the rename) so that the replaced database survives
        // a crash. A caller that puts the same bytes somewhere durable first (beforeReplace) may
        // leave the new file to the system's own write-back.
        bool syncNewFile = true;
        // Called with the path of the finished new file (an empty text for a memory database) while
        // the database is still untouched; false (or an error raised) abandons the compaction and
        // the database stays exactly as it was.
        std::function<bool(const std::string& newFile)> beforeReplace;
        // Receives every write of the new file as well: the bytes in order, with only the first
        // 4 KiB written again at the end (CompactWriter).
        Medium* copyTo = nullptr;
        // Only copyTo receives the compacted bytes: no new file is written and the database stays
        // as it is; beforeReplace still decides what compact() returns. (A save that only needs
        // the compacted form somewhere else.)
        bool copyOnly = false;
    };
    // Rewrites the database into a new file and replaces the old one. Raises when the new file cannot
    // be built (the database is untouched); returns false when it cannot take the old one's place or
    // beforeReplace refused it (the database is reopened unchanged). Replacing a disk file needs it
    // to itself: while any other connection (of this process or another) has the file open it
    // raises "Database file '%s' is in use" before writing anything. Its temporary file is
    // ".<name>.tdbcompact-XXXXXX" beside the database; ours left by a compaction that never
    // finished are removed when the database is next compacted or connected for writing.
    bool compact() { return compact(CompactOptions{}); }
    bool compact(const CompactOptions& options);
    // Test hook: wraps the medium the new file is written to (to inject write failures).
    using MediumWrapper = std::function<std::unique_ptr<Medium>(std::unique_ptr<Medium>)>;
    void setCompactMediumWrapper(MediumWrapper wrapper) { m_compactWrapper = std::move(wrapper); }
    // Test hook: puts wrapper(medium) in place of the connected database's medium, so that tests of
    // the layers above can fail chosen writes. "Database not connected" without a connection.
    void wrapConnectedMedium(const MediumWrapper& wrapper);

    // --- Batches ---------------------------------------------------------------------------------
    // A batch spans every table and cursor of this database: between beginBatch() and the
    // outermost endBatch() the file lock is held and the writes of every cursor stay in memory
    // (DBFileIO invariant 7), so a multi-table change costs one write-out instead of one per row.
    // Batches nest; only the outermost level writes. "Database not connected" without a connection.
    void beginBatch();
    // Ends a level; the outermost writes everything out. When that fails, the file is put back as
    // it was at the outermost beginBatch(), every open table loads it again, every cursor shows it
    // (DatabaseClient::databaseRestored) and the write error is raised.
    void endBatch();
    // Undoes the whole batch at once, at any level (see DBFileIO invariant 9), and tells the
    // cursors as endBatch() does on a failure. False when the file could not be put back -- then
    // nothing more is written through this connection -- or when the batch could not hold its
    // writes (write verification on: batchBuffered() false), so that only the caller's own undo
    // can take them back.
    bool rollbackBatch();
    bool inBatch() const;
    bool batchBuffered() const;
    // True once a failed batch could not put the file back (nothing more is written then).
    bool batchUndoFailed() const;

    // One batch as a scope: commit() ends it; leaving the scope without commit() rolls it back.
    class Batch {
    public:
        explicit Batch(Database& database) : m_database(database) { m_database.beginBatch(); }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Whether rollback() can undo the writes made so far (Database::batchBuffered()).
        bool buffered() const { return m_database.batchBuffered(); }
        // Ends the batch (endBatch(): raises when the write-out failed, the file put back).
        void commit();
        // Undoes the batch now (rollbackBatch()); later calls and the destructor do nothing.
        bool rollback();
        bool open() const { return m_open; }

    private:
        Database& m_database;
        bool m_open = true;
    };

    // --- For cursors and sessions -----------------------------------------------------------------
    // The open file; "Cannot perform this operation on a closed database" when disconnected.
    DBFileIO& fileIO() const;
    // The table storage of that table (any letter case), or null.
    std::shared_ptr<TableStorage> tableStorage(std::string_view tableName) const;
    void registerClient(DatabaseClient* client);
    void unregisterClient(DatabaseClient* client);
    int holderCount() const { return m_holders; }

private:
    friend class Session;

    void requireDisconnected() const;
    void doConnect();
    void doDisconnect();
    bool tryPassword(const std::string& password);
    void prepare();                       // connect and check access
    void rebuildTables();
    LockSettings lockSettings() const;
    // Removes the compaction temporary files of that database file that nobody works on any more.
    static void removeStaleCompactFiles(const std::string& database);
    void connectProgress();
    // After a batch was undone: the open tables load the file again and the cursors show it.
    void tellRestored();

    std::string m_databaseName;
    std::string m_fileName;
    MediumType m_mediumType = MediumType::Disk;
    bool m_exclusive = false;
    bool m_readOnly = false;
    bool m_keepConnection = false;
    std::string m_sessionName;
    const void* m_owner = nullptr;
    bool m_temporary = false;
    bool m_flush = false;
    LoginHandler m_login;

    std::unique_ptr<DBFileIO> m_file;
    DatabaseMedium* m_medium = nullptr;           // owned by m_file
    std::optional<std::string> m_password;        // given through setPassword()
    std::string m_acceptedPassword;
    bool m_access = false;
    int m_holders = 0;
    bool m_disconnecting = false;
    std::vector<std::string> m_tableNames;
    std::vector<std::shared_ptr<TableStorage>> m_storages;   // parallel to m_tableNames
    std::vector<DatabaseClient*> m_clients;
    MediumWrapper m_compactWrapper;
};

} // namespace tome
