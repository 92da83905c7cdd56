// DBFileIO: the file-access object of one connected database.
//
// It owns the medium (disk file or memory stream) with the file lock on it, the compression and
// encryption managers, the pipeline mutex that serialises their use, and copies of the options
// block and the table directory. Everything above it -- table storage, the database object,
// compaction -- reads and writes the file only through it.
//
// Invariants:
//   1. Every read goes through read()/reader(), which first checks the range against the current
//      file length: a structure that points outside the file raises "Database file '%s' is
//      damaged" and never reaches the medium.
//   2. Nothing is written at or beyond the 2 GiB offset limit, and nothing at all to a read-only
//      file; both are errors raised before the medium is touched.
//   3. The tag and the options block are never rewritten after creation.
//   4. Callers hold lock() around any sequence that reads or writes the directory, table headers,
//      tabs or records; the front-block operations here take it themselves (it nests).
//   5. The managers take pipelineMutex() themselves around every module call; it is recursive, so a
//      caller may also hold it to keep several calls together (compress, then encrypt).
//   6. options() and directory() are copies taken at open and refreshed by readDirectory();
//      another process may have changed the file since.
//   7. Between beginBatch() and endBatch() the file lock is held throughout and writes go to a
//      write-behind buffer (WriteBehindBuffer); reads and fileLength() see them as if made. Bytes
//      appended past the file's old end may reach the file early (nothing in it points at them
//      yet); the outermost endBatch() writes out the rest. When that fails the file is put back as
//      it was at beginBatch() and restoreCount() goes up, telling everything that cached the
//      file's contents to load them again.
//   8. In a batch that writes through, in-place rewrites handed to holdWrite() may reach the file
//      later, gathered into runs (HeldWrites), but always before any other write, truncation or
//      sync, and before the batch level ends; read() shows them meanwhile and viewed() lends no
//      byte they change. A run that fails to go out is undone whole, and restoreCount() goes up.
//   9. rollbackBatch() puts the file back as it was at the outermost beginBatch() at once, at any
//      depth; restoreCount() goes up. The levels still open stay open (the lock stays held); the
//      outermost endBatch() then writes nothing and raises, so no caller can take a batch whose
//      part was undone for committed.
#pragma once

#include "storage/ByteReader.h"
#include "storage/CommentBlock.h"
#include "storage/CompressMgr.h"
#include "storage/EncryptMgr.h"
#include "storage/FileLock.h"
#include "storage/FileTag.h"
#include "storage/HeldWrites.h"
#include "storage/Medium.h"
#include "storage/OptionsBlock.h"
#include "storage/RecordSnapshot.h"
#include "storage/TableDirectory.h"
#include "storage/TableHeader.h"
#include "storage/WriteBehindBuffer.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tome {

class DiskMedium;
class FileMap;

// What a new database is created with.
struct CreateOptions {
    bool compressed = false;
    int compressionLevel = 1;
    std::string compressionModule = "ZLIB";
    bool encrypted = false;
    std::string encryptionModule = "Blowfish";
    std::string password;
    bool writeVerify = false;
};

class DBFileIO {
public:
    // Writes of a database with write verification on, in all, until the bytes read back equal.
    static constexpr int kWriteVerifyAttempts = 3;

    // --- Creating -------------------------------------------------------------------------------
    // Writes the front of a new database (tag, comment block, options, directory: four writes) to
    // the medium at offset 0. Returns false when a write fails. Raises "Encryption algorithm
    // module '%s' not found" when encrypted with an unregistered module.
    static bool createOn(Medium& medium, const CreateOptions& options);
    // Creates the database `name` on the medium: a disk file (replacing any file of that name; a
    // partly written file is removed again) or a memory stream (":" and hex digits, else "Invalid
    // database name '%s'"). Returns false when the file cannot be written.
    static bool create(const std::string& name, MediumType type, const CreateOptions& options);

    // --- Opening --------------------------------------------------------------------------------
    // Validates and opens a database. Messages: "Invalid database name '%s'" (memory),
    // "Cannot open file %s", "Database file '%s' is a invalid TomeDB", "Version 1.00 is not
    // compatible", "Version of database file is too High", "Database file '%s' is damaged",
    // "Compression algorithm module '%s' not found", "Encryption algorithm module '%s' not found".
    static std::unique_ptr<DBFileIO> open(const std::string& name, MediumType type, bool exclusive,
                                          LockSettings lockSettings = {});
    static std::unique_ptr<DBFileIO> open(std::unique_ptr<Medium> medium, LockSettings lockSettings = {});

    DBFileIO(const DBFileIO&) = delete;
    DBFileIO& operator=(const DBFileIO&) = delete;
    ~DBFileIO();

    const std::string& fileName() const { return m_medium->name(); }
    bool readOnly() const { return m_medium->readOnly(); }
    Medium& medium() { return *m_medium; }
    FileLock& lock() { return m_lock; }
    std::recursive_mutex& pipelineMutex() { return m_pipeline; }
    CompressMgr& compressMgr() { return m_compress; }
    EncryptMgr& encryptMgr() { return m_encrypt; }
    const FileTag& tag() const { return m_tag; }
    const OptionsBlock& options() const { return m_options; }
    const TableDirectory& directory() const { return m_directory; }

    // --- Checked access -------------------------------------------------------------------------
    std::int64_t fileLength() const { return m_batch ? m_batch->length() : m_medium->size(); }
    // Raises the damaged-file error unless [offset, offset + size) lies inside the file.
    void checkRange(std::int64_t offset, std::int64_t size) const;
    // Same, for a structure of the data area (at or after the front).
    void checkDataRange(std::int64_t offset, std::int64_t size) const;
    [[noreturn]] void damaged() const;
    Bytes read(std::int64_t offset, std::size_t size);
    void read(std::int64_t offset, std::span<std::uint8_t> out);
    void write(std::int64_t offset, std::span<const std::uint8_t> data);
    // Writes at the end of the file and returns the offset written at.
    std::int32_t append(std::span<const std::uint8_t> data);
    void truncate(std::int64_t size);
    void flush();
    // A hint that the range will not be read again soon (DiskMedium::releaseCache; nothing on other
    // media).
    void releaseCache(std::int64_t offset, std::int64_t size);
    // The bytes [offset, offset + size) straight from the medium's view (Medium::view), without a
    // copy, as read() would give them; or an empty span when they cannot be had that way: no view,
    // lock() not held, the range not wholly inside what the medium holds, or a batch holding writes
    // over it (buffered or held: see holdWrite()). The span shows later writes at once; use it only while still holding lock().
    std::span<const std::uint8_t> viewed(std::int64_t offset, std::int64_t size);
    // The record snapshots borrowing bytes that viewed() gave. They are settled (each copies its
    // bytes) before every write or truncation, before the outermost release of lock(), before a batch
    // is written out or undone, and when this object goes away; replacing the medium settles them
    // first too (see Database's compaction).
    MapLoans& mapLoans() { return m_loans; }
    // DiskMedium::releaseView: a long reader of large values (covers) keeps its resident memory
    // bounded. Nothing for other media.
    void releaseView();
    // A read-only view of the whole file for a reader that holds lock() while it uses it, or null
    // (not a disk file, in a batch, or the system gives none).
    std::unique_ptr<FileMap> mapForReading();

    // --- Batches --------------------------------------------------------------------------------
    // Opens a batch (they nest): takes the file lock until the batch ends and holds writes in
    // memory. With write verification on, only a batch opened `evenVerified` (a database-wide
    // batch, which must be undoable) holds them, reading back what it writes out (see
    // WriteBehindBuffer); other batches write through, each operation verifying its blobs. Raises
    // "Wait for unlock time out" when the lock cannot be had.
    void beginBatch(bool evenVerified = false);
    // Closes a batch; the outermost writes everything out in one go (syncing the file when flush()
    // was asked for meanwhile). On a failure the file is put back as it was when the batch began and
    // the write error is raised; when even that fails, batchUndoFailed() turns true and nothing
    // more may be written through this object's callers.
    void endBatch();
    // Undoes the whole batch (see invariant 9); false when the file could not be put back (then
    // batchUndoFailed() is true) or the batch could not hold its writes (a read-only file, or a
    // batch not opened `evenVerified` on a file with write verification on).
    bool rollbackBatch();
    // In a batch that writes through (write verification on, not opened `evenVerified`): holds an
    // in-place rewrite of [offset, offset + size) back, to write it later together with the rewrites
    // that follow it in the file (see HeldWrites; with verification on the run is read back whole).
    // Returns the held bytes, holding the file's, for the caller to lay the new ones over at once
    // (before any other call on this object). Empty, holding nothing, when the rewrite cannot be
    // held: no such batch, no view of the file, or bytes outside it; the caller then writes it
    // itself. Raises when the run held so far had to go out first and failed (it is undone, see
    // invariant 8).
    std::span<std::uint8_t> holdRewrite(std::int64_t offset, std::int64_t size);
    // Writes the rewrites held back out now (every write, truncation, sync and batch end does this
    // first); when that fails they are written back as they were and restoreCount() goes up (or,
    // when even that fails, batchUndoFailed() turns true) before the error is raised.
    void writeHeld();
    // Whether the open batch holds its writes in memory, so that rollbackBatch() can undo them.
    bool batchBuffered() const { return m_batch != nullptr; }
    bool inBatch() const { return m_batch != nullptr; }
    int batchDepth() const { return m_batchDepth; }
    // Times a failed batch put the file back: whoever caches file contents reloads when it changes.
    std::uint64_t restoreCount() const { return m_restores; }
    bool batchUndoFailed() const { return m_batchUndoFailed; }

    // --- Front of the file ----------------------------------------------------------------------
    CommentBlock readCommentBlock();
    void writeCommentBlock(const CommentBlock& block);
    // The comment text, decrypted with `password` when the database is encrypted.
    std::string readComment(std::string_view password);
    // Sets the comment text (cut to 256 characters), encrypted with `password` when the database is.
    void writeComment(std::string_view text, std::string_view password);
    std::array<std::uint8_t, 2048> readUserData();
    void writeUserData(std::span<const std::uint8_t> data);
    // True when the database is not encrypted or the password's digest text equals the stored one;
    // on acceptance of an encrypted database's password the encryption key is set from it.
    bool checkPassword(std::string_view password);

    // --- Directory and table headers ------------------------------------------------------------
    const TableDirectory& readDirectory();
    void writeDirectory(const TableDirectory& directory);
    TableHeader readTableHeader(int table);
    void writeTableHeader(int table, const TableHeader& header);
    // Directory position of the table of that name (cut to 32 characters, any letter case), or -1.
    int findTable(std::string_view name);
    std::vector<std::string> tableNames();
    // Appends the header at the end of the file and adds its slot; returns the table number.
    // Raises "Too many tables" when the directory already holds 256 tables.
    int appendTable(const TableHeader& header);
    // Removes the table's slot; later slots move down. The header stays in the file.
    void removeTable(int table);

private:
    DBFileIO(std::unique_ptr<Medium> medium, LockSettings lockSettings);
    static std::array<Bytes, 4> buildFront(const CreateOptions& options);
    static bool writeFront(Medium& medium, const std::array<Bytes, 4>& front);
    void load();
    // The disk file under the medium (through a DatabaseMedium), or null.
    DiskMedium* diskMedium();
    void processComment(std::array<std::uint8_t, 257>& unit, std::string_view password, bool encrypting) const;
    // What the managers need of this file; m_medium and m_pipeline come before them.
    DataProcessContext managerContext() { return {&m_pipeline, &m_medium->name()}; }

    std::unique_ptr<Medium> m_medium;
    MapLoans m_loans;   // after the medium: settled (reading the map) before the medium goes
    FileLock m_lock;
    std::recursive_mutex m_pipeline;
    CompressMgr m_compress;
    EncryptMgr m_encrypt;
    FileTag m_tag;
    OptionsBlock m_options;
    TableDirectory m_directory;
    std::unique_ptr<WriteBehindBuffer> m_batch;
    std::unique_ptr<HeldWrites> m_held;   // made by the first holdWrite()
    int m_batchDepth = 0;
    bool m_batchSync = false;
    bool m_batchUndoFailed = false;
    bool m_batchRolledBack = false;   // a level rolled the batch back; the outermost end raises
    std::uint64_t m_restores = 0;
};

} // namespace tome
