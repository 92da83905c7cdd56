// TableStorage: one table of a connected database, as it lies in the file.
//
// It loads the table's definitions from its header, keeps in memory the orders in which the live
// records are visited -- list 0 in append order, list k + 1 in the order of index k -- and appends,
// updates, deletes and reads records directly in the file. It knows nothing of cursors; a cursor
// hands it one record's values at a time as FieldBuffers (one item per field, in field order).
//
// Design. Every change is written at once, in an order that keeps the file consistent at every
// step: the appended tail first (record-tab block, record image, blob areas, index-tab blocks),
// then the index items are linked, then the record-tab item is written, and the header's counts
// last -- that one write commits the record. Every write of an operation goes through an undo log;
// when one fails the log puts the old bytes back, cuts the file to its old length and the table is
// loaded again. When even that fails the object refuses further writes.
//
// In memory, besides the lists, it keeps the record tab (body offset and deleted flag per record),
// a mirror of each index tab (so linking never reads the file), each record's decoded index keys
// once computed (flat, text as collation sort keys: IndexKeys), the pages of the file it has read
// (PageCache), and -- on request -- equality hashes of single fields, all kept in step with every
// write. None of this changes a byte of what is written or the order of any list.
//
// Blob values read from records are places, not bytes: they load through the table's BlobOrigin,
// which is detached when the table is dropped (see FieldBuffer).
//
// Invariants:
//   1. While open, list 0 holds exactly the live records in ascending record number, and every
//      list k + 1 holds the live records the index chain links, in chain order.
//   2. The index-tab mirrors equal the chains on disk; recordTabCount() equals the header's count.
//   3. Nothing is written at or beyond 2 GiB; a write that would be is refused before any byte is
//      written.
//   4. An operation that raises leaves the file as it was before the operation (or, when that could
//      not be restored, refuses every further write).
//   5. Each operation takes the database's file lock once and drops it when it ends or fails.
//
// Notifications. appendRecord, updateRecord and deleteRecord report every change of a list to the
// caller's callback as (list, old position, new position): -1 as old position is an insertion, -1
// as new position a removal. They are sent after the file has been written.
#pragma once

#include "storage/BlobOrigin.h"
#include "storage/Collation.h"
#include "storage/DBFileIO.h"
#include "storage/EqualityHash.h"
#include "storage/FieldBuffer.h"
#include "storage/IndexChain.h"
#include "storage/IndexKeys.h"
#include "storage/Locale.h"
#include "storage/OrderList.h"
#include "storage/PageCache.h"
#include "storage/RecordLayout.h"
#include "storage/RecordSnapshot.h"
#include "storage/TableHeader.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <string>
#include <vector>

namespace tome {

struct BlobHeader;
class TableWriteLog;

class TableStorage {
public:
    using Notify = std::function<void(int list, int oldPosition, int newPosition)>;

    // What a binary search in an order list ended with: the last position looked at (-1 for an
    // empty list) and the last comparison of the sought key with the key there (-1 sought sorts
    // before, 0 equal, 1 after; -2 for an empty list).
    struct SearchResult {
        int position = -1;
        int result = -2;
        // Where a new record with the sought key goes: after an equal key met, else by the result.
        int insertionPosition() const { return result == -2 ? 0 : (result >= 0 ? position + 1 : position); }
    };

    struct Appended {
        std::int32_t recordNumber = -1;
        std::int64_t autoIncValue = 0;   // the value stored in the ftAutoInc field, 0 without one
    };

    // The file must outlive this object.
    TableStorage(DBFileIO& file, std::string tableName);
    ~TableStorage();
    TableStorage(const TableStorage&) = delete;
    TableStorage& operator=(const TableStorage&) = delete;

    // --- Life -----------------------------------------------------------------------------------
    const std::string& name() const { return m_name; }
    // Takes the new name (after the table was renamed in the file).
    void rename(std::string newName);
    bool isOpen() const { return m_openCount > 0; }
    int openCount() const { return m_openCount; }
    // Raises the open count; the first open loads the table ("Table '%s' not found").
    void open();
    // Lowers the open count; the last close drops what was loaded.
    void close();
    // When open, drops and loads again (after compaction or a change by another process).
    void reload();

    // A batch of operations (they nest): the file holds writes in memory until the outermost
    // endBatch() writes them out at once. When that fails the file is as it was at beginBatch() and
    // this table (like every table of the file, at its next operation) loads it again; the error is
    // raised.
    void beginBatch();
    void endBatch();
    // Loads the table again when a batch of the file was undone since it was loaded (every
    // operation does this first; the database calls it at once after a rollback).
    void catchUp() { requireOpen(); }

    // Text keys compare through this collation (default: the root collation).
    void setCollation(std::shared_ptr<const Collation> collation);
    const Collation& collation() const { return *m_collation; }
    // Regional settings used to show dates and numbers in messages.
    void setLocale(const Locale& locale) { m_locale = locale; }

    // --- Definitions (while open) ---------------------------------------------------------------
    int tableNumber() const { return m_tableNumber; }
    const TableHeader& header() const { return m_header; }
    const std::vector<FieldEntry>& fields() const { return m_header.fields; }
    const std::vector<IndexEntry>& indexes() const { return m_header.indexes; }
    const RecordLayout& layout() const { return m_layout; }
    int fieldCount() const { return m_layout.fieldCount(); }
    int recordSize() const { return m_layout.recordSize(); }
    int fieldOffset(int field) const { return m_layout.offset(field); }
    int autoIncField() const { return m_layout.autoIncField(); }
    const std::vector<int>& keyFields(int index) const { return m_keyFields[static_cast<std::size_t>(index)]; }
    std::int32_t autoIncCounter() const { return m_header.autoIncCounter; }
    // Records appended since the table was created or emptied, deleted ones included.
    std::int32_t recordTabCount() const { return m_header.recordTabCount; }
    bool readOnly() const { return m_file.readOnly(); }

    // --- Order lists ----------------------------------------------------------------------------
    int listCount() const { return static_cast<int>(m_lists.size()); }
    const OrderList& orderList(int list) const { return m_lists.at(static_cast<std::size_t>(list)); }
    // Position of a live record in a list, or -1.
    int positionOf(int list, std::int32_t recordNumber);
    // The same, looking first at positions hint - 1 to hint + 1 (a list holds a record at most
    // once, so meeting it there is its place).
    int positionNear(int list, std::int32_t recordNumber, int hint);

    // --- Records --------------------------------------------------------------------------------
    // Appends a record built from the buffers (inactive or missing fields are stored as zero /
    // empty). An ftAutoInc value of 0 takes the next counter value. Raises "Invalid unique field
    // value '%s'" when a primary or unique index already holds the key; nothing is written then.
    Appended appendRecord(const FieldBuffers& buffers, bool flush = false, const Notify& notify = {});
    // Rewrites the active fields of the record at that position of list 0. An ftAutoInc value of 0
    // keeps the stored value. Blobs still holding the blob read from this very record are not
    // rewritten.
    void updateRecord(const FieldBuffers& buffers, int position, const Notify& notify = {}, bool flush = false);
    // The same for the fields named in `fields` (ascending) only, whatever the active flags of their
    // buffers say: the others are left as stored.
    void updateRecord(const FieldBuffers& buffers, std::span<const int> fields, int position, const Notify& notify = {},
                      bool flush = false);
    // Marks the record at that position of list 0 deleted.
    void deleteRecord(int position, bool flush = false, const Notify& notify = {});
    // Marks every live record of `recordNumbers` deleted (the others are skipped), all or nothing:
    // when a write fails the file and the table are as before and the error is raised. Each order
    // list is passed over once, however many records go. How many were deleted.
    int deleteRecords(const std::vector<std::int32_t>& recordNumbers, bool flush = false);
    // Forgets every record and resets the auto-increment counter.
    void emptyTable();

    // Fills the buffers from the record at that position of a list: every active item, or -- when
    // `buffers` is empty -- one active item per field. Blob values arrive unloaded.
    void readRecord(FieldBuffers& buffers, int list, int position);
    // The plain (decrypted) stored image of the record at that position of a list: every slot at
    // its layout offset, blob-type slots holding blob headers. The span lasts until the next read
    // of this table.
    std::span<const std::uint8_t> recordImage(int list, int position);
    // The same for the record whose body lies at that offset (an item just taken from an order list).
    std::span<const std::uint8_t> recordImageAt(std::int32_t bodyOffset);
    // Asks the processor to fetch the first `bytes` of the record image whose body lies at that
    // offset into its caches when the image is in the page cache; reads nothing from the file. A
    // scan that knows which record comes next hides the memory's latency this way.
    void prefetchRecordAt(std::int32_t bodyOffset, int bytes) const;
    // The same for the slots of those fields only, when the image can be read from the file's map
    // (a snapshot borrows it there, so no other byte of it is touched); else, or without fields, for
    // the whole image, which is copied.
    void prefetchFieldsAt(std::int32_t bodyOffset, std::span<const int> fields) const;
    // The same for the first bytes of the blob a blob field of that record holds, when the file's
    // map can be read (DBFileIO::viewed): the blob header is read from the image there (best done
    // when the image itself was asked for earlier), the blob's bytes are only asked for.
    void prefetchBlobAt(std::int32_t bodyOffset, int field) const;
    // DBFileIO::releaseView for the table's file.
    void releaseView() { m_file.releaseView(); }

    // Takes the record at that position of a list into `snapshot` (reusing its memory).
    void snapshotRecord(RecordSnapshot& snapshot, int list, int position);
    // Right after appendRecord() returned `recordNumber`: takes that record into `snapshot` as
    // snapshotRecord() would, from the plain image the append wrote (nothing is read back). False,
    // and the snapshot untouched, when the last append stored another record.
    bool snapshotAppended(RecordSnapshot& snapshot, std::int32_t recordNumber) const;
    // The same right after updateRecord() stored `recordNumber`: from the plain image the update
    // made, so that nothing is read back -- the file may still hold the rewrite back
    // (DBFileIO::holdWrite). False, and the snapshot untouched, when another write came since.
    bool snapshotUpdated(RecordSnapshot& snapshot, std::int32_t recordNumber) const;
    // Fills `buffer` with one field of a snapshot, as readRecord() would have when it was taken.
    void decodeField(FieldBuffer& buffer, const RecordSnapshot& snapshot, int field) const;
    // Loads the blob that decodeField() left unloaded in `buffer` for blob field `field` of the
    // snapshot, with the very bytes loading it lazily would read now, when the snapshot is still lent
    // from the file's map: nothing has written the file since it was taken, so the blob's header is
    // read from the image in hand and its bytes straight from the map (no call through the origin,
    // no second look-up of the header). False, leaving the buffer alone, otherwise.
    bool loadSnapshotBlob(const FieldBuffer& buffer, const RecordSnapshot& snapshot, int field);
    // One field of a record, decoded (a blob's whole content).
    Value readField(std::int32_t recordNumber, int field);
    // Record number at a position of a list.
    std::int32_t recordNumberAt(int list, int position) const { return orderList(list)[position].recordNumber; }

    // Binary search of `list` (sorted by index `index`) for the key held by the buffers' key
    // fields, comparing the first `keyFieldCount` key fields (all when 0). With `partial`, text
    // holding a "*" compares only the characters before it.
    SearchResult searchKey(const FieldBuffers& key, int list, int index, int keyFieldCount = 0, bool partial = false);
    // For each value, the live record of a primary or unique index whose one key field is neither
    // text nor blob that holds the value (given in the field's type), or -1. Each is a binary search
    // of the index's keys, under one file lock for all. The record's key holds the field's value bit
    // for bit, so the equality is checked on the key: the records themselves are not read (unless
    // their keys were not made yet).
    void findUniqueNumbers(int index, std::span<const Value> values, std::vector<std::int32_t>& records);

    // --- Equality hashes ------------------------------------------------------------------------
    // Whether recordsEqualTo() can answer for a field of that type (integer kinds, booleans,
    // dates, times and text).
    static bool hashableType(FieldType type);
    // The live records whose field holds a value equal to `value` (text compared through the
    // collation, ignoring case when asked), ascending by record number. The first call for a field
    // reads the table once; later calls and every write keep the answer current.
    const std::vector<std::int32_t>& recordsEqualTo(int field, const Value& value, bool caseInsensitive = false);
    // The live records whose fields all hold the given values (field, value), ascending: the answer
    // to a filter "F=1 AND G=2" or to a locate on fields without an index. No condition: every
    // live record.
    std::vector<std::int32_t> recordsMatching(const std::vector<std::pair<int, Value>>& equalities, bool caseInsensitive = false);

    // --- Self-check -----------------------------------------------------------------------------
    // Aborts when the loaded state breaks an invariant above (see DebugChecks.h): the list, tab and
    // header mirrors agree in size with the record count, and -- for tables of up to 256 records, and
    // whenever the record count reaches a power of two, so that a run of appends pays a constant
    // amount per record -- list 0 holds exactly the live records in ascending order and every index
    // list only live records, each once.
    void checkInvariants() const;

private:
    struct RecordItem {
        std::int32_t offset = 0;
        bool deleted = false;
    };
    // An item of a loaded index tab whose next number names a record appended but never committed
    // (a crash between linking and the header's count): memory skips that record already; the file
    // holds `onDisk` until the next append, which may take that record number, rewrites it.
    struct StaleLink {
        int index;
        std::int32_t record;
        std::int32_t onDisk;
    };
    struct HashId {
        int field;
        bool caseInsensitive;
        auto operator<=>(const HashId&) const = default;
    };

    void load();
    // Loading, in its steps (see load()).
    void loadHeader(int table);
    void loadRecordTab(std::int64_t fileLength);
    void loadIndexTab(std::size_t k);
    std::vector<std::int32_t> readIndexItems(std::size_t k);
    void listIndexChain(std::size_t k, const std::vector<std::int32_t>& next);
    void pointPastUncommitted(std::size_t k, std::vector<std::int32_t>& next);
    void drop();
    // Raises the damaged-file error when [offset, offset + size) overlaps a table header.
    void checkNoTableHeaderIn(std::int64_t offset, std::int64_t size) const;
    void checkBlocksApart() const;
    // Both load the table again when a failed batch has put the file back since it was loaded.
    void requireOpen();
    void requireWritable();
    void failed(TableWriteLog& log);

    // Reading.
    // One field of a record image into a buffer; a blob field becomes a lazy blob of that record.
    void decodeField(FieldBuffer& buffer, std::span<const std::uint8_t> image, const OrderItem& item,
                     std::uint64_t blobGeneration, int field) const;
    Bytes readImage(std::int32_t offset);
    // Bytes of the file through the table's page cache (one read serves a record and the blobs
    // appended behind it). Only for bytes this table owns; the span lasts until the next call.
    std::span<const std::uint8_t> readThrough(std::int64_t offset, std::int64_t size);
    // On a miss of page p while a walk moves onward, reads p and the uncached pages after it in one
    // go and returns page p; else null (page p is then read alone). Holds the lock (the caller does).
    PageCache::Page* readPagesAhead(std::int64_t p, std::int64_t fileLength);
    void decryptSlots(std::span<std::uint8_t> image);
    void encryptSlots(std::span<std::uint8_t> image, const std::vector<bool>* only = nullptr);
    bool encrypts(int field) const;
    bool compresses(int field) const;
    std::string loadBlob(std::int64_t headerOffset, int field);
    // The same into `out`, in its room.
    void loadBlob(std::int64_t headerOffset, int field, std::string& out);
    // The blob a header already read describes, into `out`.
    void loadBlob(const BlobHeader& header, int field, std::string& out);
    Bytes processBlob(int field, std::string_view content);
    std::string unprocessBlob(int field, std::span<const std::uint8_t> stored);
    void unprocessBlob(int field, std::span<const std::uint8_t> stored, std::string& out);
    void verifyBlob(TableWriteLog& log, std::int64_t offset, int field, std::string_view content, Bytes stored);

    // Keys (flat, see IndexKeys).
    void appendKeyPart(int index, const ValueView& value, std::string& key);
    // The key of a record from its plain image and the contents of its blob fields (by field).
    void makeKey(int index, std::span<const std::uint8_t> plainImage, const std::vector<std::string_view>& blobs, std::string& key);
    void makeSoughtKey(int index, const FieldBuffers& key, int fields, std::string& out);
    // A record's key, made now when it is not yet; the view lasts until another key is made.
    std::string_view recordKey(int index, std::int32_t recordNumber);
    int compareKeys(int index, std::string_view a, std::string_view b, int fields, bool partial) const;
    // compareKeys() of two records' keys in index `index`, answered from the keys' prefixes when
    // those differ.
    int compareRecordKeys(int index, std::int32_t a, std::int32_t b);
    // Whether two records hold equal keys in index `index` (compareRecordKeys() is 0).
    bool equalRecordKeys(int index, std::int32_t a, std::int32_t b) { return compareRecordKeys(index, a, b) == 0; }
    // Whether the record at that position of list index + 1 holds a key equal to a neighbour's
    // there: equalRecordKeys() of it and each neighbour, answered from m_equalNext once made.
    bool hasEqualNeighbour(int index, int position);
    // Whether no two live records hold equal keys in index `index`, as known from m_equalNext
    // (false when that is not made or out of date).
    bool keysKnownDistinct(int index) const;
    // Whether an update that keeps its record's key in index `index` leaves the record where it
    // is there without asking its neighbours: some index whose key fields are all among this one's,
    // compared alike, is known to hold no two equal keys, so this one holds none either.
    bool keyKnownAlone(int index) const;
    IndexKeys::Prefix keyPrefix(int index, std::string_view key) const;
    int probe(int index, std::string_view key, bool usePrefix, const IndexKeys::Prefix& prefix, std::int32_t recordNumber, int fields, bool partial);
    // Binary search over list k + 1, optionally as if the item at `skip` were not there.
    SearchResult search(int index, std::string_view key, int fields, bool partial, int skip = -1);
    SearchResult searchList(int list, int index, std::string_view key, int fields, bool partial, int skip);
    // `unchanged` (per index, optional): the record's key there is the one it had; not checked.
    void checkUnique(const std::vector<std::string>& keys, const std::vector<SearchResult>& found, std::int32_t self,
                     const std::vector<bool>* unchanged = nullptr);
    std::string keyText(int index, std::string_view key) const;
    std::string valueText(const ValueView& v) const;

    // Appending, in its steps (see appendRecord()).
    struct AppendPlan;
    void encodeNewRecord(const FieldBuffers& buffers, AppendPlan& plan);
    void takeAutoIncValue(AppendPlan& plan);
    void placeNewKeys(AppendPlan& plan);
    void layOutTail(AppendPlan& plan);
    std::span<const std::uint8_t> storedBlob(const AppendPlan& plan, int field) const;
    void fillTail(AppendPlan& plan);
    void writeTail(TableWriteLog& log, const AppendPlan& plan);
    void linkNewIndexItems(TableWriteLog& log, const AppendPlan& plan);
    void writeNewRecordTabItem(TableWriteLog& log, const AppendPlan& plan);
    void commitNewCount(TableWriteLog& log, const AppendPlan& plan);
    void adoptAppended(AppendPlan& plan, const Notify& notify);

    // Updating, in its steps (see updateRecord()).
    struct UpdatePlan;
    void update(const FieldBuffers& buffers, const std::span<const int>* fields, int position, const Notify& notify, bool flush);
    void applyGivenFields(const FieldBuffers& buffers, const std::span<const int>* fields, UpdatePlan& plan);
    void applyGivenField(const FieldBuffers& buffers, int f, const Blob::Source& self, UpdatePlan& plan);
    bool slotDiffers(const UpdatePlan& plan, int f) const;
    void makeUpdatedKeys(UpdatePlan& plan);
    void placeUpdatedKeys(UpdatePlan& plan);
    void writeChangedBlobs(TableWriteLog& log, UpdatePlan& plan);
    void rewriteRecordImage(TableWriteLog& log, UpdatePlan& plan);
    void writeHeldBlobs(TableWriteLog& log, UpdatePlan& plan);
    void relinkMovedItems(TableWriteLog& log, const UpdatePlan& plan);
    void adoptUpdated(const UpdatePlan& plan, const Notify& notify);

    // Writing.
    void putHeaderInt(int at, std::int32_t value);
    void writeHeader(TableWriteLog& log);
    void writeNext(TableWriteLog& log, int index, std::int32_t record, std::int32_t next);
    void writeItem(TableWriteLog& log, int index, std::int32_t record, std::int32_t next);
    void setHead(int index, std::int32_t head);
    // Points the links that still name an uncommitted record past it in the file too.
    void repairStaleLinks(TableWriteLog& log);
    void linkAfter(TableWriteLog& log, int index, std::int32_t record, int predecessorPosition, int skip);

    // Hashes.
    std::optional<std::string> hashKey(int field, const Value& value, bool caseInsensitive) const;
    void hashAdd(std::int32_t recordNumber, std::span<const std::uint8_t> plainImage);
    void hashRemove(std::int32_t recordNumber);

    DBFileIO& m_file;
    std::string m_name;
    int m_openCount = 0;
    int m_tableNumber = -1;
    bool m_refuseWrites = false;
    std::shared_ptr<const Collation> m_collation;
    Locale m_locale;
    std::shared_ptr<BlobOrigin> m_blobOrigin;   // while loaded: where the blobs read from it load
    bool m_loaded = false;
    std::uint64_t m_fileRestores = 0;   // the file's restoreCount() when loaded
    std::uint64_t m_generationCounter = 0;

    // Loaded state.
    std::int32_t m_headerOffset = 0;
    Bytes m_headerBytes;            // the header as stored, patched in place
    Bytes m_committedHeader;        // the header as the file holds it
    bool m_cleanSlots = false;      // unused slots of the last tab blocks are zero, as written
    // The pages of the file read through readThrough().
    PageCache m_pages;
    std::int64_t m_nextMissPage = -1;   // the page after the last one a miss read (readPagesAhead)
    Bytes m_aheadBytes;                 // the pages read in one go
    Bytes m_scratch;
    std::vector<std::string_view> m_appendBlobs;   // appendRecord's blob contents (in the buffers)
    Bytes m_appendTail;                       // appendRecord's tail, kept for its capacity
    Bytes m_appendedImage;                    // the plain image of the record appended last
    OrderItem m_appendedItem{0, -1};          // and its place
    std::uint64_t m_writes = 0;               // write operations begun
    Bytes m_updatedImage;                     // the plain image of the record updated last
    OrderItem m_updatedItem{0, -1};           // and its place
    std::uint64_t m_updatedStamp = 0;         // m_writes when it was stored
    // The room of the last append's plan, for the next one: image, positions, blob offsets.
    Bytes m_spareImage;
    std::vector<int> m_sparePositions;
    std::vector<std::int64_t> m_spareBlobOffsets;
    Bytes m_recordImage;                      // readRecord's decrypted image
    int m_headerDirtyEnd = 0;       // bytes [33, m_headerDirtyEnd) need writing
    TableHeader m_header;
    RecordLayout m_layout;
    std::vector<std::vector<int>> m_keyFields;
    std::vector<std::int32_t> m_recordBlocks;
    std::vector<RecordItem> m_items;
    std::vector<std::uint64_t> m_blobGeneration;
    std::vector<IndexChain> m_chains;
    std::vector<StaleLink> m_staleLinks;
    std::vector<OrderList> m_lists;
    std::vector<IndexKeys> m_keys;                   // per index
    std::vector<std::vector<FieldType>> m_keyTypes;  // per index, per key field
    std::vector<std::uint8_t> m_searchEndedAtEnds;   // per index: the last search ended beyond an end
    // Scratch space that keeps its capacity: appendRecord's keys and search results, a sort key, a
    // key made on demand, a key copied for positionOf.
    std::vector<std::string> m_newKeys;
    std::vector<SearchResult> m_found;
    std::string m_sortKey;
    std::string m_madeKey;
    std::string m_ownKey;
    std::map<HashId, EqualityHash> m_hashes;
    std::unique_ptr<UpdatePlan> m_sparePlan;   // updateRecord()'s plan, kept for its room
    // Per index: for each position of list k + 1, whether its record's key equals the next one's.
    // Made in one pass once the questions since the list or the index's keys last changed have paid
    // for it (a run of updates that keep their keys asks for every record), and trusted only while
    // the stamps of both are the ones it was made from.
    struct EqualNext {
        std::vector<std::uint8_t> flags;
        std::uint64_t listStamp = 0;
        std::uint64_t keysStamp = 0;
        std::size_t questions = 0;
        bool made = false;
        bool ascending = false;   // made, and every key sorts strictly after the one before it
        bool failed = false;   // making it raised: not tried again before a change
    };
    std::vector<EqualNext> m_equalNext;
};

} // namespace tome
