// The database object: connection, access, definitions, comments, compaction. See Database.h.
//
// Definition checks run in this order, and the first failure is raised:
//   CreateTable: table name; (lock) field count (>= 96 "Too many fields", 0 "Field name expected");
//     per field type, name, size; duplicate field names; more than one ftAutoInc field; 256 tables;
//     duplicate table name. Then the table is written and, for an ftAutoInc field, the primary index
//     named like the field is created (if that fails the table is removed again: false).
//   CreateIndex: table name, index name; (lock) table exists, fewer than 8 indexes, index name free,
//     at most one primary index, the table never held a record, key fields given, no key field
//     twice, every key field exists.
//   DeleteIndex / DeleteTable / RenameTable: names, existence, (rename) the new name is free.
// Every check runs before the first byte is written; a failing write is cut back off the file.
#include "storage/Database.h"

#include "storage/DBFileIO.h"
#include "storage/DatabaseClient.h"
#include "storage/DatabaseMedium.h"
#include "storage/DiskMedium.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/MemoryMedium.h"
#include "storage/MemoryStreams.h"
#include "storage/NameText.h"
#include "storage/Session.h"
#include "storage/SessionList.h"
#include "storage/TableStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace tome {

namespace {

[[noreturn]] void fail(const std::string& message)
{
    throw Error(message);
}

// Builds messages such as quoted("Table '", "Orders", "' not found") giving Table 'Orders' not
// found. The default suffix just closes the quote for messages that end at the name.
std::string quoted(const char* prefix, const std::string& name, const char* suffix = "'")
{
    return std::string(prefix) + name + suffix;
}

// Runs `write` and cuts the file back to its old length when it fails part-way.
template<class Fn>
auto guardedWrite(DBFileIO& file, Fn&& write)
{
    // The length is taken before the write, so a write that fails part-way can be cut back to
    // exactly this size.
    const std::int64_t before = file.fileLength();
    try {
        return write();
    } catch (...) {
        // Errors while cutting back are swallowed so that the write's own exception is the one
        // rethrown. The directory is read again after the cut.
        try {
            // A read-only file is never truncated, and neither is a file that did not grow.
            if (!file.readOnly() && file.fileLength() > before)
                file.truncate(before);
            file.readDirectory();
        } catch (...) {
        }
        throw;
    }
}

// A table found by name in the directory: its slot and its header.
struct FoundTable {
    int slot;
    TableHeader header;
};

// The directory slot of that table (any letter case); "Table '%s' not found". Under the caller's lock.
int tableSlot(DBFileIO& file, const std::string& tableName)
{
    const int slot = file.findTable(tableName);
    if (slot < 0)
        fail(quoted("Table '", tableName, "' not found"));
    return slot;
}

// Finds the table and reads its header (tableSlot(), then the header). Under the caller's lock.
FoundTable findTableHeader(DBFileIO& file, const std::string& tableName)
{
    const int slot = tableSlot(file, tableName);
    return {slot, file.readTableHeader(slot)};
}

} // namespace

// Every Database is registered with the process-wide SessionList for its whole life; the
// destructor removes it only after disconnecting.
Database::Database(std::string databaseName, const void* owner) : m_databaseName(std::move(databaseName)), m_owner(owner)
{
    SessionList::instance().addDatabase(this);
}

Database::~Database()
{
    try {
        doDisconnect();
    } catch (...) {
        // Destruction must not throw; the file is closed by the members either way.
    }
    SessionList::instance().removeDatabase(this);
}

// --- Properties ----------------------------------------------------------------------------------

void Database::requireDisconnected() const
{
    if (connected())
        fail("Cannot perform this operation on an open database");
}

void Database::setDatabaseName(const std::string& name)
{
    requireDisconnected();
    // Setting the same name returns before the session list mutex is taken, so it never raises a
    // duplicate error against itself.
    if (name == m_databaseName)
        return;
    SessionList& list = SessionList::instance();
    std::lock_guard lock(list.mutex());
    // Holding the list mutex keeps the scan and the rename together. An empty name or a missing
    // session skips the check. A same-named temporary database with no holders is dropped from the
    // session to free the name; any other clash raises.
    if (Session* s = session(); s && !name.empty()) {
        for (Database* other : s->databases()) {
            if (other == this || !sameName(other->databaseName(), name))
                continue;
            if (other->temporary() && other->holderCount() == 0)
                s->dropTemporary(*other);
            else
                fail(quoted("Duplicate database name '", name));
        }
    }
    m_databaseName = name;
}

void Database::setFileName(const std::string& name)
{
    requireDisconnected();
    m_fileName = name;
}

void Database::wrapConnectedMedium(const MediumWrapper& wrapper)
{
    if (!m_medium)
        fail("Cannot perform this operation on a closed database");
    if (m_file)
        m_file->mapLoans().settleAll();   // nothing read from the map outlives the medium it came from
    m_medium->wrap(wrapper);
}

void Database::setMediumType(MediumType type)
{
    requireDisconnected();
    m_mediumType = type;
}

void Database::setExclusive(bool exclusive)
{
    requireDisconnected();
    m_exclusive = exclusive;
}

void Database::setReadOnly(bool readOnly)
{
    requireDisconnected();
    m_readOnly = readOnly;
}

void Database::setSessionName(const std::string& name)
{
    requireDisconnected();
    m_sessionName = name;
}

Session* Database::session() const
{
    return SessionList::instance().find(m_sessionName);
}

LockSettings Database::lockSettings() const
{
    if (Session* s = session())
        return s->lockSettings();
    return {};
}

// --- Connection ----------------------------------------------------------------------------------

void Database::setConnected(bool connected)
{
    // Connecting a connected database or disconnecting a closed one does nothing.
    if (connected == this->connected())
        return;
    if (connected)
        doConnect();
    else
        doDisconnect();
}

void Database::connectProgress()
{
    // Each lambda looks up the user callback when it fires, so callbacks assigned after connecting
    // are still used. An unset callback means progress is ignored.
    m_file->compressMgr().setProgressHandlers(
        [this](int p) { if (onCompressProgress) onCompressProgress(*this, p); },
        [this](int p) { if (onUncompressProgress) onUncompressProgress(*this, p); });
    m_file->encryptMgr().setProgressHandlers(
        [this](int p) { if (onEncryptProgress) onEncryptProgress(*this, p); },
        [this](int p) { if (onDecryptProgress) onDecryptProgress(*this, p); });
}

void Database::doConnect()
{
    if (beforeConnect)
        beforeConnect(*this);
    // Only a temporary database may connect without a name.
    if (m_databaseName.empty() && !m_temporary)
        fail("Database name missing");
    Session* s = session();
    if (!s)
        fail("Invalid session name " + m_sessionName);
    s->setActive(true);

    auto medium = std::make_unique<DatabaseMedium>(DatabaseMedium::openInner(effectiveFileName(), m_mediumType, m_exclusive, m_readOnly));
    // The raw pointer is taken before ownership moves into DBFileIO; m_medium never owns the
    // medium and is cleared whenever m_file is reset.
    DatabaseMedium* raw = medium.get();
    m_file = DBFileIO::open(std::move(medium), s->lockSettings());
    m_medium = raw;
    // Leftover compaction files are removed only for a writable disk file.
    if (m_mediumType == MediumType::Disk && !m_file->readOnly())
        removeStaleCompactFiles(effectiveFileName());
    // If wiring progress or reading the table list fails, the file and the partial table lists are
    // dropped before rethrowing, so no half-open state remains.
    try {
        connectProgress();
        // An unencrypted file grants access at once; an encrypted one waits for checkAccess to
        // find a password.
        m_access = !m_file->options().encrypted;
        rebuildTables();
    } catch (...) {
        m_storages.clear();
        m_tableNames.clear();
        m_file.reset();
        m_medium = nullptr;
        m_access = false;
        throw;
    }
    // Clients are notified from a copy, so a client that registers or unregisters during the call
    // does not disturb the loop.
    for (DatabaseClient* c : std::vector<DatabaseClient*>(m_clients))
        c->databaseConnected(*this);
    if (afterConnect)
        afterConnect(*this);
}

void Database::doDisconnect()
{
    // m_disconnecting stops a callback or client that disconnects again from re-entering this
    // teardown.
    if (!connected() || m_disconnecting)
        return;
    m_disconnecting = true;
    try {
        if (beforeDisconnect)
            beforeDisconnect(*this);
        const std::vector<DatabaseClient*> clients = m_clients;
        for (DatabaseClient* c : clients)
            c->databaseDisconnecting(*this);
        // The cursors close before the file does, so none is left reading a closed file.
        for (DatabaseClient* c : clients) {
            // A client removed by another client's close step is skipped rather than closed twice.
            if (std::find(m_clients.begin(), m_clients.end(), c) != m_clients.end())
                c->closeForDisconnect(*this);
        }
    } catch (...) {
        // If a callback or client throws, the flag is reset and the database stays connected with
        // its file open.
        m_disconnecting = false;
        throw;
    }
    m_storages.clear();
    m_tableNames.clear();
    m_file.reset();
    m_medium = nullptr;
    // Holders, access and both passwords are forgotten, so the next connect has to prove access
    // again.
    m_holders = 0;
    m_access = false;
    m_password.reset();
    m_acceptedPassword.clear();
    m_disconnecting = false;
    if (afterDisconnect)
        afterDisconnect(*this);
}

bool Database::tryPassword(const std::string& password)
{
    // Only a password the file accepts is remembered; comment reads and writes later pass it to
    // the file.
    if (!m_file->checkPassword(password))
        return false;
    m_access = true;
    m_acceptedPassword = password;
    return true;
}

void Database::setPassword(const std::string& password)
{
    m_password = password;
    // While connected without access, a new password is tried at once; a wrong one is silently
    // kept, and checkAccess raises later.
    if (connected() && !m_access)
        tryPassword(password);
}

void Database::checkAccess()
{
    // Connects first if needed, so every definition call goes through a connection.
    if (!connected())
        connect();
    if (m_access)
        return;
    // Passwords are tried in order: every password of the session, then the password set on the
    // database, then the login handler. A set password that fails ends with "Access denied"
    // without asking the handler.
    Session* s = session();
    if (s) {
        for (const std::string& pw : s->passwords()) {
            if (tryPassword(pw))
                return;
        }
    }
    if (m_password) {
        if (tryPassword(*m_password))
            return;
    } else {
        // The database's own handler wins, then the session's. Without a session, the empty own
        // handler is chosen, so nothing is asked.
        const LoginHandler& handler = m_login ? m_login : (s ? s->loginHandler() : m_login);
        if (handler) {
            const std::optional<std::string> typed = handler(m_databaseName);
            // An empty optional means the user cancelled, which raises LoginCancelled instead of
            // "Access denied".
            if (!typed)
                throw LoginCancelled();
            if (tryPassword(*typed))
                return;
        }
    }
    fail("Access denied");
}

void Database::prepare()
{
    checkAccess();
}

bool Database::encrypted() const
{
    return fileIO().options().encrypted;
}

bool Database::compressed() const
{
    return fileIO().options().compressed;
}

bool Database::writeVerify() const
{
    return fileIO().options().writeVerify;
}

std::string Database::passwordDigestText() const
{
    return fileIO().options().digestText;
}

DBFileIO& Database::fileIO() const
{
    if (!m_file)
        fail("Cannot perform this operation on a closed database");
    return *m_file;
}

// --- Tables --------------------------------------------------------------------------------------

void Database::rebuildTables()
{
    // Existing TableStorage objects are reused by case-insensitive name, so open tables keep their
    // state across directory changes. New names get new storages, and storages of vanished tables
    // leave the list. m_tableNames and m_storages stay index-aligned.
    std::vector<std::string> names = m_file->tableNames();
    std::vector<std::shared_ptr<TableStorage>> storages;
    storages.reserve(names.size());
    for (const std::string& name : names) {
        std::shared_ptr<TableStorage> found;
        for (const auto& s : m_storages) {
            if (s && sameName(s->name(), name)) {
                found = s;
                break;
            }
        }
        if (!found)
            found = std::make_shared<TableStorage>(*m_file, name);
        storages.push_back(std::move(found));
    }
    m_tableNames = std::move(names);
    m_storages = std::move(storages);
}

std::vector<std::string> Database::tableNames() const
{
    return m_tableNames;
}

std::shared_ptr<TableStorage> Database::tableStorage(std::string_view tableName) const
{
    // The wanted name is put into stored form before the case-insensitive scan; an unknown name
    // yields null.
    const std::string wanted = storedName(tableName);
    for (std::size_t i = 0; i < m_tableNames.size(); ++i) {
        if (sameName(m_tableNames[i], wanted))
            return m_storages[i];
    }
    return nullptr;
}

// --- Batches -------------------------------------------------------------------------------------

void Database::beginBatch()
{
    // Starting a batch requires a connection, while ending one on a closed database quietly does
    // nothing.
    if (!connected())
        throw Error("Database not connected");
    m_file->beginBatch(true);
}

void Database::endBatch()
{
    if (!connected())
        return;
    try {
        m_file->endBatch();
    } catch (...) {
        tellRestored();
        throw;
    }
}

bool Database::rollbackBatch()
{
    // With no connection or no open batch there is nothing to undo, which counts as restored.
    if (!connected() || m_file->batchDepth() == 0)
        return true;
    const bool restored = m_file->rollbackBatch();
    tellRestored();
    return restored;
}

bool Database::inBatch() const
{
    return connected() && m_file->batchDepth() > 0;
}

bool Database::batchBuffered() const
{
    return connected() && m_file->batchBuffered();
}

bool Database::batchUndoFailed() const
{
    return connected() && m_file->batchUndoFailed();
}

void Database::tellRestored()
{
    for (const std::shared_ptr<TableStorage>& storage : m_storages) {
        // Only open tables catch up; closed ones read fresh state when they next open.
        if (!storage->isOpen())
            continue;
        try {
            storage->catchUp();
        } catch (...) {   // NOLINT(bugprone-empty-catch): the table raises again at its next use
        }
    }
    for (DatabaseClient* c : std::vector<DatabaseClient*>(m_clients)) {
        try {
            c->databaseRestored(*this);
        } catch (...) {   // NOLINT(bugprone-empty-catch): the batch's own error is the one to report
        }
    }
}

Database::Batch::~Batch()
{
    // A batch left neither committed nor rolled back is rolled back when it goes out of scope.
    if (m_open)
        rollback();
}

void Database::Batch::commit()
{
    // std::exchange makes commit and rollback one-shot: after either, both do nothing, and
    // rollback returns true.
    if (!std::exchange(m_open, false))
        return;
    m_database.endBatch();
}

bool Database::Batch::rollback()
{
    if (!std::exchange(m_open, false))
        return true;
    return m_database.rollbackBatch();
}

void Database::registerClient(DatabaseClient* client)
{
    // A client is listed at most once; unregistering removes it wherever it appears.
    if (std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end())
        m_clients.push_back(client);
}

void Database::unregisterClient(DatabaseClient* client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

// --- Creating and defining -----------------------------------------------------------------------

bool Database::createDatabase(const std::string& fileName, bool compressed, int compressionLevel,
                              const std::string& compressionModule, bool encrypted,
                              const std::string& encryptionModule, const std::string& password, bool writeVerify)
{
    CreateOptions options;
    options.compressed = compressed;
    options.compressionLevel = compressionLevel;
    options.compressionModule = compressionModule;
    options.encrypted = encrypted;
    options.encryptionModule = encryptionModule;
    options.password = password;
    options.writeVerify = writeVerify;
    // Works without a connection and uses this database's medium type.
    return DBFileIO::create(fileName, m_mediumType, options);
}

bool Database::createTable(const std::string& tableName, const std::vector<DatabaseFieldDef>& fields)
{
    // prepare() connects if needed and raises unless access is granted.
    prepare();
    if (!isValidName(tableName))
        fail(quoted("Invalid table name '", tableName));
    DBFileIO& file = *m_file;
    int autoIncField = -1;
    {
        // The lock's scope closes before the primary index is made, so createIndex and deleteTable
        // take it themselves.
        FileLock::Guard guard(file.lock());
        // The limit is one field below kFieldSlots, and an empty list is refused.
        if (fields.size() >= static_cast<std::size_t>(format::kFieldSlots))
            fail("Too many fields");
        if (fields.empty())
            fail("Field name expected");

        TableHeader header;
        header.name = storedName(tableName);
        for (const DatabaseFieldDef& def : fields) {
            const std::optional<FieldType> type = fieldTypeFromOrdinal(def.type);
            if (!type)
                fail(quoted("Field '", def.name, "' is of an unsupported type"));
            if (!isValidName(def.name))
                fail(quoted("Invalid field name '", def.name));
            // Text sizes must lie within the format's range and blob sizes must be zero. Other
            // types' sizes are not checked and are stored as 0.
            if (isTextType(*type)) {
                if (def.size < format::kMinTextSize || def.size > format::kMaxTextSize)
                    fail("Invalid field size");
            } else if (isBlobType(*type) && def.size != 0) {
                fail("Invalid field size");
            }
            FieldEntry entry;
            entry.name = storedName(def.name);
            entry.type = *type;
            entry.size = isTextType(*type) ? def.size : 0;
            // Any nonzero processing value is stored as 1.
            entry.processing = def.processing != 0 ? 1 : 0;
            header.fields.push_back(std::move(entry));
        }
        for (std::size_t i = 0; i < header.fields.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                // Names are compared in stored form, but the error quotes the caller's spelling.
                // This works because header.fields holds one entry per definition, in the same
                // order.
                if (sameName(header.fields[i].name, header.fields[j].name))
                    fail(quoted("Duplicate field name '", fields[i].name));
            }
        }
        for (std::size_t i = 0; i < header.fields.size(); ++i) {
            if (header.fields[i].type != FieldType::AutoInc)
                continue;
            if (autoIncField >= 0)
                fail("Duplicate AutoInc field");
            autoIncField = static_cast<int>(i);
        }
        // The directory is read afresh under the lock, so the table count and the name check see
        // the file as it is now.
        if (file.readDirectory().count() >= format::kMaxTables)
            fail("Too many tables");
        if (file.findTable(header.name) >= 0)
            fail(quoted("Duplicate table name '", tableName));
        guardedWrite(file, [&] { return file.appendTable(header); });
        // Rebuilt under the lock, so the table list already shows the new table when createIndex
        // looks it up.
        rebuildTables();
    }
    if (autoIncField < 0)
        return true;

    const std::string& fieldName = fields[static_cast<std::size_t>(autoIncField)].name;
    bool indexed = false;
    try {
        // The primary index takes the field's own name as both index name and single key. Any
        // Error here removes the table again, and errors from that removal are dropped, so the
        // caller sees only false.
        indexed = createIndex(tableName, fieldName, {fieldName}, format::kIndexPrimary);
    } catch (const Error&) {
        indexed = false;
    }
    if (!indexed) {
        try {
            deleteTable(tableName);
        } catch (const Error&) {
        }
        return false;
    }
    return true;
}

bool Database::createIndex(const std::string& tableName, const std::string& indexName,
                           const std::vector<std::string>& keyFields, std::uint8_t options)
{
    prepare();
    if (!isValidName(tableName))
        fail(quoted("Invalid table name '", tableName));
    if (!isValidName(indexName))
        fail(quoted("Invalid index name '", indexName));
    DBFileIO& file = *m_file;
    FileLock::Guard guard(file.lock());
    FoundTable found = findTableHeader(file, tableName);
    const int table = found.slot;
    TableHeader& header = found.header;
    if (header.indexes.size() >= static_cast<std::size_t>(format::kMaxIndexes))
        fail("Too many indexes");
    if (header.findIndex(storedName(indexName)) >= 0)
        fail(quoted("Duplicate index name '", indexName));
    if (options & format::kIndexPrimary) {
        for (const IndexEntry& e : header.indexes) {
            if (e.primary())
                fail("Duplicate primary index");
        }
    }
    // A nonzero recordTabCount means the table has held records, so indexes can only be added to a
    // table that was never filled.
    if (header.recordTabCount != 0)
        fail("Fail to create index");
    if (keyFields.empty())
        fail("Field name expected");
    for (std::size_t i = 0; i < keyFields.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (sameName(storedName(keyFields[i]), storedName(keyFields[j])))
                fail(quoted("Duplicate field name '", keyFields[i]));
        }
    }
    std::vector<int> positions;
    for (const std::string& key : keyFields) {
        const int at = header.findField(storedName(key));
        if (at < 0)
            fail(quoted("Field '", key, "' not found"));
        positions.push_back(at);
    }
    // Key fields beyond kMaxKeyFields are dropped without an error.
    if (positions.size() > static_cast<std::size_t>(format::kMaxKeyFields))
        positions.resize(format::kMaxKeyFields);

    IndexEntry entry;
    entry.name = storedName(indexName);
    // Option bits outside these four flags are not stored.
    entry.options = options & (format::kIndexPrimary | format::kIndexUnique | format::kIndexDescending
                               | format::kIndexCaseInsensitive);
    entry.setKeyFields(positions);
    // Until the first record is appended the index tab does not exist; the entry keeps the file
    // length as a placeholder, as every writer of this format does.
    entry.tabOffset = static_cast<std::int32_t>(file.fileLength());
    entry.head = 0;
    header.indexes.push_back(entry);
    guardedWrite(file, [&] { file.writeTableHeader(table, header); return 0; });
    // An open storage reloads its header so it sees the new index; a table never opened has no
    // storage to update.
    if (auto storage = tableStorage(header.name))
        storage->reload();
    return true;
}

bool Database::deleteIndex(const std::string& tableName, const std::string& indexName)
{
    prepare();
    if (!isValidName(tableName))
        fail(quoted("Invalid table name '", tableName));
    if (!isValidName(indexName))
        fail(quoted("Invalid index name '", indexName));
    DBFileIO& file = *m_file;
    FileLock::Guard guard(file.lock());
    FoundTable found = findTableHeader(file, tableName);
    const int table = found.slot;
    TableHeader& header = found.header;
    const int index = header.findIndex(storedName(indexName));
    if (index < 0)
        fail(quoted("Index '", indexName, "' not found"));
    // Later indexes shift down one position in the header.
    header.indexes.erase(header.indexes.begin() + index);
    guardedWrite(file, [&] { file.writeTableHeader(table, header); return 0; });
    if (auto storage = tableStorage(header.name))
        storage->reload();
    return true;
}

bool Database::deleteTable(const std::string& tableName)
{
    prepare();
    if (!isValidName(tableName))
        fail(quoted("Invalid table name '", tableName));
    DBFileIO& file = *m_file;
    FileLock::Guard guard(file.lock());
    const int table = tableSlot(file, tableName);
    guardedWrite(file, [&] { file.removeTable(table); return 0; });
    // The rebuild drops the deleted table's storage from the list.
    rebuildTables();
    return true;
}

bool Database::renameTable(const std::string& oldName, const std::string& newName)
{
    prepare();
    if (!isValidName(newName))
        fail(quoted("Invalid table name '", newName));
    DBFileIO& file = *m_file;
    FileLock::Guard guard(file.lock());
    // findTable() reads every header up to the one it finds, so reading this one before the
    // duplicate check raises nothing the search had not raised already.
    FoundTable found = findTableHeader(file, oldName);
    const int table = found.slot;
    TableHeader& header = found.header;
    // Renaming a table to its own name in another letter case is allowed, because the search finds
    // the same slot.
    const int other = file.findTable(newName);
    if (other >= 0 && other != table)
        fail(quoted("Duplicate table name '", newName));
    const std::string oldStored = header.name;
    header.name = storedName(newName);
    guardedWrite(file, [&] { file.writeTableHeader(table, header); return 0; });
    // The storage is renamed before the rebuild, so the rebuild finds it under the new name and
    // reuses it with its state.
    if (auto storage = tableStorage(oldStored))
        storage->rename(header.name);
    rebuildTables();
    return true;
}

// --- Comment text and user data ------------------------------------------------------------------

void Database::setComments(const std::string& text)
{
    prepare();
    // The password accepted by tryPassword is passed along; it stays empty when access was granted
    // without one.
    m_file->writeComment(text, m_acceptedPassword);
}

std::string Database::getComments()
{
    prepare();
    FileLock::Guard guard(m_file->lock());
    return m_file->readComment(m_acceptedPassword);
}

void Database::setUserData(std::span<const std::uint8_t> data)
{
    prepare();
    FileLock::Guard guard(m_file->lock());
    m_file->writeUserData(data);
}

// The user data is a fixed 2048-byte block returned by value.
std::array<std::uint8_t, 2048> Database::getUserData()
{
    prepare();
    FileLock::Guard guard(m_file->lock());
    return m_file->readUserData();
}

} // namespace tome
