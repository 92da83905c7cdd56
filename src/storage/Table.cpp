/*
 * Table is a cursor over one table's storage. open() gets the database through its session and the
 * TableStorage, then builds a view and moves to the view's first record. The view is a vector of
 * order items taken from the active index's order list and narrowed by a range or a filter.
 * Navigation moves a position within that view and takes a snapshot of the record there, whose
 * fields are decoded only when read. Edit, insert, post and delete go through TableStorage and
 * then patch the view in place, while filter settings, master/detail links and compaction events
 * rebuild the view and place the cursor again.
 */
#include "storage/Table.h"

#include "storage/CompareValues.h"
#include "storage/CursorConvert.h"
#include "storage/CursorEqualityTerms.h"
#include "storage/CursorRecordImage.h"
#include "storage/StoredRecordImage.h"
#include "storage/Database.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/FilterField.h"
#include "storage/NameText.h"
#include "storage/Session.h"
#include "storage/SessionList.h"
#include "storage/TableStorage.h"
#include "storage/ValueDate.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace tome {

namespace {

// The messages raised when a cursor operation is tried in a state that does not allow it.
const char* const kOpenDataset = "Cannot perform this operation on an open dataset";
const char* const kClosedDataset = "Cannot perform this operation on a closed dataset";
const char* const kNotEditing = "Dataset not in edit or insert mode";
const char* const kReadOnlyDataset = "Cannot modify a read-only dataset";
const char* const kEmptyDataset = "Cannot perform this operation on an empty dataset";

// Two option sets filter alike when both flags agree, and setFilterOptions() then keeps the
// current view.
bool sameOptions(FilterOptions a, FilterOptions b)
{
    return a.caseInsensitive == b.caseInsensitive && a.noPartialCompare == b.noPartialCompare;
}

std::size_t sz(int i) { return static_cast<std::size_t>(i); }

// A new record's values: today in date fields, the time in time fields, the epoch in date-time
// fields, the empty value of its type elsewhere. A record of as many buffers is filled in place (its
// buffers keep their room), as a new one would be. The clock is read once, and only when a field
// needs it.
void fillNewRecord(FieldBuffers& record, const std::vector<FieldEntry>& fieldDefs, const Locale& locale)
{
    // The outer optional marks whether the clock was read at all, and the inner one whether the
    // stamp split into a date and a time, so a failed split is not retried for each field.
    std::optional<std::optional<SplitDateTime>> clock;
    const auto now = [&clock]() -> const std::optional<SplitDateTime>& {
        if (!clock)
            clock = splitDateTime(currentDateTimeStamp());
        return *clock;
    };
    constexpr double kEpochStamp = static_cast<double>(kDateTimeNumberEpochDay) * static_cast<double>(kMillisecondsPerDay);
    // When the counts match, the buffers are refilled in place so their room is reused from insert
    // to insert; any other count, such as an empty buffer, rebuilds the record from scratch.
    if (record.size() == fieldDefs.size()) {
        for (std::size_t i = 0; i < fieldDefs.size(); ++i) {
            record[i].active = true;
            Value& v = record[i].valueToFill();
            switch (const FieldType type = fieldDefs[i].type) {
            // If the clock's stamp cannot be split, a date field gets the epoch day and a time
            // field gets zero milliseconds.
            case FieldType::Date: v.assign(type, now() ? now()->dayNumber : kDateTimeNumberEpochDay, 0, {}); break;
            case FieldType::Time: v.assign(type, now() ? now()->milliseconds : 0, 0, {}); break;
            case FieldType::DateTime: v.assign(type, 0, kEpochStamp, {}); break;
            default: v.resetText(type);   // the empty value of every other type: no bytes, zero
            }
        }
        return;
    }
    const auto blank = [&](const FieldEntry& f) {
        switch (f.type) {
        case FieldType::Date: return Value::date(now() ? now()->dayNumber : kDateTimeNumberEpochDay);
        case FieldType::Time: return Value::time(now() ? now()->milliseconds : 0);
        case FieldType::DateTime: return Value::dateTime(kEpochStamp);
        // Converting an empty Value to the field's type gives that type's empty value.
        default: return convertValue(Value(), f.type, locale);
        }
    };
    record.clear();
    record.reserve(fieldDefs.size());
    for (const FieldEntry& f : fieldDefs)
        record.emplace_back(blank(f));
}

} // namespace

Table::Table(const void* owner) : m_owner(owner) {}

Table::~Table()
{
    // close() can throw, since it rethrows a failed batch end, so the exception is swallowed here.
    try {
        close();
    } catch (...) {   // NOLINT(bugprone-empty-catch): nothing can be reported from a destructor
    }
    // Unlinks from the master so that it no longer calls masterChanged() on this dead detail.
    if (m_master)
        m_master->removeDetail(this);
    // The loop runs over a copy, so changes made to m_details during the calls cannot disturb it;
    // each detail loses its master and its link fields and then drops its range.
    for (Table* detail : std::vector<Table*>(m_details)) {
        detail->m_master = nullptr;
        detail->m_masterFields.clear();
        try {
            detail->liftMasterRange();
        } catch (...) {   // NOLINT(bugprone-empty-catch)
        }
    }
}

// --- Properties ----------------------------------------------------------------------------------

void Table::requireClosed() const
{
    if (isOpen())
        throw Error(kOpenDataset);
}

void Table::requireOpen() const
{
    if (!isOpen())
        throw Error(kClosedDataset);
}

void Table::setDatabaseName(const std::string& name)
{
    requireClosed();
    m_databaseName = name;
    // Changing the database clears the table and index names, so a cursor never keeps names chosen
    // in another database.
    m_tableName.clear();
    m_indexName.clear();
}

void Table::setSessionName(const std::string& name)
{
    requireClosed();
    m_sessionName = name;
}

void Table::setTableName(const std::string& name)
{
    requireClosed();
    m_tableName = name;
}

void Table::setMediumType(MediumType type)
{
    requireClosed();
    m_mediumType = type;
}

void Table::setReadOnly(bool readOnly)
{
    requireClosed();
    m_readOnly = readOnly;
}

std::string Table::activeIndexName() const
{
    // -1 means no index, which is record order; a position past the loaded definitions also reads
    // as no index.
    if (m_activeIndex < 0 || sz(m_activeIndex) >= m_indexDefs.size())
        return {};
    return m_indexDefs[sz(m_activeIndex)].name;
}

bool Table::canModify() const
{
    // The cursor's own ReadOnly flag and the storage's read-only state must both allow writing,
    // and a closed cursor can never modify.
    return isOpen() && !m_readOnly && m_storage && !m_storage->readOnly();
}

void Table::requireWritable() const
{
    requireOpen();
    if (!canModify())
        throw Error(kReadOnlyDataset);
}

// --- Opening and closing -------------------------------------------------------------------------

void Table::open()
{
    if (isOpen())
        return;
    // An empty session name resolves to the default session, and an unknown name fails before
    // anything is acquired.
    Session* session = SessionList::instance().find(m_sessionName);
    if (!session)
        throw Error("Invalid session name " + m_sessionName);

    // A password handed to the cursor goes to its database; a database made on demand gets it
    // through the session's list for the moment of opening.
    bool lent = false;
    // A database that is already known takes the password directly. Otherwise the password is lent
    // to the session's list only when it is not listed there yet, so removing it afterwards never
    // takes away a password the user added.
    if (m_password) {
        if (Database* known = session->findDatabase(m_databaseName)) {
            known->setPassword(*m_password);
        } else {
            const std::vector<std::string> listed = session->passwords();
            if (std::find(listed.begin(), listed.end(), *m_password) == listed.end()) {
                session->addPassword(*m_password);
                lent = true;
            }
        }
    }
    Database* database = nullptr;
    try {
        database = &session->openDatabase(m_databaseName, m_mediumType, m_owner);
    } catch (...) {
        // The lent password is withdrawn on failure and on success alike, so it stays in the list
        // only while the database is being opened.
        if (lent)
            session->removePassword(*m_password);
        throw;
    }
    if (lent)
        session->removePassword(*m_password);
    // Session and database are recorded only after openDatabase() succeeds, so releaseDatabase()
    // undoes exactly that one acquisition.
    m_session = session;
    m_database = database;

    std::shared_ptr<TableStorage> storage = database->tableStorage(m_tableName);
    if (!storage) {
        // A missing table gives the database's holder count back before the error is thrown.
        releaseDatabase();
        throw Error("Table '" + m_tableName + "' not found");
    }
    try {
        storage->open();
    } catch (...) {
        releaseDatabase();
        throw;
    }
    // A collation set on the cursor replaces the storage's collation only when it is a different
    // object.
    if (m_collation && &storage->collation() != m_collation.get())
        storage->setCollation(m_collation);
    storage->setLocale(m_locale);
    m_storage = std::move(storage);
    // The database keeps this cursor as a client until close() unregisters it.
    database->registerClient(this);
    // Browse is set before the definitions and the view are built; any failure below is undone by
    // close(), which gives back the storage and the database.
    m_state = State::Browse;

    try {
        loadDefinitions();
        resolveIndex();
        // A range left from an earlier opening is dropped, and a live master link sets a new one
        // from the master's current record.
        m_rangeActive = false;
        m_rangeNothing = false;
        if (masterLinkActive())
            takeMasterValues();
        // Built from the filter text, the options and the Filtered flag that were set while the
        // cursor was closed.
        m_view = computeView(m_filterText, m_filterOptions, m_filtered);
        viewChanged();
        first();
    } catch (...) {
        close();
        throw;
    }
}

void Table::close()
{
    if (!isOpen())
        return;
    // Any edit or insert in progress is dropped without being posted.
    m_state = State::Browse;
    m_modified = false;
    // The details drop their master ranges before this cursor loses its records; a detail whose
    // view cannot be rebuilt is left as it is.
    for (Table* detail : std::vector<Table*>(m_details)) {
        try {
            detail->liftMasterRange();
        } catch (...) {   // NOLINT(bugprone-empty-catch): a detail that cannot widen stays as it is
        }
    }
    // Everything read from the table is dropped: the view, the view map, the buffer, the decode
    // flags, the read hints and the definitions.
    m_view.clear();
    viewChanged();
    m_viewMap.clear();
    m_viewMapSet.clear();
    m_buffer.clear();
    m_pendingFields.clear();
    m_decodedFields.clear();
    m_fieldsRead.clear();
    m_blobsRead.clear();
    m_hasRecord = false;
    m_fieldDefs.clear();
    m_fieldPositions.clear();
    // m_nameMemo holds field positions plus one and 0 means unset, so filling it with zero forgets
    // every remembered name.
    m_nameMemo.fill(0);
    m_indexDefs.clear();
    m_activeIndex = -1;
    m_position = 0;
    m_eof = m_bof = true;
    m_rangeActive = false;
    m_rangeNothing = false;
    m_batch = 0;
    // A batch still open at close is ended here. Its error is kept and rethrown only after the
    // storage and the database have been released, so a failed write does not leave the cursor
    // half open.
    std::exception_ptr batchError;
    if (std::exchange(m_fileBatch, false) && m_storage) {
        try {
            m_storage->endBatch();
        } catch (...) {
            batchError = std::current_exception();
        }
    }
    if (m_database)
        m_database->unregisterClient(this);
    if (m_storage) {
        m_storage->close();
        m_storage.reset();
    }
    m_state = State::Inactive;
    releaseDatabase();
    if (batchError)
        std::rethrow_exception(batchError);
}

void Table::beginBatch()
{
    // Only the outermost beginBatch() starts a batch on the storage; nested calls only raise the
    // count.
    if (m_batch == 0 && m_storage && !m_fileBatch) {
        m_storage->beginBatch();
        m_fileBatch = true;
    }
    ++m_batch;
}

void Table::endBatch()
{
    // Returns early when no batch is open, when an outer batch still holds, or when no storage
    // batch was started. m_fileBatch is cleared before endBatch() runs, so a failing end is never
    // tried a second time.
    if (m_batch == 0 || --m_batch > 0 || !std::exchange(m_fileBatch, false) || !m_storage)
        return;
    try {
        m_storage->endBatch();
    } catch (...) {
        // After a failed batch write the browsing view is rebuilt, so the cursor shows what the
        // storage now holds; an error from that rebuild is dropped in favour of the write error.
        if (m_state == State::Browse) {
            try {
                refresh();
            } catch (...) {   // NOLINT(bugprone-empty-catch): the write error is the one to report
            }
        }
        throw;
    }
}

void Table::releaseMappedPages()
{
    // Passes the call on to the storage and does nothing while the cursor is closed.
    if (m_storage)
        m_storage->releaseView();
}

void Table::releaseDatabase()
{
    // Both pointers are cleared first, so a second call does nothing; this lets close() call it
    // after open() already released the database.
    Database* database = std::exchange(m_database, nullptr);
    Session* session = std::exchange(m_session, nullptr);
    if (database && session)
        session->closeDatabase(*database);
}

void Table::closeForDisconnect(Database&)
{
    close();
}

// --- Index choice and views ----------------------------------------------------------------------

int Table::chooseIndex(const std::string& name) const
{
    const auto& indexes = m_storage->indexes();
    // A named index is looked up in any letter case. An unknown or empty name falls back to the
    // primary index, and with no primary index the cursor uses record order (-1).
    if (!name.empty()) {
        for (std::size_t k = 0; k < indexes.size(); ++k) {
            if (sameName(indexes[k].name, name))
                return static_cast<int>(k);
        }
    }
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        if (indexes[k].primary())
            return static_cast<int>(k);
    }
    return -1;
}

void Table::loadDefinitions()
{
    m_fieldDefs = m_storage->fields();
    // m_lookedAtFields depends on the definitions, so it is cleared here and rebuilt by
    // postEdited() on the next post.
    m_lookedAtFields.clear();
    m_fieldPositions.clear();
    m_nameMemo.fill(0);
    // Names are keyed in upper case for fieldIndex(). If any name exceeds kMaxNameLength the whole
    // map is dropped, because fieldIndex() builds its key in a buffer of that length.
    bool shortNames = true;
    for (std::size_t i = 0; i < m_fieldDefs.size(); ++i) {
        std::string upper = m_fieldDefs[i].name;
        shortNames = shortNames && upper.size() <= static_cast<std::size_t>(format::kMaxNameLength);
        for (char& c : upper)
            c = static_cast<char>(upperAnsi(static_cast<unsigned char>(c)));
        // emplace() keeps the first position among names that are equal in upper case, which
        // matches the first-match scan in fieldIndex().
        m_fieldPositions.emplace(std::move(upper), static_cast<int>(i));
    }
    if (!shortNames)
        m_fieldPositions.clear();   // names past the limit: fieldIndex() compares them one by one
    m_indexDefs.clear();
    for (int k = 0; k < static_cast<int>(m_storage->indexes().size()); ++k) {
        IndexDef def;
        def.name = m_storage->indexes()[sz(k)].name;
        def.options = m_storage->indexes()[sz(k)].options;
        // Each index definition lists its key field names in key order, joined by commas.
        for (int f : m_storage->keyFields(k)) {
            if (!def.fields.empty())
                def.fields += ',';
            def.fields += m_fieldDefs[sz(f)].name;
        }
        m_indexDefs.push_back(std::move(def));
    }
}

void Table::resolveIndex()
{
    m_activeIndex = chooseIndex(m_indexName);
}

void Table::setIndexName(const std::string& name)
{
    // While the cursor is closed only the name is stored; open() applies it through
    // resolveIndex().
    if (!isOpen()) {
        m_indexName = name;
        return;
    }
    checkBrowseMode();
    // An unknown name selects the primary index without an error, as chooseIndex() does.
    const int index = chooseIndex(name);
    const int previous = m_activeIndex;
    m_activeIndex = index;
    // The new view is built before anything is committed; if that fails, the previous index comes
    // back and the view and the name stay as they were.
    try {
        std::vector<OrderItem> view = computeView(m_filterText, m_filterOptions, m_filtered);
        m_view = std::move(view);
    } catch (...) {
        m_activeIndex = previous;
        throw;
    }
    m_indexName = name;
    viewChanged();
    first();
}

bool Table::usingRange() const
{
    // A range only has a meaning while an index is active.
    return m_rangeActive && m_activeIndex >= 0;
}

std::vector<OrderItem> Table::baseView()
{
    if (usingRange())
        return rangeView();
    return m_storage->orderList(activeList()).items();
}

std::vector<OrderItem> Table::rangeView()
{
    // A master without a record gives an empty view.
    if (m_rangeNothing)
        return {};
    const int index = m_activeIndex;
    const int list = activeList();
    const std::vector<int>& keyFields = m_storage->keyFields(index);
    // Only as many values as there are key fields are used, and extra range values are ignored;
    // with no values at all the whole list is the view.
    const std::size_t n = std::min(m_rangeValues.size(), keyFields.size());
    const OrderList& order = m_storage->orderList(list);
    if (n == 0)
        return order.items();

    // The search key holds only the first n key fields as active buffers, each value converted to
    // its field's type.
    FieldBuffers key(sz(fieldCount()), FieldBuffer::inactive());
    std::vector<Value> sought;
    for (std::size_t i = 0; i < n; ++i) {
        const int f = keyFields[i];
        sought.push_back(convertValue(m_rangeValues[i], m_fieldDefs[sz(f)].type, m_locale));
        key[sz(f)] = FieldBuffer(sought.back());
    }
    const TableStorage::SearchResult found = m_storage->searchKey(key, list, index, static_cast<int>(n), false);
    // A non-zero result means that no record carries the key, so the range is empty.
    if (found.result != 0)
        return {};
    // The comparison follows the index's case setting, so every record that the index ranks as
    // equal joins the range.
    const CompareOptions options{m_storage->indexes()[sz(index)].caseInsensitive(), false};
    auto matches = [&](int position) {
        const std::int32_t record = order[position].recordNumber;
        for (std::size_t i = 0; i < n; ++i) {
            if (compareValues(m_storage->readField(record, keyFields[i]), sought[i], m_storage->collation(), options) != 0)
                return false;
        }
        return true;
    };
    // The run of matches is widened both ways from the position found, one record at a time. For
    // example, found at 7 with 5 and 6 also matching and 8 not, the range is items 5 to 7.
    int low = found.position;
    int high = found.position;
    while (low > 0 && matches(low - 1))
        --low;
    while (high + 1 < order.count() && matches(high + 1))
        ++high;
    return {order.items().begin() + low, order.items().begin() + high + 1};
}

std::vector<FilterField> Table::filterFields() const
{
    std::vector<FilterField> fields;
    const RecordLayout& layout = m_storage->layout();
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldEntry& f = m_fieldDefs[sz(i)];
        // A blob field has no slot in the image, so it gets the offset -1; every other field
        // carries its slot offset for the filter's image fast path.
        fields.push_back({f.name, f.type, isBlobType(f.type) ? -1 : layout.offset(i)});
    }
    return fields;
}

void Table::progress(int i, int count)
{
    // The product is taken in 64 bits so that i * 100 cannot overflow; for example, item 250 of
    // 1000 reports 25.
    if (onFilterProgress && count > 0)
        onFilterProgress(*this, static_cast<int>(static_cast<std::int64_t>(i) * 100 / count));
}

std::vector<OrderItem> Table::computeView(const std::string& text, FilterOptions options, bool filtered,
                                          std::optional<Filter> parsed)
{
    // When not filtered the result is simply the base view, with no wait cursor and no progress
    // reports.
    if (!filtered)
        return baseView();
    // The wait cursor is hidden again however the function is left, including by an exception.
    struct WaitCursor {
        const std::function<void(bool)>* show = nullptr;
        ~WaitCursor()
        {
            if (show)
                (*show)(false);
        }
    } wait;
    if (onWaitCursor && m_session && m_session->sqlHourGlass()) {
        onWaitCursor(true);
        wait.show = &onWaitCursor;
    }
    // setFilter() may hand in a filter it has already parsed; otherwise the text is parsed here,
    // and a parse error is raised before any record is read.
    if (!text.empty() && !parsed) {
        const std::vector<FilterField> fields = filterFields();
        parsed.emplace(text, fields, m_storage->collation(), m_locale);
    }
    // hashedView() works over the whole order list, so it is skipped under a range, and also when
    // a handler has to see each record.
    if (parsed && !onFilterRecord && !usingRange()) {
        if (auto view = hashedView(text, options))
            return std::move(*view);
    }
    std::vector<OrderItem> base = baseView();
    const int count = static_cast<int>(base.size());
    // Filtered, but with no filter text and no handler: every record passes, and progress is still
    // reported for each one.
    if (!parsed && !onFilterRecord) {
        for (int i = 0; i < count; ++i)
            progress(i, count);
        return base;
    }

    std::vector<OrderItem> passed;
    if (!onFilterRecord) {
        // Only the filter looks at the records: it reads their stored images where they lie.
        StoredRecordImage record(m_storage->layout(),
                                 [this](std::int32_t recordNumber, int field) { return m_storage->readField(recordNumber, field).bytes(); });
        // The image is copied only when the filter reads blobs, because a blob read may replace
        // the bytes the image points at.
        const bool keep = parsed->readsBlobs();
        constexpr int kScanAhead = 6;   // records whose first bytes are fetched ahead of the one tested
        for (int i = 0; i < count; ++i) {
            const OrderItem& item = base[sz(i)];
            if (i + kScanAhead < count)
                m_storage->prefetchRecordAt(base[sz(i + kScanAhead)].offset, 64);
            // The base view was just taken from the table's order lists: every item is live.
            record.load(m_storage->recordImageAt(item.offset), item.recordNumber, keep);
            if (parsed->matches(record, options))
                passed.push_back(item);
            progress(i, count);
        }
        // When every record passes, the base vector itself is returned.
        if (passed.size() == base.size())
            return base;
        return passed;
    }

    // Every record of the base order is read and tested; the record buffer serves as the current
    // record of the OnFilterRecord handler.
    CursorRecordImage record(m_storage->layout());
    try {
        for (int i = 0; i < count; ++i) {
            // A record missing from list 0 was deleted through another cursor and is skipped.
            const int position = list0Position(base[sz(i)].recordNumber);
            if (position >= 0) {
                prepareBuffer();
                m_storage->readRecord(m_buffer, 0, position);
                // Pending flags are cleared so that field reads during the handler use the freshly
                // read buffer instead of decoding the old snapshot over it.
                m_pendingFields.clear();
                m_decodedFields.clear();
                m_hasRecord = true;
                bool pass = true;
                if (onFilterRecord)
                    pass = onFilterRecord(*this);
                // The handler runs first, and the parsed filter is tested only on records the
                // handler let through.
                if (pass && parsed) {
                    record.load(m_buffer);
                    pass = parsed->matches(record, options);
                }
                if (pass)
                    passed.push_back(base[sz(i)]);
            }
            progress(i, count);
        }
    } catch (...) {
        // The scan overwrote the buffer, so the cursor's own record is read back before the error
        // is rethrown; a second error is dropped.
        try {
            readCurrent();
        } catch (...) {   // NOLINT(bugprone-empty-catch): the first error is the one to report
        }
        throw;
    }
    if (passed.size() == base.size())
        return base;
    return passed;
}

std::optional<std::vector<OrderItem>> Table::hashedView(const std::string& text, FilterOptions options)
{
    // Only a filter that cursorEqualityTerms() reads as equality terms qualifies, and only when
    // every field involved has a hashable type; otherwise the caller falls back to scanning.
    const auto terms = cursorEqualityTerms(text, m_fieldDefs, !options.noPartialCompare);
    if (!terms)
        return std::nullopt;
    for (const CursorEqualityTerm& term : *terms) {
        if (!TableStorage::hashableType(m_fieldDefs[sz(term.field)].type))
            return std::nullopt;
    }
    std::vector<std::int32_t> candidates;
    bool firstTerm = true;
    for (const CursorEqualityTerm& term : *terms) {
        // A case-insensitive lookup applies only to text fields.
        const bool ci = options.caseInsensitive && isTextType(m_fieldDefs[sz(term.field)].type);
        const std::vector<std::int32_t>& found = m_storage->recordsEqualTo(term.field, term.value, ci);
        if (firstTerm) {
            candidates = found;
            firstTerm = false;
        } else {
            // The candidates are cut down to the records of each further term; binary_search needs
            // each term's list in ascending record order.
            std::erase_if(candidates, [&](std::int32_t r) { return !std::binary_search(found.begin(), found.end(), r); });
        }
        // An empty intersection ends the lookups early.
        if (candidates.empty())
            break;
    }

    const int list = activeList();
    const OrderList& order = m_storage->orderList(list);
    std::vector<OrderItem> view;
    view.reserve(candidates.size());
    // In record order each candidate's item is taken from its position in list 0, and deleted
    // candidates are dropped.
    if (list == 0) {
        for (std::int32_t r : candidates) {
            const int p = list0Position(r);
            if (p >= 0)
                view.push_back(order[p]);
        }
    } else if (candidates.size() * 16 > static_cast<std::size_t>(order.count())) {
        // Many candidates: one walk over the order beats a key search per candidate.
        std::vector<bool> wanted(static_cast<std::size_t>(std::max(m_storage->recordTabCount(), 0)));
        for (std::int32_t r : candidates) {
            if (r >= 0 && sz(r) < wanted.size())
                wanted[sz(r)] = true;
        }
        for (const OrderItem& item : order.items()) {
            if (item.recordNumber >= 0 && sz(item.recordNumber) < wanted.size() && wanted[sz(item.recordNumber)])
                view.push_back(item);
        }
    } else {
        // With few candidates, each is looked up in the index list, and the pairs are sorted by
        // position to restore index order.
        std::vector<std::pair<int, OrderItem>> placed;
        placed.reserve(candidates.size());
        for (std::int32_t r : candidates) {
            const int p = m_storage->positionOf(list, r);
            if (p >= 0)
                placed.emplace_back(p, order[p]);
        }
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [p, item] : placed)
            view.push_back(item);
    }
    // Progress is reported over the whole list, as a scan of the same list would report it.
    if (onFilterProgress) {
        const int count = order.count();
        for (int i = 0; i < count; ++i)
            progress(i, count);
    }
    return view;
}

int Table::viewInsertionPoint(int fullPosition)
{
    const int list = activeList();
    // A binary search for the first view item whose position in the full list is not below
    // fullPosition; the view keeps the list's order, so those positions rise along it.
    int low = 0;
    int high = recordCount();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        // A view of the whole list holds the record at `mid` at about that place in the list.
        if (m_storage->positionNear(list, m_view[sz(mid)].recordNumber, mid) < fullPosition)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int Table::viewPositionOf(std::int32_t recordNumber) const
{
    // A negative record number (no bookmark) and an empty view never match.
    if (recordNumber < 0 || m_view.empty())
        return -1;
    // Without an index the view is in record-number order, so a binary search answers without the
    // map.
    if (m_activeIndex < 0) {
        // Append order: the view ascends by record number.
        const auto it = std::lower_bound(m_view.begin(), m_view.end(), recordNumber,
                                         [](const OrderItem& item, std::int32_t r) { return item.recordNumber < r; });
        if (it != m_view.end() && it->recordNumber == recordNumber)
            return static_cast<int>(it - m_view.begin());
        return -1;
    }
    // For example, a view of records 4 and 9 sets map entries 4 and 9 to 0 and 1 and remembers
    // both numbers for the next clearing.
    if (!m_viewMapValid) {
        // Only the entries the last view set are cleared: a small view of a large table (a cursor
        // showing one owner's rows while they are deleted) rebuilds in proportion to the view, not
        // to the table, after every change.
        for (const std::int32_t r : m_viewMapSet)
            m_viewMap[sz(r)] = -1;
        m_viewMapSet.clear();
        std::int32_t highest = -1;
        for (const OrderItem& item : m_view)
            highest = std::max(highest, item.recordNumber);
        // The map only grows; entries past the highest record number stay -1 from earlier
        // rebuilds.
        if (sz(highest + 1) > m_viewMap.size())
            m_viewMap.resize(sz(highest + 1), -1);
        for (std::size_t i = 0; i < m_view.size(); ++i) {
            if (m_view[i].recordNumber >= 0) {
                m_viewMap[sz(m_view[i].recordNumber)] = static_cast<std::int32_t>(i);
                m_viewMapSet.push_back(m_view[i].recordNumber);
            }
        }
        m_viewMapValid = true;
    }
    // A record number above every mapped one is not in the view.
    if (sz(recordNumber) >= m_viewMap.size())
        return -1;
    return m_viewMap[sz(recordNumber)];
}

// --- Record buffer -------------------------------------------------------------------------------

int Table::list0Position(std::int32_t recordNumber) const
{
    // List 0 ascends by record number without gaps until records are deleted, so a record usually
    // sits at its own number (always right after a compaction); else a binary search finds it.
    const OrderList& list0 = m_storage->orderList(0);
    if (recordNumber >= 0 && list0.count() > 0) {
        // The guess is clamped to the last position; for example, record 12 in a list of 10 items
        // is tried at 9 first and then searched for.
        const int guess = std::min(recordNumber, list0.count() - 1);
        if (list0[guess].recordNumber == recordNumber)
            return guess;
    }
    // Callers take a negative result to mean that the record was deleted.
    return list0.findSorted(recordNumber);
}

void Table::prepareBuffer()
{
    // Every item active: reading fills them all, and the items keep their storage between records.
    if (m_buffer.size() != sz(fieldCount()))
        m_buffer.assign(sz(fieldCount()), FieldBuffer());
}

void Table::decodePendingFields() const
{
    // Decodes every field still pending from the snapshot, so the buffer then holds the whole
    // record; each field is noted as decoded for postEdited().
    for (std::size_t f = 0; f < m_pendingFields.size(); ++f) {
        if (m_pendingFields[f]) {
            m_storage->decodeField(m_buffer[f], m_snapshot, static_cast<int>(f));
            m_pendingFields[f] = 0;
            m_decodedFields.push_back(static_cast<int>(f));
        }
    }
}

void Table::clearBuffer()
{
    // Leaves the cursor with no record, so its fields read as null.
    m_buffer.clear();
    m_pendingFields.clear();
    m_decodedFields.clear();
    m_hasRecord = false;
}

void Table::showSnapshot()
{
    // Every field becomes pending, so none is decoded until it is read, and the read hints start
    // again for the new record.
    m_pendingFields.assign(m_buffer.size(), 1);
    m_decodedFields.clear();
    m_fieldsRead.clear();
    m_blobsRead.clear();
    m_hasRecord = true;
}

void Table::readCurrent()
{
    // A loop, because the record at the position may have been deleted through another cursor:
    // each gone item is dropped and the position tried again, until a live record turns up or the
    // view is empty.
    while (!m_view.empty()) {
        // Clamped first, so after deletions at the end of the view the position falls back to the
        // last item.
        m_position = std::clamp(m_position, 0, recordCount() - 1);
        const int position = list0Position(m_view[sz(m_position)].recordNumber);
        if (position >= 0) {
            prepareBuffer();
            // Only the snapshot is taken here; the fields are decoded when they are read.
            m_storage->snapshotRecord(m_snapshot, 0, position);
            showSnapshot();
            return;
        }
        // Deleted through another cursor: it cannot be shown any more.
        m_view.erase(m_view.begin() + m_position);
        viewChanged();
    }
    m_position = 0;
    m_eof = m_bof = true;
    clearBuffer();
}

std::int32_t Table::today() const
{
    const auto split = splitDateTime(currentDateTimeStamp());
    return split ? split->dayNumber : kDateTimeNumberEpochDay;
}

FieldBuffers Table::newRecord() const
{
    FieldBuffers record;
    fillNewRecord(record, m_fieldDefs, m_locale);
    return record;
}

void Table::moveTo(int position)
{
    // Every move notifies the details, so they follow the new master record.
    m_position = position;
    readCurrent();
    recordChanged();
}

void Table::recordChanged()
{
    for (Table* detail : std::vector<Table*>(m_details))
        detail->masterChanged();
}

// --- Navigation ----------------------------------------------------------------------------------

void Table::first()
{
    requireOpen();
    checkBrowseMode();
    // An empty view still notifies the details, so they show an empty range as well.
    if (m_view.empty()) {
        m_position = 0;
        clearBuffer();
        m_eof = m_bof = true;
        recordChanged();
        return;
    }
    moveTo(0);
    // m_eof is read from the view again, because readCurrent() may have emptied it by dropping
    // deleted records.
    m_bof = true;
    m_eof = m_view.empty();
}

void Table::last()
{
    requireOpen();
    checkBrowseMode();
    // An empty view is handled by first(), which sets both flags.
    if (m_view.empty()) {
        first();
        return;
    }
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void Table::next()
{
    requireOpen();
    checkBrowseMode();
    // At EOF this does nothing, and stepping past the last record only sets EOF without moving.
    if (m_eof)
        return;
    if (m_position < recordCount() - 1) {
        // Ahead of a walk: in the record three on the slots of the fields read from this one (its
        // whole image when that is to be copied), and in the record two on (its slots asked for one
        // step ago) the blobs read from this one -- a walk reads the same fields of every record.
        if (m_position + 3 < recordCount())
            m_storage->prefetchFieldsAt(m_view[sz(m_position + 3)].offset, m_fieldsRead);
        if (m_position + 2 < recordCount()) {
            for (int f : m_blobsRead)
                m_storage->prefetchBlobAt(m_view[sz(m_position + 2)].offset, f);
        }
        moveTo(m_position + 1);
        m_bof = false;
        m_eof = m_view.empty();
    } else {
        m_eof = true;
    }
}

void Table::prior()
{
    requireOpen();
    checkBrowseMode();
    if (m_bof)
        return;
    // On the first record this only sets BOF.
    if (m_position > 0 && !m_view.empty()) {
        moveTo(m_position - 1);
        m_eof = false;
        m_bof = m_view.empty();
    } else {
        m_bof = true;
    }
}

int Table::moveBy(int distance)
{
    int moved = 0;
    // Steps one record at a time and stops early when a step does not move. It returns the signed
    // count actually moved; for example, moveBy(5) with two records ahead returns 2.
    while (distance > 0 && !m_eof) {
        const int before = m_position;
        next();
        if (m_position == before)
            break;
        ++moved;
        --distance;
    }
    while (distance < 0 && !m_bof) {
        const int before = m_position;
        prior();
        if (m_position == before)
            break;
        --moved;
        ++distance;
    }
    return moved;
}

int Table::recNo() const
{
    // The number is one-based, and 0 while closed or on an empty view.
    if (!isOpen() || m_view.empty())
        return 0;
    return m_position + 1;
}

void Table::setRecNo(int recNo)
{
    requireOpen();
    checkBrowseMode();
    // Numbers outside 1..recordCount() are ignored without an error.
    if (recNo < 1 || recNo > recordCount())
        return;
    moveTo(recNo - 1);
    m_eof = m_bof = false;
}

// --- Fields --------------------------------------------------------------------------------------

int Table::fieldIndex(std::string_view name) const
{
    // A name spelt exactly as the field found for it last time is that field: the first field whose
    // name equals it in any letter case is the first one equal to that field's name.
    const std::size_t slot = name.empty() ? 0 : nameMemoSlot(name);
    // A hit needs the exact spelling; the memo stores the position plus one, so 0 means unset.
    if (const int memo = m_nameMemo[slot]; memo > 0 && !name.empty() && m_fieldDefs[sz(memo - 1)].name == name)
        return memo - 1;
    // sameName() compares in upper case: the name is put in upper case once and looked up.
    if (!m_fieldPositions.empty() && name.size() <= static_cast<std::size_t>(format::kMaxNameLength)) {
        char upper[format::kMaxNameLength] = {};
        for (std::size_t i = 0; i < name.size(); ++i)
            upper[i] = static_cast<char>(upperAnsi(static_cast<unsigned char>(name[i])));
        const auto it = m_fieldPositions.find(std::string_view(upper, name.size()));
        if (it == m_fieldPositions.end())
            return -1;
        // Only names found through the map are remembered; the linear scan never sets the memo.
        if (!name.empty())
            m_nameMemo[slot] = it->second + 1;
        return it->second;
    }
    for (std::size_t i = 0; i < m_fieldDefs.size(); ++i) {
        if (sameName(m_fieldDefs[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

CursorField Table::fieldByName(std::string_view name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw Error("Field '" + std::string(name) + "' not found");
    return CursorField(*this, index);
}

CursorField Table::field(int index)
{
    // A bad index raises std::out_of_range, not the cursor's Error.
    if (index < 0 || index >= fieldCount())
        throw std::out_of_range("Table::field: no such field");
    return CursorField(*this, index);
}

const FieldEntry& Table::fieldDef(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw std::out_of_range("Table::field: no such field");
    return m_fieldDefs[sz(index)];
}

bool Table::fieldIsNull() const
{
    // During edit or insert every field counts as present; while browsing, a field is null only
    // when there is no current record.
    if (!isOpen())
        return true;
    if (m_state == State::Edit || m_state == State::Insert)
        return false;
    return !m_hasRecord;
}

Value Table::fieldValue(int index) const
{
    return fieldValueRef(index);
}

const Value& Table::fieldValueRef(int index) const
{
    // Returned by reference, so it must outlive every call, which a function-local static does.
    static const Value null;
    constexpr std::size_t kBlobsAhead = 4;
    constexpr std::size_t kFieldsAhead = 8;
    // fieldDef() is called first, so a bad index throws even when the cursor has no record.
    const FieldEntry& def = fieldDef(index);
    if (fieldIsNull() || sz(index) >= m_buffer.size())
        return null;
    // A pending field is decoded from the snapshot on its first read. The first eight fields read
    // and the first four blobs read become the hints that next() and visitBookmarks() fetch ahead.
    if (sz(index) < m_pendingFields.size() && m_pendingFields[sz(index)]) {
        m_storage->decodeField(m_buffer[sz(index)], m_snapshot, index);
        m_pendingFields[sz(index)] = 0;
        m_decodedFields.push_back(index);
        if (m_fieldsRead.size() < kFieldsAhead)
            m_fieldsRead.push_back(index);
        if (isBlobType(def.type) && m_blobsRead.size() < kBlobsAhead)
            m_blobsRead.push_back(index);
    }
    const FieldBuffer& buffer = m_buffer[sz(index)];
    // A blob of the record lent from the map loads from that image (see loadSnapshotBlob).
    if (isBlobType(def.type) && m_snapshot.borrowed())
        m_storage->loadSnapshotBlob(buffer, m_snapshot, index);
    return buffer.value();
}

void Table::setFieldText(int index, std::string_view bytes)
{
    const FieldEntry& f = fieldDef(index);
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(kNotEditing);
    // As setFieldValue() takes a text that its slot holds as it is, or any text for a blob field
    // (the bytes themselves): into the buffer's own room.
    if (isBlobType(f.type)
        || (f.type == FieldType::String && f.size >= 0 && bytes.size() <= sz(f.size) && bytes.find('\0') == std::string_view::npos)) {
        // The bytes go straight into the buffer's value and no Value is built. For example, 'abc'
        // into a String field of size 10 takes this path, while an 11-byte text or a text holding
        // a NUL goes through setFieldValue().
        m_buffer[sz(index)].valueToFill().assign(f.type, 0, 0, bytes);
        fieldSet(index);
        m_modified = true;
        return;
    }
    setFieldValue(index, Value::text(bytes));
}

void Table::setFieldValue(int index, const Value& value)
{
    const FieldEntry& f = fieldDef(index);
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(kNotEditing);
    FieldBuffer& buffer = m_buffer[sz(index)];
    if (value.type() == f.type && isTextType(f.type) && f.size >= 0 && value.bytes().size() <= sz(f.size)
        && value.bytes().find('\0') == std::string::npos) {
        // Text its slot holds as it is: the stored value reads back the same, into the buffer's
        // own room.
        buffer.valueToFill().assign(f.type, 0, 0, value.bytes());
        fieldSet(index);
        m_modified = true;
        return;
    }
    // A blob value is only converted, never cut. A value of the field's own type is normalised to
    // what storage will give back, and any other value is converted first and then normalised.
    if (isBlobType(f.type))
        buffer.setValue(convertValue(value, f.type, m_locale));
    else if (value.type() == f.type)
        buffer.setValue(m_storage->layout().normalize(index, value));
    else
        buffer.setValue(m_storage->layout().normalize(index, convertValue(value, f.type, m_locale)));
    // fieldSet() stops the snapshot from being decoded over the new value later.
    fieldSet(index);
    m_modified = true;
}

void Table::fieldSet(int index)
{
    // The value set replaces the stored one, which must not be decoded over it later.
    if (sz(index) < m_pendingFields.size() && std::exchange(m_pendingFields[sz(index)], 0))
        m_decodedFields.push_back(index);
}

// --- Changing records ----------------------------------------------------------------------------

void Table::checkBrowseMode()
{
    requireOpen();
    // Leaving edit or insert posts when a field was set and cancels otherwise, so an untouched
    // insert adds no record.
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void Table::append()
{
    // Appending is the same as inserting; on post the new record's place comes from the active
    // index.
    insert();
}

void Table::insert()
{
    requireOpen();
    checkBrowseMode();
    requireWritable();
    // The buffer gets the new record's values in place, and no field is pending, so nothing is
    // decoded from the previous snapshot.
    fillNewRecord(m_buffer, m_fieldDefs, m_locale);
    m_pendingFields.clear();
    m_decodedFields.clear();
    m_state = State::Insert;
    // m_modified stays false until a field is set, so checkBrowseMode() cancels an untouched
    // insert instead of posting it.
    m_modified = false;
}

void Table::edit()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    requireWritable();
    // Editing an empty view turns into an insert.
    if (m_view.empty()) {
        insert();
        return;
    }
    // The current record is read afresh, so the edit starts from the stored values, while the blob
    // hints are kept for the walk ahead.
    keepingReadHints([this] { readCurrent(); });
    if (!m_hasRecord)
        throw Error("No records");
    // The fields are decoded as they are read or set; post() decodes the rest (see postEdited()).
    m_state = State::Edit;
    m_modified = false;
}

void Table::post()
{
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Writes are flushed at once only when the database asks for it and no batch is open.
    const bool flush = m_database && m_database->flushWrites() && m_batch == 0;
    const int list = activeList();

    if (m_state == State::Insert) {
        int fullPosition = -1;
        // Catches the appended record's new position in the active list from the storage's change
        // notices, which saves a search later.
        const TableStorage::Notify notify = [&](int changed, int oldPosition, int newPosition) {
            if (changed == list && oldPosition == -1)
                fullPosition = newPosition;
        };
        const TableStorage::Appended appended = m_storage->appendRecord(m_buffer, flush, notify);
        m_state = State::Browse;
        m_modified = false;
        const OrderList& list0 = m_storage->orderList(0);
        const int at0 = list0Position(appended.recordNumber);
        const OrderItem item = at0 >= 0 ? list0[at0] : OrderItem{0, appended.recordNumber};
        // Without an index the new record goes to the end of the view; with one, a binary search
        // places it by its position in the full list.
        int position = recordCount();
        if (m_activeIndex >= 0) {
            if (fullPosition < 0)
                fullPosition = m_storage->positionOf(list, appended.recordNumber);
            position = viewInsertionPoint(fullPosition);
        }
        // The view is patched in place rather than computed again, so the filter is not applied to
        // the new record.
        m_view.insert(m_view.begin() + position, item);
        viewChanged();
        m_eof = m_bof = false;
        // The cursor shows the new record as moveTo(position) would, from the image just written
        // instead of read back.
        if (at0 >= 0 && m_storage->snapshotAppended(m_snapshot, appended.recordNumber)) {
            m_position = position;
            prepareBuffer();
            showSnapshot();
            recordChanged();
            return;
        }
        moveTo(position);
        return;
    }

    // Edit path: the record under the cursor is looked up in list 0, and the post fails if another
    // cursor deleted it.
    const std::int32_t record = m_view[sz(m_position)].recordNumber;
    const int at0 = list0Position(record);
    if (at0 < 0)
        throw Error("No records");
    int moved = -1;
    // A notice for the active list with both positions set means the edit moved the record within
    // the index.
    const TableStorage::Notify notify = [&](int changed, int oldPosition, int newPosition) {
        if (changed == list && oldPosition >= 0 && newPosition >= 0)
            moved = newPosition;
    };
    postEdited(at0, notify, flush);
    m_state = State::Browse;
    m_modified = false;
    // A moved record is taken out of the view and put back where its new key belongs, and the
    // cursor follows it.
    if (m_activeIndex >= 0 && moved >= 0) {
        const OrderItem item = m_view[sz(m_position)];
        m_view.erase(m_view.begin() + m_position);
        const int position = viewInsertionPoint(moved);
        m_view.insert(m_view.begin() + position, item);
        viewChanged();
        m_position = position;
    }
    m_eof = m_bof = false;
    // The cursor shows the record as moveTo(m_position) would, from the image the update made
    // instead of read back (the file may still hold the rewrite back).
    keepingReadHints([this, record] {
        if (!m_storage->snapshotUpdated(m_snapshot, record)) {
            moveTo(m_position);
            return;
        }
        prepareBuffer();
        showSnapshot();
        recordChanged();
    });
}

// Reads the current record again (the same one, unless it went) without forgetting which of its
// blobs were read: a walk that edits its records keeps asking next() for those blobs ahead. The
// fields read are forgotten, so next() asks for whole images ahead: editing reads every slot.
void Table::keepingReadHints(const std::function<void()>& reread)
{
    // The swap parks the blob hints in m_keptBlobsRead while reread() clears m_blobsRead, and the
    // second swap brings them back.
    m_blobsRead.swap(m_keptBlobsRead);
    reread();
    m_blobsRead.swap(m_keptBlobsRead);
}

// Hands the edited record to table storage. A field neither read nor set since edit() is decoded
// from the record's snapshot first, as edit() would have -- except a blob field while the snapshot
// is still lent from the file's map: nothing has written the file since the cursor moved there, so
// that blob is the one stored in this very record, which an update leaves alone anyway; it is left
// out of the fields handed over instead of being decoded and recognised. So is any other field
// whose stored bytes would be encoded back unchanged: the update leaves its slot as stored. The
// storage is told which fields it gets, so it looks at no other.
void Table::postEdited(int at0, const TableStorage::Notify& notify, bool flush)
{
    const bool lent = m_snapshot.borrowed();
    const RecordLayout& layout = m_storage->layout();
    // The span is empty when the snapshot is not lent; handOver() tests lent before it calls
    // slotStoresBackAsIs().
    const std::span<const std::uint8_t> image = lent ? m_snapshot.image() : std::span<const std::uint8_t>();
    // The fields handed over: every active one but those left out.
    m_givenFields.clear();
    const auto handOver = [&](std::size_t f) {
        if (m_pendingFields[f]) {
            // A pending field is left out when the snapshot is lent and the field is a blob or its
            // slot would store back unchanged; otherwise it is decoded now, so the storage gets
            // the stored value.
            if (lent && (isBlobType(m_fieldDefs[f].type) || layout.slotStoresBackAsIs(static_cast<int>(f), image)))
                return;
            m_storage->decodeField(m_buffer[f], m_snapshot, static_cast<int>(f));
            m_pendingFields[f] = 0;
        }
        m_givenFields.push_back(static_cast<int>(f));
    };
    // This path needs a lent snapshot and a pending flag for every field; otherwise every active
    // field is visited.
    if (lent && m_pendingFields.size() == m_buffer.size()) {
        // Those decoded or set since the record was read, and those still pending whose slot may
        // not store back as it is; every other field is pending and left out.
        if (m_lookedAtFields.empty() && !m_fieldDefs.empty()) {
            for (std::size_t f = 0; f < m_fieldDefs.size(); ++f) {
                if (!isBlobType(m_fieldDefs[f].type) && !layout.slotAlwaysStoresBackAsIs(static_cast<int>(f)))
                    m_lookedAtFields.push_back(static_cast<int>(f));
            }
            m_lookedAtFields.push_back(-1);   // made: never empty again
        }
        // Fields decoded or set since the snapshot was taken are always handed over, as long as
        // they are active.
        for (const int f : m_decodedFields) {
            if (m_buffer[sz(f)].active)
                m_givenFields.push_back(f);
        }
        // For example, if only field 2 may fail to store back as is and only field 1 was set, the
        // fields handed over are 1, and also 2 when its slot fails the check.
        for (const int f : m_lookedAtFields) {
            if (f >= 0 && sz(f) < m_buffer.size() && m_pendingFields[sz(f)] && m_buffer[sz(f)].active)
                handOver(sz(f));
        }
        // The fields are gathered in two passes, so they are sorted to reach the storage in field
        // order.
        std::sort(m_givenFields.begin(), m_givenFields.end());
    } else {
        for (std::size_t f = 0; f < m_buffer.size(); ++f) {
            if (!m_buffer[f].active)
                continue;
            // A field beyond the pending flags has no snapshot behind it and is handed over as it
            // is.
            if (f >= m_pendingFields.size()) {
                m_givenFields.push_back(static_cast<int>(f));
                continue;
            }
            handOver(f);
        }
    }
    m_storage->updateRecord(m_buffer, m_givenFields, at0, notify, flush);
}

void Table::cancel()
{
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // The record is read back from storage, which drops every change; after an insert this returns
    // to the record the cursor was on, since the view was not touched.
    m_state = State::Browse;
    m_modified = false;
    readCurrent();
    recordChanged();
}

void Table::deleteRecord()
{
    requireOpen();
    // Deleting a record that is still being inserted just cancels it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    requireWritable();
    if (m_view.empty())
        throw Error(kEmptyDataset);
    const std::int32_t record = m_view[sz(m_position)].recordNumber;
    const int at0 = list0Position(record);
    // A record already deleted through another cursor is only dropped from the view.
    if (at0 >= 0)
        m_storage->deleteRecord(at0, m_database && m_database->flushWrites() && m_batch == 0);
    m_state = State::Browse;
    m_modified = false;
    m_view.erase(m_view.begin() + m_position);
    viewChanged();
    if (m_view.empty()) {
        m_position = 0;
        clearBuffer();
        m_eof = m_bof = true;
        recordChanged();
        return;
    }
    m_eof = m_bof = false;
    // The cursor stays at the same position, or moves to the new last record when the last one
    // went.
    moveTo(std::min(m_position, recordCount() - 1));
}

int Table::deleteRecords(std::string_view field, const std::vector<std::int64_t>& values)
{
    requireOpen();
    checkBrowseMode();
    requireWritable();
    const int f = fieldByName(field).index();
    const bool flush = m_database && m_database->flushWrites() && m_batch == 0;
    // A primary or unique index over the field alone answers without building a hash of the table.
    int unique = -1;
    for (int k = 0; k < static_cast<int>(m_storage->indexes().size()); ++k) {
        const IndexEntry& e = m_storage->indexes()[sz(k)];
        // Only an index whose key is exactly this one field qualifies.
        if ((e.primary() || e.unique()) && m_storage->keyFields(k) == std::vector<int>{f}) {
            unique = k;
            break;
        }
    }
    FieldBuffers key;
    if (unique >= 0)
        key.assign(sz(fieldCount()), FieldBuffer::inactive());
    const auto holding = [&](std::int64_t v) {
        if (unique < 0)
            return m_storage->recordsEqualTo(f, Value::integer(v));   // a copy: each delete changes it
        key[sz(f)] = FieldBuffer(Value::integer(v));
        // Index k's order is list k + 1 throughout this file, list 0 being record order.
        const TableStorage::SearchResult found = m_storage->searchKey(key, unique + 1, unique);
        if (found.result != 0)
            return std::vector<std::int32_t>{};
        return std::vector<std::int32_t>{m_storage->recordNumberAt(unique + 1, found.position)};
    };
    // Every record first, then one delete over them all: each order list is passed over once.
    std::vector<std::int32_t> records;
    for (const std::int64_t v : values) {
        const std::vector<std::int32_t> holders = holding(v);
        records.insert(records.end(), holders.begin(), holders.end());
    }
    // No matching records means no storage call and no refresh.
    const int deleted = records.empty() ? 0 : m_storage->deleteRecords(records, flush);
    if (deleted > 0)
        refreshAfterDeletes();
    return deleted;
}

// The view without the records deleted behind the cursor's back, on the same record when it stays.
void Table::refreshAfterDeletes()
{
    const std::int32_t current = bookmark();
    // Checked before the view is pruned, since pruning would remove the current record; in that
    // case the cursor starts again at the first record.
    const bool currentGone = current >= 0 && list0Position(current) < 0;
    // Every view item whose record is no longer in list 0 is removed.
    std::erase_if(m_view, [&](const OrderItem& item) { return list0Position(item.recordNumber) < 0; });
    viewChanged();
    const int position = currentGone ? -1 : viewPositionOf(current);
    if (position < 0) {
        first();
        return;
    }
    m_eof = m_bof = false;
    moveTo(position);
}

void Table::emptyTable()
{
    requireOpen();
    checkBrowseMode();
    requireWritable();
    // The storage is emptied first; the view and the buffer are then cleared without reading
    // anything back.
    m_storage->emptyTable();
    m_view.clear();
    viewChanged();
    m_position = 0;
    clearBuffer();
    m_eof = m_bof = true;
    recordChanged();
}

// --- Filter --------------------------------------------------------------------------------------

void Table::setFilter(const std::string& text)
{
    if (!isOpen()) {
        m_filterText = text;
        return;
    }
    checkBrowseMode();
    std::optional<Filter> parsed;
    // The text is parsed even when nothing else changes, so a bad filter raises its error before
    // it is stored.
    if (!text.empty()) {
        const std::vector<FilterField> fields = filterFields();
        parsed.emplace(text, fields, m_storage->collation(), m_locale);
    }
    if (text == m_filterText)
        return;
    // When not filtered the text is only stored; it takes effect once Filtered is set.
    if (!m_filtered) {
        m_filterText = text;
        return;
    }
    // The view is built before the text is stored, so a failing scan leaves the old filter and the
    // old view in place.
    std::vector<OrderItem> view = computeView(text, m_filterOptions, true, std::move(parsed));
    m_filterText = text;
    m_view = std::move(view);
    viewChanged();
    first();
}

void Table::setFiltered(bool filtered)
{
    if (!isOpen()) {
        m_filtered = filtered;
        return;
    }
    checkBrowseMode();
    if (filtered == m_filtered)
        return;
    // Built with the new flag before the flag is committed, as setFilter() does with its text.
    std::vector<OrderItem> view = computeView(m_filterText, m_filterOptions, filtered);
    m_filtered = filtered;
    m_view = std::move(view);
    viewChanged();
    first();
}

void Table::setFilterOptions(FilterOptions options)
{
    if (!isOpen()) {
        m_filterOptions = options;
        return;
    }
    checkBrowseMode();
    // Only the case and partial-compare settings count; equal options keep the current view.
    if (sameOptions(options, m_filterOptions))
        return;
    if (!m_filtered) {
        m_filterOptions = options;
        return;
    }
    std::vector<OrderItem> view = computeView(m_filterText, options, true);
    m_filterOptions = options;
    m_view = std::move(view);
    viewChanged();
    first();
}

void Table::refresh()
{
    requireOpen();
    checkBrowseMode();
    // The current record is remembered by its number and looked for in the new view; if it is no
    // longer there, the cursor goes to the first record.
    const std::int32_t current = bookmark();
    m_view = computeView(m_filterText, m_filterOptions, m_filtered);
    viewChanged();
    const int position = viewPositionOf(current);
    if (position < 0) {
        first();
        return;
    }
    m_eof = m_bof = false;
    moveTo(position);
}

// --- Searching -----------------------------------------------------------------------------------

int Table::findRecord(std::span<const std::string> fieldNames, std::span<const Value> values, LocateOptions options)
{
    requireOpen();
    // Field names and values must pair up one to one; an empty list or an empty view finds
    // nothing.
    if (fieldNames.size() != values.size())
        throw std::invalid_argument("Table::locate: one value per field");
    if (fieldNames.empty() || m_view.empty())
        return -1;
    // Member vectors are reused from call to call so that they keep their room.
    std::vector<int>& fields = m_soughtFields;
    std::vector<Value>& sought = m_soughtValues;
    fields.clear();
    sought.clear();
    bool anyText = false;
    for (std::size_t i = 0; i < fieldNames.size(); ++i) {
        const int f = fieldByName(fieldNames[i]).index();
        fields.push_back(f);
        // Each value is converted to its field's type once, before any comparison.
        sought.push_back(convertValue(values[i], m_fieldDefs[sz(f)].type, m_locale));
        anyText = anyText || isTextType(m_fieldDefs[sz(f)].type);
    }
    const Collation& collation = m_storage->collation();
    auto equalAt = [&](std::int32_t record, std::size_t i, const ValueView& stored) {
        (void)record;
        const FieldType type = m_fieldDefs[sz(fields[i])].type;
        // With partialKey, a text-like field is compared only over the character count that
        // partialLength() gives for the sought text with '*' appended; other fields compare in
        // full.
        if (options.partialKey && isTextLikeType(type)) {
            const std::size_t characters = partialLength(sought[i].bytes() + "*");
            return compareTexts(stored.text, sought[i].bytes(), collation, options.caseInsensitive, characters) == 0;
        }
        return compareValues(stored, sought[i], collation, {options.caseInsensitive, false}) == 0;
    };

    // A primary or unique index on exactly these fields: one binary search.
    if (!options.partialKey) {
        // A primary or unique index qualifies only when its key holds exactly these fields in this
        // order, and, when a text field is involved, only when its case setting matches the
        // options.
        for (int k = 0; k < static_cast<int>(m_storage->indexes().size()); ++k) {
            const IndexEntry& index = m_storage->indexes()[sz(k)];
            if (!(index.primary() || index.unique()) || m_storage->keyFields(k) != fields)
                continue;
            if (anyText && index.caseInsensitive() != options.caseInsensitive)
                continue;
            // Items up to the last key field only: a field past the end counts as not given.
            FieldBuffers& key = m_soughtKey;
            key.assign(sz(*std::max_element(fields.begin(), fields.end()) + 1), FieldBuffer::inactive());
            for (std::size_t i = 0; i < fields.size(); ++i)
                key[sz(fields[i])] = FieldBuffer(sought[i]);
            const TableStorage::SearchResult found = m_storage->searchKey(key, k + 1, k, 0, false);
            // A miss on a unique index is final, since no other record can carry that key.
            if (found.result != 0)
                return -1;
            const OrderItem item = m_storage->orderList(k + 1)[found.position];
            // The found record holds the values sought (read where its image lies, blobs in full).
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const int f = fields[i];
                const bool equal = isBlobType(m_fieldDefs[sz(f)].type)
                    ? equalAt(item.recordNumber, i, m_storage->readField(item.recordNumber, f))
                    : equalAt(item.recordNumber, i, m_storage->layout().viewSlot(f, m_storage->recordImageAt(item.offset)));
                if (!equal)
                    return -1;
            }
            // The caller reads the same blobs of this record as of the last one: their bytes are
            // asked for now, all at once, instead of one after another as each is read.
            for (const int f : m_blobsRead)
                m_storage->prefetchBlobAt(item.offset, f);
            // The record found may lie outside the current view because of a filter or a range,
            // and then -1 is returned.
            return viewPositionOf(item.recordNumber);
        }
    }

    // Candidates from the equality hashes; the first one in view order.
    bool hashable = !options.partialKey;
    for (int f : fields)
        hashable = hashable && TableStorage::hashableType(m_fieldDefs[sz(f)].type);
    if (hashable) {
        std::vector<std::int32_t> candidates;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const bool ci = options.caseInsensitive && isTextType(m_fieldDefs[sz(fields[i])].type);
            const std::vector<std::int32_t>& found = m_storage->recordsEqualTo(fields[i], sought[i], ci);
            if (i == 0)
                candidates = found;
            else
                std::erase_if(candidates, [&](std::int32_t r) { return !std::binary_search(found.begin(), found.end(), r); });
            if (candidates.empty())
                return -1;
        }
        // The smallest view position among the candidates wins, so the result matches what a scan
        // in view order would find.
        int best = -1;
        for (std::int32_t r : candidates) {
            const int p = viewPositionOf(r);
            if (p >= 0 && (best < 0 || p < best)) {
                best = p;
                if (m_activeIndex < 0)
                    break;   // ascending record numbers are ascending view positions
            }
        }
        return best;
    }

    // Record by record in view order.
    FieldBuffers scratch(sz(fieldCount()), FieldBuffer::inactive());
    for (int f : fields)
        scratch[sz(f)] = FieldBuffer();
    for (int p = 0; p < recordCount(); ++p) {
        const std::int32_t record = m_view[sz(p)].recordNumber;
        const int at0 = list0Position(record);
        // Deleted records are skipped.
        if (at0 < 0)
            continue;
        m_storage->readRecord(scratch, 0, at0);
        bool all = true;
        for (std::size_t i = 0; i < fields.size() && all; ++i)
            all = equalAt(record, i, scratch[sz(fields[i])].value());
        if (all)
            return p;
    }
    return -1;
}

bool Table::locate(std::string_view field, const Value& value, LocateOptions options)
{
    requireOpen();
    checkBrowseMode();
    // One name and one value become one-element spans.
    const std::string name(field);
    return locateAt(findRecord(std::span<const std::string>(&name, 1), std::span<const Value>(&value, 1), options));
}

bool Table::locateAt(int position)
{
    // A miss leaves the cursor where it was.
    if (position < 0)
        return false;
    m_eof = m_bof = false;
    moveTo(position);
    return true;
}

bool Table::locate(const std::vector<std::string>& fields, const std::vector<Value>& values, LocateOptions options)
{
    requireOpen();
    checkBrowseMode();
    return locateAt(findRecord(fields, values, options));
}

std::optional<std::vector<Value>> Table::lookup(const std::vector<std::string>& fields, const std::vector<Value>& values,
                                                const std::vector<std::string>& resultFields)
{
    requireOpen();
    checkBrowseMode();
    std::vector<int> results;
    for (const std::string& name : resultFields)
        results.push_back(fieldByName(name).index());
    const int position = findRecord(fields, values, {});
    if (position < 0)
        return std::nullopt;
    const int at0 = list0Position(m_view[sz(position)].recordNumber);
    if (at0 < 0)
        return std::nullopt;
    // The cursor does not move: the result fields are read into a scratch buffer with only those
    // fields active.
    FieldBuffers scratch(sz(fieldCount()), FieldBuffer::inactive());
    for (int f : results)
        scratch[sz(f)] = FieldBuffer();
    m_storage->readRecord(scratch, 0, at0);
    std::vector<Value> out;
    for (int f : results)
        out.push_back(scratch[sz(f)].value());
    return out;
}

std::vector<std::int32_t> Table::bookmarksOf(std::string_view field, std::span<const Value> values)
{
    requireOpen();
    checkBrowseMode();
    const int f = fieldByName(field).index();
    const FieldType type = m_fieldDefs[sz(f)].type;
    std::vector<Value> sought;
    sought.reserve(values.size());
    for (const Value& v : values)
        sought.push_back(convertValue(v, type, m_locale));
    std::vector<int> positions;
    const auto keep = [&](std::int32_t record) {
        if (const int p = viewPositionOf(record); p >= 0)
            positions.push_back(p);
    };
    bool answered = false;
    // For a type that is not text-like, a one-field primary or unique index answers every value in
    // one call.
    if (!isTextLikeType(type)) {
        for (int k = 0; k < static_cast<int>(m_storage->indexes().size()) && !answered; ++k) {
            const IndexEntry& index = m_storage->indexes()[sz(k)];
            const std::vector<int>& keyFields = m_storage->keyFields(k);
            if (!(index.primary() || index.unique()) || keyFields.size() != 1 || keyFields[0] != f)
                continue;
            std::vector<std::int32_t> records;
            m_storage->findUniqueNumbers(k, sought, records);
            for (const std::int32_t r : records) {
                if (r >= 0)
                    keep(r);
            }
            answered = true;
        }
    }
    // Otherwise each value is answered, case-sensitively, from the equality hash.
    if (!answered && TableStorage::hashableType(type)) {
        for (const Value& v : sought) {
            for (const std::int32_t r : m_storage->recordsEqualTo(f, v, false))
                keep(r);
        }
        answered = true;
    }
    if (!answered) {
        // Record by record in view order.
        const Collation& collation = m_storage->collation();
        FieldBuffers scratch(sz(fieldCount()), FieldBuffer::inactive());
        scratch[sz(f)] = FieldBuffer();
        for (int p = 0; p < recordCount(); ++p) {
            const int at0 = list0Position(m_view[sz(p)].recordNumber);
            if (at0 < 0)
                continue;
            m_storage->readRecord(scratch, 0, at0);
            const Value& stored = scratch[sz(f)].value();
            if (std::any_of(sought.begin(), sought.end(),
                            [&](const Value& v) { return compareValues(stored, v, collation, {false, false}) == 0; }))
                positions.push_back(p);
        }
    }
    // The positions are sorted and made unique, so the bookmarks come out in view order, once
    // each, whichever path found them.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::vector<std::int32_t> bookmarks;
    bookmarks.reserve(positions.size());
    for (const int p : positions)
        bookmarks.push_back(m_view[sz(p)].recordNumber);
    return bookmarks;
}

void Table::visitBookmarks(std::span<const std::int32_t> bookmarks, const std::function<void()>& visit)
{
    requireOpen();
    checkBrowseMode();
    // The item of a record still in the view (and not deleted through another cursor), or null.
    const auto itemOf = [this](std::int32_t bookmark) -> const OrderItem* {
        const int p = bookmarkValid(bookmark) ? viewPositionOf(bookmark) : -1;
        return p >= 0 ? &m_view[sz(p)] : nullptr;
    };
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        // Bookmarks that are no longer valid are skipped without an error.
        const int position = bookmarkValid(bookmarks[i]) ? viewPositionOf(bookmarks[i]) : -1;
        if (position < 0)
            continue;
        // As next() does from the record before this one: in the record three on the slots of the
        // fields read from it, and in the record two on its blobs.
        if (i + 2 < bookmarks.size()) {
            if (const OrderItem* ahead = itemOf(bookmarks[i + 2]))
                m_storage->prefetchFieldsAt(ahead->offset, m_fieldsRead);
        }
        if (i + 1 < bookmarks.size() && !m_blobsRead.empty()) {
            if (const OrderItem* ahead = itemOf(bookmarks[i + 1])) {
                for (const int f : m_blobsRead)
                    m_storage->prefetchBlobAt(ahead->offset, f);
            }
        }
        m_eof = m_bof = false;
        moveTo(position);
        // visit() runs with the cursor on each bookmarked record, in the order the bookmarks were
        // given.
        visit();
    }
}

// --- Bookmarks -----------------------------------------------------------------------------------

std::int32_t Table::bookmark() const
{
    // There is no bookmark (-1) while closed, with no record, on an empty view or while inserting.
    if (!isOpen() || !m_hasRecord || m_view.empty() || m_state == State::Insert)
        return -1;
    return m_view[sz(m_position)].recordNumber;
}

bool Table::bookmarkValid(std::int32_t bookmark) const
{
    // In the view, and not deleted through another cursor since.
    return isOpen() && viewPositionOf(bookmark) >= 0 && list0Position(bookmark) >= 0;
}

void Table::gotoBookmark(std::int32_t bookmark)
{
    requireOpen();
    checkBrowseMode();
    const int position = bookmarkValid(bookmark) ? viewPositionOf(bookmark) : -1;
    if (position < 0)
        throw Error("Bookmark not found");
    m_eof = m_bof = false;
    moveTo(position);
}

// --- Ranges and master/detail --------------------------------------------------------------------

void Table::setRange(const std::vector<Value>& keyValues)
{
    requireOpen();
    checkBrowseMode();
    if (m_activeIndex < 0)
        throw Error("No index currently active");
    // A range switches filtering off, and cancelRange() does not switch it back on.
    m_filtered = false;
    m_rangeActive = true;
    m_rangeNothing = false;
    m_rangeValues = keyValues;
    m_view = computeView(m_filterText, m_filterOptions, false);
    viewChanged();
    first();
}

void Table::cancelRange()
{
    requireOpen();
    checkBrowseMode();
    if (!m_rangeActive)
        return;
    m_rangeActive = false;
    m_rangeNothing = false;
    m_rangeValues.clear();
    // The view goes back to the Filtered setting, which setRange() turned off.
    m_view = computeView(m_filterText, m_filterOptions, m_filtered);
    viewChanged();
    first();
}

void Table::setMasterSource(Table* master, std::vector<std::string> masterFields)
{
    // Walks the proposed master's own chain of masters; finding this cursor there means a loop,
    // for example A master of B while B is master of A.
    for (Table* t = master; t; t = t->m_master) {
        if (t == this)
            throw Error("Circular datalinks are not allowed");
    }
    if (m_master)
        m_master->removeDetail(this);
    m_master = master;
    // Clearing the master clears the link fields as well.
    m_masterFields = master ? std::move(masterFields) : std::vector<std::string>{};
    if (m_master)
        m_master->addDetail(this);
    // While closed only the link is stored; open() applies it.
    if (!isOpen())
        return;
    // An open detail follows the new master at once, or drops its range when the link is not
    // active.
    if (masterLinkActive())
        masterChanged();
    else
        liftMasterRange();
}

bool Table::masterLinkActive() const
{
    // The link needs an open master, link fields and an active index on this cursor; without an
    // index there is no range to set.
    return m_master && m_master->isOpen() && !m_masterFields.empty() && m_activeIndex >= 0;
}

void Table::takeMasterValues()
{
    // As setRange() does, filtering is switched off.
    m_filtered = false;
    m_rangeActive = true;
    m_rangeValues.clear();
    // A master without a record gives an empty range; otherwise each link field's current master
    // value is taken in order, to match this cursor's key fields in order.
    m_rangeNothing = m_master->fieldIsNull();
    if (!m_rangeNothing) {
        for (const std::string& name : m_masterFields)
            m_rangeValues.push_back(m_master->fieldByName(name).value());
    }
}

void Table::masterChanged()
{
    // Ignored while closed or unlinked; a pending edit is posted or cancelled before the view
    // changes.
    if (!isOpen() || !masterLinkActive())
        return;
    checkBrowseMode();
    takeMasterValues();
    m_view = computeView(m_filterText, m_filterOptions, false);
    viewChanged();
    first();
}

void Table::liftMasterRange()
{
    // Any active range is lifted, whether setRange() or the master set it.
    if (!isOpen() || !m_rangeActive)
        return;
    checkBrowseMode();
    m_rangeActive = false;
    m_rangeNothing = false;
    m_rangeValues.clear();
    m_view = computeView(m_filterText, m_filterOptions, m_filtered);
    viewChanged();
    first();
}

void Table::addDetail(Table* detail)
{
    // Duplicates are ignored, so each detail is notified once.
    if (std::find(m_details.begin(), m_details.end(), detail) == m_details.end())
        m_details.push_back(detail);
}

void Table::removeDetail(Table* detail)
{
    std::erase(m_details, detail);
}

// --- Compaction ----------------------------------------------------------------------------------

void Table::databaseCompacting(Database&)
{
    // Remembers where the cursor stands so that databaseCompacted() can come back to it: by its
    // primary key values when there is a primary index and a record, and by its record number
    // otherwise.
    m_compactKey.reset();
    m_compactRecNo = 0;
    if (!isOpen())
        return;
    checkBrowseMode();
    m_compactRecNo = recNo();
    if (!m_hasRecord)
        return;
    for (int k = 0; k < static_cast<int>(m_storage->indexes().size()); ++k) {
        if (!m_storage->indexes()[sz(k)].primary())
            continue;
        std::vector<std::string> names;
        std::vector<Value> values;
        // Pending fields are decoded first, because the key values are read from the buffer.
        decodePendingFields();
        for (int f : m_storage->keyFields(k)) {
            names.push_back(m_fieldDefs[sz(f)].name);
            values.push_back(m_buffer[sz(f)].value());
        }
        m_compactKey = std::make_pair(std::move(names), std::move(values));
        return;
    }
}

void Table::databaseRestored(Database&)
{
    if (!isOpen())
        return;
    // The record being edited or inserted belongs to the undone batch: it is dropped, not posted.
    if (m_state == State::Insert && (m_position < 0 || sz(m_position) >= m_view.size()))
        m_hasRecord = false;
    m_state = State::Browse;
    m_modified = false;
    // refresh() keeps the cursor on its record if that record is still in the rebuilt view.
    refresh();
}

void Table::databaseCompacted(Database&, bool succeeded)
{
    // After a failed compaction nothing is reloaded.
    if (!isOpen() || !succeeded)
        return;
    // The definitions, the index choice and the view are all rebuilt from the compacted storage.
    loadDefinitions();
    resolveIndex();
    m_view = computeView(m_filterText, m_filterOptions, m_filtered);
    viewChanged();
    int position = -1;
    // The primary key finds the record again; without one, the old record number is reused if it
    // is still in range, and otherwise the cursor goes to the first record.
    if (m_compactKey)
        position = findRecord(m_compactKey->first, m_compactKey->second, {});
    else if (m_compactRecNo > 0 && m_compactRecNo <= recordCount())
        position = m_compactRecNo - 1;
    m_compactKey.reset();
    if (position < 0) {
        first();
        return;
    }
    m_eof = m_bof = false;
    moveTo(position);
}

} // namespace tome
