/*
 * Moves each stored DVD and folder image between the two storage modes: files in the images folder
 * named by the row, or bytes held in the row itself. copyAll writes each image in its new form
 * beside the old one and records a CopyRecord per slot in m_copies; after an error or a cancel,
 * undoCopies uses those records to clear what was written. Otherwise switchMode flushes the files,
 * stores the new mode in the collection settings, then clears the old copies through clearRows and
 * queues replaced files in the pending lists. Finally the shared DVD and folder tables are
 * refreshed.
 */
#include "editing/settings/ImageStorageConversion.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/OwnCursor.h"
#include "collection/TextCodec.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/TableRow.h"
#include "images/ImageDecoder.h"
#include "images/ImageFileBatch.h"
#include "images/ImageStore.h"

#include "storage/Table.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace shelfwise {

using SlotFields = ImageStorageConversion::SlotFields;

namespace {

// Looks up the key column and, for each image slot, its blob column and its name column; slot i
// pairs kImages[i] with kImageData[i], which the copy and clear steps rely on.
template <class Row>
SlotFields slotFields(tome::Table& cursor, const char* key)
{
    SlotFields f;
    f.key = TableRow::fieldIndex(cursor, key);
    for (const char* field : Row::kImages)
        f.blobs.push_back(TableRow::fieldIndex(cursor, field));
    for (const char* field : Row::kImageData)
        f.names.push_back(TableRow::fieldIndex(cursor, field));
    return f;
}

SlotFields fieldsOf(tome::Table& cursor, bool dvd)
{
    return dvd ? slotFields<DvdRow>(cursor, DvdRow::kDvdId) : slotFields<FolderRow>(cursor, FolderRow::kFolderId);
}

// Ends a batch on every way out; an error while already failing is dropped for the first one.
class Batch {
public:
    explicit Batch(tome::Table& table) : m_table(table) { m_table.beginBatch(); }
    ~Batch()
    {
        if (!m_open)
            return;
        try {
            // A row left in edit by a throw is cancelled before the batch ends.
            if (m_table.state() != tome::Table::State::Browse)
                m_table.cancel();
            m_table.endBatch();
        } catch (...) {
            // The error that stopped the walk is the one reported.
        }
    }
    void end()
    {
        // The batch is marked closed before endBatch, so if endBatch throws, the destructor does
        // not end the batch a second time.
        m_open = false;
        m_table.endBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    tome::Table& m_table;
    bool m_open = true;
};

// Borrows the array's bytes without copying; the view is valid only while `bytes` lives unchanged.
std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The bytes of the image file `path`, or nothing when it is missing, unreadable or too large.
std::optional<QByteArray> readImageFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() <= 0 || info.size() > ImageDecoder::kMaxBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // A short read, e.g. 8,192 bytes from a 10,000-byte file, counts as unreadable rather than
    // storing a truncated image.
    if (bytes.size() != info.size())
        return std::nullopt;
    return bytes;
}

} // namespace

ImageStorageConversion::ImageStorageConversion(CollectionData& data, const ImageStore& store, PendingImageFiles& pending)
    : m_data(data),
      m_store(store),
      m_pending(pending)
{
}

QString ImageStorageConversion::failureText(const QString& reason)
{
    return QStringLiteral("The images could not be converted, they are kept as they were:\r\n") + reason;
}

QString ImageStorageConversion::cleanupText(const QString& reason)
{
    return QStringLiteral("The images were converted, but their old copies could not all be cleared:\r\n") + reason;
}

bool ImageStorageConversion::copyAll(int mode, Outcome& outcome)
{
    const bool toFiles = mode == ImageStore::Files;
    // DVDs come first, then folders; the bool tells fieldsOf which row layout applies.
    std::vector<std::pair<bool, std::unique_ptr<tome::Table>>> tables;
    tables.emplace_back(true, ownCursor(m_data, m_data.ttDVD));
    tables.emplace_back(false, ownCursor(m_data, m_data.ttFolder));
    // Progress counts records, not images, over both tables: with 30 DVDs and 20 folders, the
    // callback sees 1 to 50 of 50.
    int total = 0;
    for (const auto& t : tables)
        total += t.second->recordCount();
    int done = 0;
    // Without a writer of the caller's, the files go through one handle on Images/.
    std::optional<ImageFileBatch> files;
    if (toFiles && !m_writer)
        files.emplace(m_store.imagesDir());
    for (auto& [dvd, cursorPtr] : tables) {
        tome::Table& cursor = *cursorPtr;
        const SlotFields f = fieldsOf(cursor, dvd);
        Batch batch(cursor);
        for (cursor.first(); !cursor.eof(); cursor.next()) {
            const int key = static_cast<int>(cursor.field(f.key).asInt());
            bool editing = false;
            for (std::size_t slot = 0; slot < f.blobs.size(); ++slot) {
                CopyRecord copy{dvd, key, static_cast<int>(slot), QString()};
                QByteArray bytes;
                if (toFiles) {
                    // Read in place: the view is done with before the row is edited.
                    const std::string_view blob = cursor.field(f.blobs[slot]).bytesView();
                    // An empty slot is skipped and leaves no CopyRecord.
                    if (blob.empty())
                        continue;
                    const std::optional<QString> name =
                        files ? files->write(blob)
                              : m_writer(QByteArray::fromRawData(blob.data(), static_cast<qsizetype>(blob.size())));
                    // The throw reaches convert, which marks the outcome Failed and undoes the
                    // copies recorded so far.
                    if (!name)
                        throw std::runtime_error("An image file could not be written in " + m_store.imagesDir().toStdString());
                    copy.name = *name;
                    // The name is queued in the pending added list, which undoCopies prunes again
                    // when it deletes the file.
                    m_pending.added << *name;
                } else {
                    copy.name = TextCodec::decode(cursor.field(f.names[slot]).bytes()).trimmed();
                    if (copy.name.isEmpty())
                        continue;
                    const std::optional<QByteArray> read = readImageFile(m_store.filePath(copy.name));
                    if (!read)
                        continue;   // a missing file: the slot keeps its name
                    bytes = *read;
                }
                // Recorded before the row is written: an undo clears only what still matches.
                m_copies.push_back(copy);
                // A row enters edit mode once, at its first copied slot, and is posted once after
                // all its slots; a row with nothing to copy is not written.
                if (!editing) {
                    cursor.edit();
                    editing = true;
                }
                if (toFiles)
                    cursor.field(f.names[slot]).setString(TextCodec::encode(copy.name));
                else
                    cursor.field(f.blobs[slot]).setBytes(view(bytes));
                ++outcome.images;
            }
            if (editing)
                cursor.post();
            // A false return from the callback ends the batch with this record already posted and
            // reports Cancelled; convert then undoes every copy, this record's included.
            if (m_progress && !m_progress(++done, total)) {
                batch.end();
                outcome.result = Result::Cancelled;
                return false;
            }
        }
        batch.end();
    }
    return true;
}

// Walks the whole table once and calls `clear` for each copy recorded for a row, editing and
// posting only rows that have copies; copies from the other table are ignored.
void ImageStorageConversion::clearRows(bool dvd, const ClearCopy& clear)
{
    // By key, in the order copied within a key.
    std::vector<std::pair<int, const CopyRecord*>> byKey;
    for (const CopyRecord& copy : m_copies)
        if (copy.dvd == dvd)
            byKey.emplace_back(copy.key, &copy);
    if (byKey.empty())
        return;
    // stable_sort keeps the copy order within a key, so a row's slots are cleared in the order
    // they were copied; equal_range needs this key order.
    std::stable_sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::unique_ptr<tome::Table> cursor = ownCursor(m_data, dvd ? m_data.ttDVD : m_data.ttFolder);
    const SlotFields f = fieldsOf(*cursor, dvd);
    Batch batch(*cursor);
    for (cursor->first(); !cursor->eof(); cursor->next()) {
        const int key = static_cast<int>(cursor->field(f.key).asInt());
        const auto [begin, end] = std::equal_range(byKey.begin(), byKey.end(), std::make_pair(key, nullptr),
                                                   [](const auto& a, const auto& b) { return a.first < b.first; });
        if (begin == end)
            continue;
        cursor->edit();
        for (auto it = begin; it != end; ++it)
            clear(*cursor, f, *it->second);
        cursor->post();
    }
    batch.end();
}

bool ImageStorageConversion::undoCopies(int mode)
{
    const bool toFiles = mode == ImageStore::Files;
    try {
        for (const bool dvd : {true, false}) {
            // A slot is undone only when its name column still equals the recorded name. In file
            // mode that is the new file name copyAll wrote; in row mode it is the unchanged file
            // name whose bytes were stored.
            clearRows(dvd, [&](tome::Table& cursor, const SlotFields& f, const CopyRecord& copy) {
                const std::size_t slot = static_cast<std::size_t>(copy.slot);
                const QString named = TextCodec::decode(cursor.field(f.names[slot]).bytes()).trimmed();
                if (named != copy.name)
                    return;   // this copy never reached the row
                if (toFiles)
                    cursor.field(f.names[slot]).setString(std::string());
                else
                    cursor.field(f.blobs[slot]).setBytes({});
            });
        }
    } catch (const std::exception&) {
        return false;   // the files stay: rows may name them (they are deleted when changes are discarded)
    }
    // Files are deleted only after every row has dropped its name, and each one is taken off the
    // pending added list.
    if (toFiles) {
        for (const CopyRecord& copy : m_copies) {
            QFile::remove(m_store.filePath(copy.name));
            m_pending.added.removeAll(copy.name);
        }
    }
    m_copies.clear();
    return true;
}

void ImageStorageConversion::switchMode(int mode, Outcome& outcome)
{
    // The new files must be on disk before the collection stops reading the old copies.
    if (mode == ImageStore::Files && !m_copies.empty() && !m_store.syncImages()) {
        undoCopies(mode);
        outcome.result = Result::Failed;
        outcome.message = failureText(QStringLiteral("The image files could not be written to disk."));
        return;
    }
    CollectionSettingsStore store(m_data);
    // Without stored settings, defaults are used and only the mode is set on them.
    CollectionSettings settings = store.storedSettings().value_or(CollectionSettings{});
    settings.imageSaveMode = mode;
    try {
        if (store.writeSettings(settings) != CollectionSettingsStore::SettingsWrite::Written) {
            settings.multipleCurrencies = false;   // a broken local currency must not keep the mode
            store.writeSettings(settings);
        }
    } catch (const std::exception& e) {
        undoCopies(mode);
        outcome.result = Result::Failed;
        outcome.message = failureText(QString::fromStdString(e.what()));
        return;
    }
    // Converted is set before cleanup because from here on the new copies are the live ones, so a
    // cleanup error only adds cleanupText and nothing is undone.
    outcome.result = Result::Converted;
    const bool toFiles = mode == ImageStore::Files;
    try {
        for (const bool dvd : {true, false}) {
            clearRows(dvd, [&](tome::Table& cursor, const SlotFields& f, const CopyRecord& copy) {
                const std::size_t slot = static_cast<std::size_t>(copy.slot);
                // Files mode drops the row bytes that the files now replace; row mode drops the
                // names and queues those files in m_pending.toDelete.
                if (toFiles) {
                    cursor.field(f.blobs[slot]).setBytes({});
                } else {
                    cursor.field(f.names[slot]).setString(std::string());
                    m_pending.toDelete << copy.name;
                }
            });
        }
    } catch (const std::exception& e) {
        outcome.message = cleanupText(QString::fromStdString(e.what()));
    }
}

ImageStorageConversion::Outcome ImageStorageConversion::convert(int mode)
{
    Outcome outcome;
    // Records from an earlier run are dropped, so undo and cleanup touch only this conversion's
    // copies.
    m_copies.clear();
    // A closed database, or a mode other than Files or Inside, returns the default Outcome with
    // nothing copied.
    if (!m_data.database().connected() || (mode != ImageStore::Files && mode != ImageStore::Inside))
        return outcome;
    bool copied = false;
    try {
        copied = copyAll(mode, outcome);
    } catch (const std::exception& e) {
        outcome.result = Result::Failed;
        outcome.message = failureText(QString::fromStdString(e.what()));
    }
    // Both a cancel and a thrown error end here; undoCopies' result is not used, so the outcome
    // keeps its Cancelled or Failed state.
    if (!copied) {
        undoCopies(mode);
        return outcome;
    }
    switchMode(mode, outcome);
    // Each shared table is refreshed only while it is in Browse state, so its rows show the
    // converted columns.
    for (tome::Table* shared : {&m_data.ttDVD, &m_data.ttFolder}) {
        try {
            if (shared->state() == tome::Table::State::Browse)
                shared->refresh();
        } catch (...) {
            // Shown at the cursor's next move.
        }
    }
    return outcome;
}

} // namespace shelfwise
