// DBFileIO: creating, validating and opening database files; checked access to their bytes.
// See DBFileIO.h for the invariants.
//
// Opening checks, in order: the name (memory medium), the file's existence, a tag of 12 bytes with
// the right signature and an accepted version, a complete front (3821 bytes), an encryption mode of
// 0 when the database is encrypted, the modules the options block names, and a directory count of
// 0..256. Table headers are checked when they are read: slot offset inside the data area, counts in
// range, the record tab and index tabs inside the file and a record-tab count whose record-tab and
// index-tab blocks the file can hold.
#include "storage/DBFileIO.h"

#include "storage/DatabaseMedium.h"
#include "storage/DiskMedium.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/MemoryMedium.h"
#include "storage/MemoryStreams.h"
#include "storage/ModuleRegistry.h"
#include "storage/NameText.h"
#include "storage/PasswordDigest.h"

#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace tome {

// --- Creating ------------------------------------------------------------------------------------

std::array<Bytes, 4> DBFileIO::buildFront(const CreateOptions& options)
{
    CommentBlock comment;
    OptionsBlock opts;
    opts.compressed = options.compressed;
    opts.compressionLevel = static_cast<std::uint8_t>(options.compressionLevel);
    opts.compressionModule = storedName(options.compressionModule);
    opts.encrypted = options.encrypted;
    // Mode 0 is the only mode that load() accepts for an encrypted file, so it is fixed here.
    opts.encryptionMode = 0;
    opts.encryptionModule = storedName(options.encryptionModule);
    opts.writeVerify = options.writeVerify;
    opts.randomizeFiller();
    // Cut to kDigestTextSize - 1 characters, exactly as checkPassword cuts it, so the same
    // password gives equal texts.
    opts.digestText = passwordDigestText(options.password).substr(0, format::kDigestTextSize - 1);
    if (options.encrypted) {
        // The comment unit is encrypted by a manager of its own, keyed by the password in mode 0
        // as in processComment, so readComment can later decrypt it. Selecting an unregistered
        // module raises here, before anything is written.
        EncryptMgr mgr;
        mgr.select(options.encryptionModule);
        mgr.setMode(0);
        mgr.initKey(options.password);
        mgr.encodeBuffer(comment.comment);
    }
    // The order must match kOffsets in writeFront: tag, comment block, options, directory.
    return {FileTag().encode(), comment.encode(), opts.encode(), TableDirectory().encode()};
}

bool DBFileIO::writeFront(Medium& medium, const std::array<Bytes, 4>& front)
{
    static constexpr int kOffsets[] = {format::kTagOffset, format::kCommentBlockOffset, format::kOptionsOffset,
                                       format::kDirectoryOffset};
    // A storage Error during any of the writes turns into false; other exceptions pass through.
    try {
        for (std::size_t i = 0; i < front.size(); ++i)
            medium.write(kOffsets[i], front[i]);
        // The front is flushed before success is reported.
        medium.flush();
    } catch (const Error&) {
        return false;
    }
    return true;
}

bool DBFileIO::createOn(Medium& medium, const CreateOptions& options)
{
    return writeFront(medium, buildFront(options));
}

bool DBFileIO::create(const std::string& name, MediumType type, const CreateOptions& options)
{
    // Everything that can fail for a reason other than writing fails before the file is touched.
    if (type == MediumType::Memory && !MemoryStreams::isValidName(name))
        throw Error("Invalid database name '" + name + "'");
    // The front is built before any file exists, so an unknown encryption module raises without
    // creating or replacing a file.
    const std::array<Bytes, 4> front = buildFront(options);
    if (type == MediumType::Memory) {
        auto stream = MemoryStreams::create(name);
        MemoryMedium medium(name, stream);
        if (writeFront(medium, front))
            return true;
        // A half-written memory stream is removed, so the name is free again.
        MemoryStreams::remove(name);
        return false;
    }
    std::unique_ptr<DiskMedium> medium;
    try {
        // Failing to create the disk file is reported as false, like a failed write.
        medium = DiskMedium::create(name);
    } catch (const Error&) {
        return false;
    }
    if (writeFront(*medium, front))
        return true;
    // The medium is closed before the unlink, so the partly written file is removed while nothing
    // holds it open.
    medium.reset();
    ::unlink(name.c_str());
    return false;
}

// --- Opening -------------------------------------------------------------------------------------

DBFileIO::DBFileIO(std::unique_ptr<Medium> medium, LockSettings lockSettings)
    : m_medium(std::move(medium)), m_lock(*m_medium, lockSettings), m_compress(managerContext()), m_encrypt(managerContext())
{
    // Bytes lent from the map stay as read only while the lock keeps other writers out.
    m_lock.setBeforeRelease([this] { m_loans.settleAll(); });
}

DBFileIO::~DBFileIO()
{
    // A batch still open keeps what it wrote, as its writes would have without the batch.
    while (m_batchDepth > 0) {
        try {
            endBatch();
        } catch (...) {   // NOLINT(bugprone-empty-catch): nobody is left to tell; the file is as before the batch
        }
    }
}

std::unique_ptr<DBFileIO> DBFileIO::open(const std::string& name, MediumType type, bool exclusive, LockSettings lockSettings)
{
    std::unique_ptr<Medium> medium;
    if (type == MediumType::Memory) {
        if (!MemoryStreams::isValidName(name))
            throw Error("Invalid database name '" + name + "'");
        medium = MemoryMedium::open(name);
    } else {
        medium = DiskMedium::open(name, exclusive);
    }
    return open(std::move(medium), lockSettings);
}

std::unique_ptr<DBFileIO> DBFileIO::open(std::unique_ptr<Medium> medium, LockSettings lockSettings)
{
    // The constructor is private, hence the plain new. load() runs afterwards, so a failed
    // validation raises and the unique_ptr frees the half-opened object.
    std::unique_ptr<DBFileIO> io(new DBFileIO(std::move(medium), lockSettings));
    io->load();
    return io;
}

void DBFileIO::load()
{
    // Everything is read under the file lock; the guard releases it on return and on any raised
    // error.
    FileLock::Guard guard(m_lock);
    const std::int64_t length = fileLength();
    // A file shorter than the tag cannot be identified, so it is rejected as invalid rather than
    // as damaged.
    if (length < format::kTagSize)
        throw Error("Database file '" + fileName() + "' is a invalid TomeDB");
    const Bytes tagBytes = read(format::kTagOffset, format::kTagSize);
    ByteReader tagReader(tagBytes, fileName());
    m_tag = FileTag::decode(tagReader);
    m_tag.validate(fileName());
    // The length is checked only after the tag is validated, so a foreign or wrong-version file
    // gets the tag's own error, and only a recognised but short file is called damaged.
    if (length < format::kFrontSize)
        damaged();

    const Bytes optionBytes = read(format::kOptionsOffset, format::kOptionsSize);
    ByteReader optionReader(optionBytes, fileName());
    m_options = OptionsBlock::decode(optionReader);
    if (m_options.encrypted && m_options.encryptionMode != 0)
        damaged();

    // A module the database does not use need not exist (the program names "ZIP" with compression
    // off); one it uses must.
    if (m_options.compressed || compressionModules().find(m_options.compressionModule))
        m_compress.select(m_options.compressionModule);
    // The same rule holds for encryption: select, which raises for a missing module, runs only
    // when the database is encrypted or the named module is registered. The stored mode is set
    // along with it.
    if (m_options.encrypted || encryptionModules().find(m_options.encryptionModule)) {
        m_encrypt.select(m_options.encryptionModule);
        m_encrypt.setMode(m_options.encryptionMode);
    }
    readDirectory();
}

// --- Checked access ------------------------------------------------------------------------------

void DBFileIO::damaged() const
{
    throw damagedFileError(fileName());
}

void DBFileIO::checkRange(std::int64_t offset, std::int64_t size) const
{
    // The test is written as offset > length - size rather than offset + size > length, so no sum
    // can overflow. For example, length 4000, offset 3990 and size 16 give 3990 > 3984, so the
    // file is damaged.
    if (offset < 0 || size < 0 || offset > fileLength() - size)
        damaged();
}

void DBFileIO::checkDataRange(std::int64_t offset, std::int64_t size) const
{
    // A structure of the data area may never point into the front, even when the range lies inside
    // the file.
    if (offset < format::kFrontSize)
        damaged();
    checkRange(offset, size);
}

Bytes DBFileIO::read(std::int64_t offset, std::size_t size)
{
    // The range is checked before the buffer is allocated, so a damaged size larger than the file
    // raises instead of allocating.
    checkRange(offset, static_cast<std::int64_t>(size));
    Bytes out(size);
    read(offset, std::span<std::uint8_t>(out));
    return out;
}

void DBFileIO::read(std::int64_t offset, std::span<std::uint8_t> out)
{
    checkRange(offset, static_cast<std::int64_t>(out.size()));
    // In a batch the buffer answers reads, showing its pending writes as if they were made.
    if (m_batch) {
        m_batch->read(offset, out);
        return;
    }
    m_medium->read(offset, out);
    // Rewrites still held are laid over what the medium returned, so reads already show them.
    if (m_held && m_held->overlaps(offset, static_cast<std::int64_t>(out.size())))
        m_held->layOver(offset, out);
}

void DBFileIO::write(std::int64_t offset, std::span<const std::uint8_t> data)
{
    if (readOnly())
        throw Error("Database file '" + fileName() + "' is read-only");
    // This uses the same overflow-free form as checkRange; a write ending exactly at kMaxFileSize
    // is allowed.
    if (offset < 0 || offset > format::kMaxFileSize - static_cast<std::int64_t>(data.size()))
        throw Error("Database file '" + fileName() + "' cannot grow beyond 2 GiB");
    // Held rewrites go out, and lent bytes are settled, before these bytes change. Without this,
    // an earlier held rewrite could land after this write, or a snapshot could see bytes change
    // under it.
    writeHeld();
    m_loans.settleAll();
    if (m_batch)
        m_batch->write(offset, data);
    else
        m_medium->write(offset, data);
}

std::int32_t DBFileIO::append(std::span<const std::uint8_t> data)
{
    // In a batch fileLength is the buffer's length, so successive appends in one batch get
    // successive offsets.
    const std::int64_t offset = fileLength();
    write(offset, data);
    return static_cast<std::int32_t>(offset);
}

void DBFileIO::truncate(std::int64_t size)
{
    if (readOnly())
        throw Error("Database file '" + fileName() + "' is read-only");
    // As in write: held rewrites and lent bytes are settled first, since truncation can remove the
    // bytes they cover.
    writeHeld();
    m_loans.settleAll();
    if (m_batch)
        m_batch->truncate(size);
    else
        m_medium->truncate(size);
}

void DBFileIO::flush()
{
    // Inside a buffered batch nothing has reached the medium yet, so the sync is only remembered
    // and passed to commit by the outermost endBatch.
    if (m_batch) {
        m_batchSync = true;   // when the batch ends
        return;
    }
    // Held rewrites go out before the sync, so it covers them.
    writeHeld();
    m_medium->flush();
}

void DBFileIO::releaseCache(std::int64_t offset, std::int64_t size)
{
    if (DiskMedium* disk = diskMedium())
        disk->releaseCache(offset, size);
}

void DBFileIO::releaseView()
{
    if (DiskMedium* disk = diskMedium())
        disk->releaseView();
}

std::span<const std::uint8_t> DBFileIO::viewed(std::int64_t offset, std::int64_t size)
{
    // Bytes are lent only while the lock is held; a negative offset or a zero or negative size
    // yields an empty span.
    if (!m_lock.held() || offset < 0 || size <= 0)
        return {};
    const std::uint8_t* view = m_medium->view();
    // In a batch the buffer knows how far the medium reaches (never past its real end).
    if (!view || (m_batch ? m_batch->laysOver(offset, size) : offset > m_medium->size() - size))
        return {};
    // A range that overlaps held rewrites would show the file's older bytes, so it is refused, and
    // the caller reads through read() instead.
    if (m_held && m_held->overlaps(offset, size))
        return {};
    return {view + offset, static_cast<std::size_t>(size)};
}

std::unique_ptr<FileMap> DBFileIO::mapForReading()
{
    // No map is made while a buffer holds writes, since the map would miss them. Held rewrites are
    // written out first, so the map shows them.
    DiskMedium* disk = m_batch ? nullptr : diskMedium();
    if (disk)
        writeHeld();
    return disk ? disk->map(fileLength()) : nullptr;
}

DiskMedium* DBFileIO::diskMedium()
{
    Medium* medium = m_medium.get();
    // One DatabaseMedium wrapper is looked through; any other medium yields null, so the cache and
    // view calls do nothing on memory streams.
    if (auto* forwarder = dynamic_cast<DatabaseMedium*>(medium))
        medium = &forwarder->inner();
    return dynamic_cast<DiskMedium*>(medium);
}

// --- Batches -------------------------------------------------------------------------------------

void DBFileIO::beginBatch(bool evenVerified)
{
    // Inner levels only count. The lock, the buffer and the flags belong to the outermost level.
    if (m_batchDepth > 0) {
        ++m_batchDepth;
        return;
    }
    // If making the buffer throws, the lock is released again, so a failed begin leaves nothing
    // held. When no buffer is made (read-only, or verification without evenVerified), the batch
    // writes through.
    m_lock.acquire();
    try {
        // With write verification on, the buffer reads back everything it writes out (the
        // operations skip their own read-back of what only reached the buffer).
        if (!readOnly() && (!m_options.writeVerify || evenVerified))
            m_batch = std::make_unique<WriteBehindBuffer>(*m_medium, m_options.writeVerify ? kWriteVerifyAttempts : 0);
    } catch (...) {
        m_lock.release();
        throw;
    }
    // The state is set only after every step that can fail, so a throwing begin leaves the depth
    // at 0.
    m_batchSync = false;
    m_batchRolledBack = false;
    m_batchDepth = 1;
}

bool DBFileIO::rollbackBatch()
{
    // With no batch open there is nothing to undo, which counts as success.
    if (m_batchDepth == 0)
        return true;
    // Rewrites held in a batch that writes through count as written: such a batch cannot be undone.
    try {
        writeHeld();
    } catch (...) {   // NOLINT(bugprone-empty-catch): they are undone; false is returned below anyway
    }
    m_loans.settleAll();
    // A write-through batch has no buffer, so it reports false: its writes have already reached
    // the file.
    bool restored = m_batch != nullptr;
    if (m_batch) {
        try {
            m_batch->restore();
        } catch (...) {
            m_batchUndoFailed = true;
            restored = false;
        }
    }
    // The count rises even when nothing was restored, so cached contents are reloaded after any
    // rollback.
    ++m_restores;
    // Only the outermost level releases the lock. Inner rollbacks keep it held and mark the batch,
    // so that the outermost endBatch raises.
    if (--m_batchDepth == 0) {
        m_batch.reset();
        m_batchRolledBack = false;
        m_lock.release();
    } else {
        m_batchRolledBack = true;
        // A fresh buffer, starting from the restored file, takes the writes of the levels still
        // open, so they can be undone too.
        if (m_batch && !m_batchUndoFailed)
            m_batch = std::make_unique<WriteBehindBuffer>(*m_medium, m_options.writeVerify ? kWriteVerifyAttempts : 0);   // for the levels still open
    }
    return restored;
}

void DBFileIO::endBatch()
{
    if (m_batchDepth == 0)
        return;
    // The rewrites held meanwhile go out as this level ends; when they fail, it ends all the same.
    try {
        writeHeld();
    } catch (...) {
        // The failing level still closes. At the outermost level the buffer is dropped without
        // being committed and the lock is released, so the error leaves no batch open.
        if (--m_batchDepth == 0) {
            m_loans.settleAll();
            m_batch.reset();
            m_batchRolledBack = false;
            m_lock.release();
        }
        throw;
    }
    if (--m_batchDepth > 0)
        return;
    m_loans.settleAll();
    // The buffer is moved out of the member, so m_batch is null on every path that leaves below.
    std::unique_ptr<WriteBehindBuffer> batch = std::move(m_batch);
    // This guard releases the lock on every path below, including each raise.
    struct Release {
        FileLock& lock;
        ~Release() { lock.release(); }
    } release{m_lock};
    // std::exchange reads the flag and clears it in one step, so the next batch starts unmarked.
    if (std::exchange(m_batchRolledBack, false)) {
        // An inner level rolled the batch back: what was written since goes as well.
        if (batch) {
            try {
                batch->restore();
            } catch (...) {
                m_batchUndoFailed = true;
            }
        }
        ++m_restores;
        throw Error("Database file '" + fileName() + "': the batch was rolled back");
    }
    // A write-through batch has nothing buffered to commit.
    if (!batch)
        return;
    try {
        // The sync is done only when flush() was called during the batch.
        batch->commit(m_batchSync);
    } catch (...) {
        // When the commit fails, the file is put back, the restore count rises, and the commit's
        // own error propagates. A failed restore only sets the undo-failed flag.
        try {
            batch->restore();
        } catch (...) {
            m_batchUndoFailed = true;
        }
        ++m_restores;
        throw;
    }
}

std::span<std::uint8_t> DBFileIO::holdRewrite(std::int64_t offset, std::int64_t size)
{
    // A rewrite is held only in a write-through batch that has not been rolled back, on a writable
    // file, under the lock, for a non-empty range past the front. In any other case the empty span
    // tells the caller to write the bytes itself.
    if (m_batchDepth == 0 || m_batch || m_batchRolledBack || readOnly() || size <= 0 || !m_lock.held()
        || offset < format::kFrontSize)
        return {};
    const std::uint8_t* view = m_medium->view();
    // The whole range must lie inside the medium's view, since the held bytes are copied from it.
    if (!view || offset > m_medium->size() - size)
        return {};
    if (!m_held)
        m_held = std::make_unique<HeldWrites>(*m_medium, m_options.writeVerify ? kWriteVerifyAttempts : 0);
    // When the new range cannot join the run held so far, that run is written out first.
    if (!m_held->joins(offset, size))
        writeHeld();
    return m_held->hold(offset, size, view);
}

void DBFileIO::writeHeld()
{
    if (!m_held || m_held->empty())
        return;
    // Lent bytes are settled before the run goes out, so no snapshot sees them change.
    m_loans.settleAll();
    try {
        m_held->writeOut();
    } catch (...) {
        try {
            // A failed write-out puts the run's original bytes back. If even that fails, the
            // undo-failed flag is set. The restore count rises either way, and the write error
            // propagates.
            m_held->restore();
        } catch (...) {
            m_batchUndoFailed = true;
        }
        ++m_restores;
        throw;
    }
}

// --- Front of the file ---------------------------------------------------------------------------

CommentBlock DBFileIO::readCommentBlock()
{
    const Bytes bytes = read(format::kCommentBlockOffset, format::kCommentBlockSize);
    ByteReader in(bytes, fileName());
    return CommentBlock::decode(in);
}

void DBFileIO::writeCommentBlock(const CommentBlock& block)
{
    write(format::kCommentBlockOffset, block.encode());
}

void DBFileIO::processComment(std::array<std::uint8_t, 257>& unit, std::string_view password, bool encrypting) const
{
    // A separate manager, keyed by the given password in mode 0, reads or sets the comment without
    // touching m_encrypt's key.
    EncryptMgr mgr;
    mgr.select(m_options.encryptionModule);
    mgr.setMode(0);
    mgr.initKey(password);
    if (encrypting)
        mgr.encodeBuffer(unit);
    else
        mgr.decodeBuffer(unit);
}

std::string DBFileIO::readComment(std::string_view password)
{
    CommentBlock block = readCommentBlock();
    if (m_options.encrypted)
        processComment(block.comment, password, false);
    return CommentBlock::commentText(block.comment);
}

void DBFileIO::writeComment(std::string_view text, std::string_view password)
{
    // The block is read, its comment unit is replaced, and the whole block is written back under
    // one lock, so the user data that shares the block stays as read.
    FileLock::Guard guard(m_lock);
    CommentBlock block = readCommentBlock();
    block.comment = CommentBlock::commentUnit(text);
    if (m_options.encrypted)
        processComment(block.comment, password, true);
    writeCommentBlock(block);
}

std::array<std::uint8_t, 2048> DBFileIO::readUserData()
{
    return readCommentBlock().userData;
}

void DBFileIO::writeUserData(std::span<const std::uint8_t> data)
{
    // A fresh block only shapes the bytes into the fixed user-data array. Only that part is
    // written, just past the comment, so the comment is untouched.
    CommentBlock block;
    block.setUserData(data);
    write(format::kCommentBlockOffset + format::kCommentSize, block.userData);
}

bool DBFileIO::checkPassword(std::string_view password)
{
    if (!m_options.encrypted)
        return true;
    // A rejected password leaves the current key as it was.
    if (passwordDigestText(password).substr(0, format::kDigestTextSize - 1) != m_options.digestText)
        return false;
    m_encrypt.initKey(password);
    return true;
}

// --- Directory and table headers -----------------------------------------------------------------

const TableDirectory& DBFileIO::readDirectory()
{
    const Bytes bytes = read(format::kDirectoryOffset, format::kDirectorySize);
    ByteReader in(bytes, fileName());
    m_directory = TableDirectory::decode(in);
    return m_directory;
}

void DBFileIO::writeDirectory(const TableDirectory& directory)
{
    // The copy is replaced only after the write succeeds, so a failed write leaves m_directory
    // unchanged.
    write(format::kDirectoryOffset, directory.encode());
    m_directory = directory;
}

TableHeader DBFileIO::readTableHeader(int table)
{
    // A bad table number is a caller's error (out_of_range), not a damaged file.
    if (table < 0 || table >= m_directory.count())
        throw std::out_of_range("DBFileIO::readTableHeader: no such table");
    // The header offset comes from the file, so it is range-checked before it is read.
    const std::int32_t at = m_directory.headerOffsets[static_cast<std::size_t>(table)];
    checkDataRange(at, format::kTableHeaderSize);
    const Bytes bytes = read(at, format::kTableHeaderSize);
    ByteReader in(bytes, fileName());
    TableHeader h = TableHeader::decode(in);

    // The tabs the header names must lie in the file, and the file must be able to hold as many
    // record-tab blocks as the count needs.
    if (h.recordTabCount > 0) {
        checkDataRange(h.recordTabOffset, format::kRecordTabBlockSize);
        // The division rounds up: if a block held 64 items, a count of 130 would need 3 blocks.
        const std::int64_t blocks = (std::int64_t(h.recordTabCount) + format::kItemsPerBlock - 1) / format::kItemsPerBlock;
        // Each block brings one record-tab block plus one index-tab block per index. If they
        // cannot all fit after the front, the count is impossible and the file is damaged.
        const std::int64_t blockBytes = format::kRecordTabBlockSize + std::int64_t(h.indexes.size()) * format::kIndexTabBlockSize;
        if (blocks * blockBytes > fileLength() - format::kFrontSize)
            damaged();
        for (const IndexEntry& e : h.indexes) {
            // An index whose tab offset is 0 is not range-checked.
            if (e.tabOffset != 0)
                checkDataRange(e.tabOffset, format::kIndexTabBlockSize);
            // The head must name an existing record-tab position. None of these checks run when
            // the count is 0.
            if (e.head < 0 || e.head >= h.recordTabCount)
                damaged();
        }
    }
    return h;
}

void DBFileIO::writeTableHeader(int table, const TableHeader& header)
{
    if (table < 0 || table >= m_directory.count())
        throw std::out_of_range("DBFileIO::writeTableHeader: no such table");
    const std::int32_t at = m_directory.headerOffsets[static_cast<std::size_t>(table)];
    // The offset is checked before the write, so a damaged directory entry cannot make the header
    // land in the front or past the end.
    checkDataRange(at, format::kTableHeaderSize);
    write(at, header.encode());
}

int DBFileIO::findTable(std::string_view name)
{
    FileLock::Guard guard(m_lock);
    // The directory is re-read under the lock, so tables added by another process are seen.
    readDirectory();
    const std::string wanted = storedName(name);
    for (int i = 0; i < m_directory.count(); ++i) {
        // The wanted name is put in its stored form first, so an over-long name matches the cut
        // name on file.
        if (sameName(readTableHeader(i).name, wanted))
            return i;
    }
    return -1;
}

std::vector<std::string> DBFileIO::tableNames()
{
    FileLock::Guard guard(m_lock);
    readDirectory();
    std::vector<std::string> names;
    for (int i = 0; i < m_directory.count(); ++i)
        names.push_back(readTableHeader(i).name);
    return names;
}

int DBFileIO::appendTable(const TableHeader& header)
{
    FileLock::Guard guard(m_lock);
    // The directory is re-read under the lock, so a table that another process added is not lost
    // when the directory is written back.
    TableDirectory dir = readDirectory();
    if (dir.count() >= format::kMaxTables)
        throw Error("Too many tables");
    // The header is appended first and the directory is written after it, so a failed directory
    // write leaves only a header that nothing references.
    const std::int32_t at = append(header.encode());
    dir.headerOffsets.push_back(at);
    writeDirectory(dir);
    return dir.count() - 1;
}

void DBFileIO::removeTable(int table)
{
    FileLock::Guard guard(m_lock);
    TableDirectory dir = readDirectory();
    if (table < 0 || table >= dir.count())
        throw std::out_of_range("DBFileIO::removeTable: no such table");
    // Only the slot goes; later tables' numbers drop by one, and the header bytes stay in the
    // file.
    dir.headerOffsets.erase(dir.headerOffsets.begin() + table);
    writeDirectory(dir);
}

} // namespace tome
