// Table: the cursor through which the program reads and changes one table of a database.
//
// A cursor opens a table of a database found by name through a session, walks the table's records
// in the order of an index (or in append order), exposes the current record's fields, appends,
// edits and deletes records, locates records by value, and restricts the visible records with a
// filter expression or a key range.
//
// Design. The cursor keeps a *view*: its own copy of one order list of the table storage object
// (list 0 in append order, list k + 1 for index k), possibly reduced by a range and then by a
// filter. Every item is a (record-body offset, record number) pair; the position is an index into
// the view. Records are read from the file when they become current. Writes go through table
// storage at once; the cursor then places the written record in its own view: by its key position
// with an index active, at the end in append order. A filtered view is not evaluated again when a
// record changes: a record appended or edited through the cursor stays visible until the filter is
// applied again.
//
// The states are those of a data-access dataset: Inactive (closed), Browse, Edit and Insert. Edit
// on an empty view starts an insert. Moving, filtering, switching the index and similar operations
// first post pending changes.
//
// Fast paths that never change a result or an order:
//   - Filters of the program's shape (FIELD = integer or FIELD = 'text', joined by AND) are answered
//     from table storage's equality hashes, ordered by the records' positions in the base order
//     list; anything else reads every record of the base order.
//   - Locate without a usable unique index takes its candidates from the same hashes and picks the
//     first one in view order; fields that cannot be hashed are compared record by record.
//
// Deliberate choices (sound forms of the engine's documented behaviour):
//   - Locate uses a binary search only with a primary or unique index; with a non-unique index the
//     equal keys are many and the first equal record *in view order* is the answer, as without an
//     index (a binary search would land on an arbitrary one, possibly filtered out of the view).
//   - Switching IndexName on an open cursor keeps its range and filter (reapplies them in the new
//     order) instead of silently showing unfiltered records while Filtered is still true.
//   - A filter that fails while being applied leaves the previous view, filter text and options.
//   - Percentages of the filter progress are computed exactly in integers (i * 100 / count).
//
// Invariants:
//   1. While open: 0 <= position < view size, or the view is empty (position 0, eof and bof).
//   2. In Browse the record buffer holds the current record as read from the file (or is empty
//      without a current record); in Edit and Insert it holds the record being written.
//   3. A failed post leaves the cursor in its Edit or Insert state with the buffer as it was.
#pragma once

#include "storage/Collation.h"
#include "storage/CursorField.h"
#include "storage/DatabaseClient.h"
#include "storage/FieldBuffer.h"
#include "storage/FieldEntry.h"
#include "storage/FilterField.h"
#include "storage/Filter.h"
#include "storage/IndexEntry.h"
#include "storage/Locale.h"
#include "storage/Medium.h"
#include "storage/RecordSnapshot.h"
#include "storage/OrderList.h"
#include "storage/Value.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tome {

class Database;
class FileLock;
class Session;
class TableStorage;

// Options of Table::locate().
struct LocateOptions {
    bool caseInsensitive = false;
    // The sought texts are prefixes of the stored ones (compared record by record).
    bool partialKey = false;
};

class Table : public DatabaseClient {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    struct IndexDef {
        std::string name;
        std::string fields;   // key field names joined with ","
        std::uint8_t options = 0;
    };

    using ProgressEvent = std::function<void(Table&, int percent)>;
    using FilterRecordEvent = std::function<bool(Table&)>;

    // `owner` groups the cursor with the database objects of the same owner (a database object of
    // that owner is preferred when several have the cursor's DatabaseName).
    explicit Table(const void* owner = nullptr);
    ~Table() override;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // --- Properties -------------------------------------------------------------------------------
    // The ones marked (closed) raise "Cannot perform this operation on an open dataset" when open.
    const std::string& databaseName() const { return m_databaseName; }
    void setDatabaseName(const std::string& name);   // (closed); clears TableName and IndexName
    const std::string& sessionName() const { return m_sessionName; }
    void setSessionName(const std::string& name);    // (closed); empty = "Default"
    const std::string& tableName() const { return m_tableName; }
    void setTableName(const std::string& name);      // (closed)
    MediumType mediumType() const { return m_mediumType; }
    void setMediumType(MediumType type);             // (closed)
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);                 // (closed)
    // Handed to the database's password setter when the cursor opens.
    void setPassword(const std::string& password) { m_password = password; }

    const std::string& indexName() const { return m_indexName; }
    // On an open cursor: posts pending changes, switches the order, reapplies range and filter and
    // moves to the first record. A name that names no index means the default order.
    void setIndexName(const std::string& name);
    // The index giving the order (-1 = append order) and its name ("" in append order).
    int activeIndex() const { return m_activeIndex; }
    std::string activeIndexName() const;

    // Text comparisons (filters, locating) use the table storage's collation; a collation given
    // here is handed to the table storage when the cursor opens. The locale reads numbers and dates.
    void setCollation(std::shared_ptr<const Collation> collation) { m_collation = std::move(collation); }
    void setLocale(const Locale& locale) { m_locale = locale; }
    const Locale& locale() const { return m_locale; }

    // --- Opening ----------------------------------------------------------------------------------
    // Acquires the database through the session (connecting it, checking access), opens the table
    // ("Table '%s' not found"), chooses the index, applies the master range and the filter, and
    // moves to the first record.
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    State state() const { return m_state; }
    // False when ReadOnly is set or the database file is read-only.
    bool canModify() const;

    const std::vector<FieldEntry>& fieldDefs() const { return m_fieldDefs; }
    const std::vector<IndexDef>& indexDefs() const { return m_indexDefs; }
    // The database the open cursor uses (null when closed).
    Database* database() const { return m_database; }

    // --- Navigation -------------------------------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    // Moves by `distance` records (negative: backwards); returns how far it moved.
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_view.empty(); }
    int recordCount() const { return static_cast<int>(m_view.size()); }
    // 1-based position of the current record; 0 without one.
    int recNo() const;
    void setRecNo(int recNo);

    // --- Fields -----------------------------------------------------------------------------------
    int fieldCount() const { return static_cast<int>(m_fieldDefs.size()); }
    // "Field '%s' not found".
    CursorField fieldByName(std::string_view name);
    CursorField field(int index);
    // Position of a field (any letter case), or -1.
    int fieldIndex(std::string_view name) const;
    Value value(std::string_view name) { return fieldByName(name).value(); }
    void setValue(std::string_view name, const Value& value) { fieldByName(name).setValue(value); }

    // --- Changing records -------------------------------------------------------------------------
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Whether the record buffer was changed since Edit, Append or Insert.
    bool modified() const { return m_modified; }
    // Deletes every record whose `field` (an integer kind) holds one of `values`, whether the view
    // shows it or not, and returns how many went. The records are found through the table's
    // equality hash, not by moving the cursor; the view is rebuilt once at the end (staying on the
    // current record when it is still there). Posts pending changes first. For deleting many rows
    // by key in one go (inside a batch): each is one delete, as deleteRecord() would make it.
    int deleteRecords(std::string_view field, const std::vector<std::int64_t>& values);
    // Posts pending changes, forgets every record of the table and leaves an empty view.
    void emptyTable();
    // While a batch is open (counted), writes never flush the file to disk, and on an open cursor
    // the file holds them in memory (with the file lock held) until the outermost endBatch() writes
    // them out at once. When that fails the file is put back as it was at beginBatch(), the cursor
    // shows what it holds, and the write error is raised. Closing the cursor ends its batch.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batch > 0; }

    // --- Filter -----------------------------------------------------------------------------------
    const std::string& filter() const { return m_filterText; }
    // On an open cursor a non-empty text is parsed at once (its errors are raised, and the previous
    // text is kept); when it changed and the cursor is filtered, the filter is applied again.
    void setFilter(const std::string& text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool filtered);
    FilterOptions filterOptions() const { return m_filterOptions; }
    void setFilterOptions(FilterOptions options);
    // Raised for each record while a filter is applied, with the integer part of i / count * 100.
    ProgressEvent onFilterProgress;
    // Asked for every record while a filter is applied; false hides the record. The handler reads
    // the record through the cursor's fields and must not move or change the cursor.
    FilterRecordEvent onFilterRecord;
    // Called with true before and false after a filter is applied, when the session's SQLHourGlass
    // is set: the program shows its database-wait cursor meanwhile.
    std::function<void(bool busy)> onWaitCursor;

    // --- Searching --------------------------------------------------------------------------------
    // Moves to the first record (in view order) whose fields equal the values; false (without
    // moving) when there is none. Values are converted to their fields' types.
    bool locate(const std::vector<std::string>& fields, const std::vector<Value>& values, LocateOptions options = {});
    bool locate(std::string_view field, const Value& value, LocateOptions options = {});
    // The values of `resultFields` of the record locate() would find, without moving; nothing when
    // none is found.
    std::optional<std::vector<Value>> lookup(const std::vector<std::string>& fields, const std::vector<Value>& values,
                                             const std::vector<std::string>& resultFields);

    // The bookmarks of the view's records whose `field` equals one of `values` (converted to the
    // field's type and compared as locate() compares), in view order, each once; without moving.
    // With a primary or unique index on that field alone, of a type other than text or blob, each
    // value is one search of the index's keys held in memory and no record is read; otherwise the
    // records are found as locate() finds its candidates (every one of them, not only the first).
    std::vector<std::int32_t> bookmarksOf(std::string_view field, std::span<const Value> values);
    // Moves to each of these records in turn, as gotoBookmark() would, and calls `visit` there
    // (which reads fields and must not move the cursor); records no longer in the view are passed
    // over. The records ahead are asked for the way next() asks for them, so a walk over a chosen
    // part of a large table does not wait on each record's memory in turn.
    void visitBookmarks(std::span<const std::int32_t> bookmarks, const std::function<void()>& visit);

    // --- Bookmarks --------------------------------------------------------------------------------
    // The current record's number, or -1 without a current record.
    std::int32_t bookmark() const;
    bool bookmarkValid(std::int32_t bookmark) const;
    // "Bookmark not found" when the record is not in the view.
    void gotoBookmark(std::int32_t bookmark);

    // Rebuilds the view from the order list, reapplies range and filter, and stays on the current
    // record when it is still visible (else moves to the first record).
    void refresh();

    // --- Long reads -------------------------------------------------------------------------------
    // While a ReadHold lives, the file of the cursor's database stays locked (the lock nests), so
    // the records and blobs that any cursor of that file reads come straight from the file's map:
    // a walk over thousands of records costs no system call and no page copied per record. Other
    // connections wait to write meanwhile, so hold it around one walk. The current record is not
    // even copied then, only when a write or the end of the hold would change what it shows. The
    // cursor must be open and stay connected while the hold lives; on a closed cursor the hold does
    // nothing.
    class ReadHold {
    public:
        explicit ReadHold(Table& table);
        ~ReadHold();
        ReadHold(const ReadHold&) = delete;
        ReadHold& operator=(const ReadHold&) = delete;

    private:
        FileLock* m_lock = nullptr;
    };

    // --- Ranges and master/detail -----------------------------------------------------------------
    // Restricts the view to the records whose leading key fields of the active index equal the
    // values ("No index currently active" in append order); turns Filtered off.
    void setRange(const std::vector<Value>& keyValues);
    void cancelRange();
    bool rangeActive() const { return m_rangeActive; }
    // Links this cursor to a master: while the master is open the range follows the master's
    // current values of `masterFields`. "Circular datalinks are not allowed" for a link back to
    // this cursor. A null master removes the link.
    void setMasterSource(Table* master, std::vector<std::string> masterFields);
    Table* masterSource() const { return m_master; }

    // Hands back the memory pages that reads through the file's map have touched (DBFileIO::
    // releaseView); for readers that walk many large blobs once. Nothing while closed.
    void releaseMappedPages();

    // --- DatabaseClient ---------------------------------------------------------------------------
    void closeForDisconnect(Database&) override;
    void databaseCompacting(Database&) override;
    void databaseCompacted(Database&, bool succeeded) override;
    void databaseRestored(Database&) override;

private:
    friend class CursorField;

    // Field access for CursorField.
    const FieldEntry& fieldDef(int index) const;
    bool fieldIsNull() const;
    Value fieldValue(int index) const;
    // The same without a copy; valid until the cursor moves or the field changes.
    const Value& fieldValueRef(int index) const;
    void setFieldValue(int index, const Value& value);
    // setFieldValue(index, Value::text(bytes)), without making the value first when a text field's
    // slot holds the bytes as they are.
    void setFieldText(int index, std::string_view bytes);
    void fieldSet(int index);
    void keepingReadHints(const std::function<void()>& reread);
    void postEdited(int at0, const std::function<void(int, int, int)>& notify, bool flush);
    std::int32_t today() const;

    void requireClosed() const;
    void requireOpen() const;
    void requireWritable() const;
    void checkBrowseMode();
    void readCurrent();
    // Position of a live record in the table's list 0, or -1.
    int list0Position(std::int32_t recordNumber) const;
    void prepareBuffer();
    // The buffer shows the record in m_snapshot, each field decoded when first read.
    void showSnapshot();
    void clearBuffer();
    FieldBuffers newRecord() const;
    // Decodes the fields of the current record that were not read yet.
    void decodePendingFields() const;
    void moveTo(int position);
    void refreshAfterDeletes();
    void recordChanged();

    int chooseIndex(const std::string& name) const;
    int activeList() const { return m_activeIndex + 1; }
    void resolveIndex();
    void loadDefinitions();
    bool usingRange() const;
    std::vector<FilterField> filterFields() const;
    // The order list of the active index, reduced to the range when one applies.
    std::vector<OrderItem> baseView();
    std::vector<OrderItem> rangeView();
    // The view for that filter (or the base view when not filtered); raises without changing
    // anything.
    std::vector<OrderItem> computeView(const std::string& text, FilterOptions options, bool filtered,
                                       std::optional<Filter> parsed = std::nullopt);
    std::optional<std::vector<OrderItem>> hashedView(const std::string& text, FilterOptions options);
    int viewInsertionPoint(int fullPosition);
    int viewPositionOf(std::int32_t recordNumber) const;
    void viewChanged() { m_viewMapValid = false; }
    void progress(int i, int count);

    int findRecord(std::span<const std::string> fields, std::span<const Value> values, LocateOptions options);
    bool locateAt(int position);
    bool masterLinkActive() const;
    void takeMasterValues();
    void masterChanged();
    void liftMasterRange();
    void addDetail(Table* detail);
    void removeDetail(Table* detail);
    void releaseDatabase();

    // Properties.
    const void* m_owner;
    std::string m_databaseName;
    std::string m_sessionName;
    std::string m_tableName;
    std::string m_indexName;
    MediumType m_mediumType = MediumType::Disk;
    bool m_readOnly = false;
    std::optional<std::string> m_password;
    std::shared_ptr<const Collation> m_collation;
    Locale m_locale;
    std::string m_filterText;
    bool m_filtered = false;
    FilterOptions m_filterOptions;

    // Open state.
    State m_state = State::Inactive;
    Session* m_session = nullptr;
    Database* m_database = nullptr;
    std::shared_ptr<TableStorage> m_storage;
    std::vector<FieldEntry> m_fieldDefs;
    // Each field's name in upper case -> its position (the first of equal names): fieldIndex() finds
    // a name without comparing it with every field's.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_fieldPositions;
    // The fields found last by fieldIndex(), by a hash of the name's length and end letters: a name
    // written exactly as its field's is found again without upper-casing and hashing it (row
    // readers ask for the same few names on every record). 0 = none, else position + 1.
    static constexpr std::size_t kNameMemoSize = 64;
    mutable std::array<int, kNameMemoSize> m_nameMemo{};
    static std::size_t nameMemoSlot(std::string_view name)
    {
        return (name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 + static_cast<unsigned char>(name.back())) %
               kNameMemoSize;
    }
    // The fields read from the current record (the first few), and among them the blob fields: a
    // walk reads the same ones of the records ahead, so next() asks for their slots and their blobs'
    // bytes early.
    mutable std::vector<int> m_fieldsRead;
    mutable std::vector<int> m_blobsRead;
    std::vector<int> m_keptBlobsRead;   // keepingReadHints()'s room
    std::vector<IndexDef> m_indexDefs;
    int m_activeIndex = -1;
    std::vector<OrderItem> m_view;
    int m_position = 0;
    bool m_eof = true;
    bool m_bof = true;
    // The current record: a snapshot of its image, decoded into m_buffer field by field as the
    // fields are read (a scan that reads two fields of a wide record decodes two). In Edit too; a
    // field set there is no longer pending, and post() decodes the rest (see postEdited()). While
    // the file lock is held the snapshot borrows the image from the file's map instead of copying
    // it, and copies it only when the file is about to be written or let go (RecordSnapshot): the
    // fields read the record as it was when the cursor moved there either way.
    mutable FieldBuffers m_buffer;
    RecordSnapshot m_snapshot;
    mutable std::vector<char> m_pendingFields;   // per field: m_buffer still lacks it
    mutable std::vector<int> m_decodedFields;    // the fields no longer pending since the record was read
    std::vector<int> m_givenFields;              // postEdited(): the fields handed over
    // The fields whose slot must be looked at before it is left out of a post (see postEdited()),
    // ending in -1 once made for the open table.
    std::vector<int> m_lookedAtFields;
    bool m_hasRecord = false;          // the buffer holds the current record
    bool m_modified = false;
    int m_batch = 0;
    bool m_fileBatch = false;   // the storage's batch is open for this cursor's batch
    bool m_rangeActive = false;
    bool m_rangeNothing = false;       // the master has no current record: an empty range
    std::vector<Value> m_rangeValues;
    mutable std::vector<std::int32_t> m_viewMap;   // record number -> view position, -1
    mutable std::vector<std::int32_t> m_viewMapSet;   // the record numbers m_viewMap holds a position for
    mutable bool m_viewMapValid = false;
    // The current record's primary key, remembered over a compaction.
    std::optional<std::pair<std::vector<std::string>, std::vector<Value>>> m_compactKey;
    int m_compactRecNo = 0;

    // Room findRecord() reuses from call to call: the fields sought, their values, and the key.
    std::vector<int> m_soughtFields;
    std::vector<Value> m_soughtValues;
    FieldBuffers m_soughtKey;

    // Master/detail.
    Table* m_master = nullptr;
    std::vector<std::string> m_masterFields;
    std::vector<Table*> m_details;
};

} // namespace tome
