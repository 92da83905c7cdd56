/*
 * Keeps the global pick lists in one table of a TomeDB file and turns its failures into messages,
 * so callers never see exceptions. open() installs the shipped default when the file is missing,
 * connects, and reads every row through verify(). Any failure other than a lock timeout goes to
 * restore(), which moves the file aside and reinstalls the default. Reads go through readGuarded,
 * which opens on demand and retries once after a restore; writes only report their errors. m_table
 * is one cursor shared by every method, and entries() sets its filter and clears it again so that
 * every other pass sees the whole table.
 */
#include "collection/picklists/PickListStore.h"

#include "collection/TextCodec.h"
#include "program/AppPaths.h"
#include "program/UiServices.h"
#include "storage/CollationIcu.h"
#include "storage/CompareValues.h"
#include "storage/Error.h"
#include "storage/FilterBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <stdexcept>

namespace shelfwise {

namespace {

// create(), which defines the table, and every read and write use these names, so a store made by
// create() is the one the cursor later opens.
constexpr const char* kTable = "datalist";
constexpr const char* kId = "id";
constexpr const char* kListName = "list_name";
constexpr const char* kListEntry = "list_entry";

// The engine's text when another process holds the file's lock: the file is busy, not damaged.
bool isLockTimeout(const std::exception& e)
{
    return QString::fromUtf8(e.what()) == QLatin1String("Wait for unlock time out");
}

std::string native(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

// Owner read and write only, applied to each store file this class installs or creates.
const auto kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

// The store's text order and equality: the engine's root collation, held here so that lists read
// in one pass compare names exactly as the filter of a single list does.
std::shared_ptr<const tome::Collation> storeCollation()
{
    // A function-local static, so it is built once, on first use, and every store shares the same
    // collation object.
    static const std::shared_ptr<const tome::Collation> collation = std::make_shared<tome::CollationIcu>("");
    return collation;
}

std::vector<std::string> encodedNames(const QStringList& listNames)
{
    // Names are encoded the same way append() and create() write list_name, so passOverLists can
    // compare them with the stored strings.
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(listNames.size()));
    for (const QString& name : listNames)
        out.push_back(TextCodec::encode(name));
    return out;
}

} // namespace

// Only the paths are kept here; nothing is opened until open(), or a read or write that calls it.
PickListStore::PickListStore(QString file, QString installedDefault, UiServices& ui)
    : m_file(std::move(file)), m_default(std::move(installedDefault)), m_ui(ui), m_collation(storeCollation())
{
}

PickListStore::PickListStore(const AppPaths& paths, UiServices& ui)
    : PickListStore(paths.datalistFile(), installedDefault(paths.shareDir()), ui)
{
}

// Errors on closing are swallowed, so destruction never throws.
PickListStore::~PickListStore() { disconnectQuietly(); }

QString PickListStore::installedDefault(const QString& shareDir)
{
    // With shareDir "/usr/share/shelfwise" this gives
    // "/usr/share/shelfwise/Datalist/dataitem.lst".
    return shareDir + QStringLiteral("/Datalist/dataitem.lst");
}

QString PickListStore::restoredText()
{
    return QStringLiteral("The pick lists were damaged and have been restored to their defaults.");
}

QString PickListStore::defaultMissingText()
{
    return QStringLiteral("The default pick lists could not be found, so the pick lists start empty.");
}

QString PickListStore::entryProblem(const QString& text)
{
    // The separators are checked before the length, so "a|b" gets the separator message even
    // though it is short.
    if (text.contains(QLatin1Char('|')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return QStringLiteral("A field entry cannot contain \"|\" or a line break.");
    // The length is judged by TextCodec::fits against the field size, not by the QString's
    // character count.
    if (!TextCodec::fits(text, kEntrySize))
        return QStringLiteral("A field entry cannot be longer than %1 characters.").arg(kEntrySize);
    return {};
}

// --- Opening ---------------------------------------------------------------------------------------

bool PickListStore::open()
{
    // An open store is reused, so open() can be called cheaply before every read or write.
    if (isOpen())
        return true;
    // A missing file gets the default first; when even an empty store cannot be made, open() gives
    // up without trying restore().
    if (!QFileInfo::exists(m_file) && !installDefault())
        return false;
    try {
        connect();
        verify();
        return true;
    } catch (const std::exception& e) {
        // A lock timeout means another process holds the file, so the store is closed and reported
        // but not treated as damaged; any other exception falls through to restore().
        if (isLockTimeout(e)) {
            disconnectQuietly();
            report(QStringLiteral("The pick lists could not be read"), e);
            return false;
        }
    }
    return restore();
}

void PickListStore::connect()
{
    // The database name is set only once, so a reconnect after restore() reuses the same path.
    if (m_db.databaseName().empty())
        m_db.setDatabaseName(native(m_file));
    m_db.connect();
    m_table.setDatabaseName(m_db.databaseName());
    m_table.setTableName(kTable);
    // The collation and case-insensitive filtering are set before open(), so the filter in
    // entries() and the comparison in passOverLists treat names alike.
    m_table.setCollation(m_collation);
    tome::FilterOptions options;
    options.caseInsensitive = true;
    m_table.setFilterOptions(options);
    m_table.open();
}

// Reads every row once, so a store that opens but cannot be read counts as damaged at start.
void PickListStore::verify()
{
    // Any exception from these lookups or from reading a row reaches open() or restore(), which
    // then treat the store as unreadable.
    m_table.fieldByName(kId);
    m_table.fieldByName(kListName);
    m_table.fieldByName(kListEntry);
    for (m_table.first(); !m_table.eof(); m_table.next()) {
        m_table.fieldByName(kListName).asString();
        m_table.fieldByName(kListEntry).asString();
    }
}

void PickListStore::disconnectQuietly()
{
    // Each step is tried on its own, so a failing close still lets the disconnect run.
    try {
        m_table.close();
    } catch (const std::exception&) {
    }
    try {
        m_db.disconnect();
    } catch (const std::exception&) {
    }
}

// Puts the shipped default (or, without one, an empty store) at the store's place.
bool PickListStore::installDefault()
{
    // The folder is made first so that both the copy and create() have a place to write.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QFile source(m_default);
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = source.readAll();
        // QSaveFile replaces m_file only on commit(), after every byte has been written, so a
        // half-copied default never stands at the store's path.
        QSaveFile target(m_file);
        if (source.error() == QFileDevice::NoError && target.open(QIODevice::WriteOnly) &&
            target.write(bytes) == bytes.size() && target.commit()) {
            QFile::setPermissions(m_file, kPrivateFile);
            return true;
        }
    }
    // Any failure to read or copy the default ends here: the user is warned, at most once per run,
    // and an empty store is created instead.
    tell(defaultMissingText());
    try {
        create(m_file, {});
        QFile::setPermissions(m_file, kPrivateFile);
        return true;
    } catch (const std::exception& e) {
        report(QStringLiteral("The pick lists could not be created"), e);
        return false;
    }
}

// Moves the damaged store aside, installs the default and opens that.
bool PickListStore::restore()
{
    disconnectQuietly();
    const QString aside = m_file + QStringLiteral(".damaged");
    // An older ".damaged" copy is deleted first so the rename can succeed; if the rename still
    // fails, the damaged file is deleted so that the default is installed on a free path.
    QFile::remove(aside);
    if (QFileInfo::exists(m_file) && !QFile::rename(m_file, aside))
        QFile::remove(m_file);
    // tell() sets m_told here, so when installDefault() then finds no default, its own warning is
    // suppressed and the user sees only this one.
    tell(restoredText());
    if (!installDefault())
        return false;
    // Unlike open(), a failure here is final: no further restore is tried, so a default that
    // cannot be read cannot cause a loop.
    try {
        connect();
        verify();
        return true;
    } catch (const std::exception& e) {
        disconnectQuietly();
        report(QStringLiteral("The pick lists could not be read"), e);
        return false;
    }
}

// At most one notice about the store per run: the user needs to hear it once, not per list.
void PickListStore::tell(const QString& text)
{
    if (m_told)
        return;
    m_told = true;
    m_ui.message(MessageKind::Warning, text);
}

void PickListStore::report(const QString& what, const std::exception& e)
{
    m_ui.message(MessageKind::Error, what + QStringLiteral(": ") + QString::fromStdString(e.what()));
}

// --- Reading ---------------------------------------------------------------------------------------

// Runs `read` on the open store. A store that fails to read is restored and read again; a store
// another process keeps locked is reported and reads as nothing.
template <typename Read>
auto PickListStore::readGuarded(const Read& read) -> decltype(read())
{
    // A store that cannot be opened reads as the empty value of read's result type, such as an
    // empty vector.
    if (!open())
        return {};
    try {
        return read();
    } catch (const std::exception& e) {
        // Other exceptions leave the catch and lead to one restore() and a second attempt; a
        // failure in that attempt is reported and gives the empty value.
        if (isLockTimeout(e)) {
            report(QStringLiteral("The pick lists could not be read"), e);
            return {};
        }
    }
    if (!restore())
        return {};
    try {
        return read();
    } catch (const std::exception& e) {
        report(QStringLiteral("The pick lists could not be read"), e);
        return {};
    }
}

std::vector<PickListStore::Entry> PickListStore::entries(const QString& listName)
{
    return readGuarded([&] {
        std::vector<Entry> out;
        // The encoded name goes into the filter as a constant; it is matched ignoring case through
        // the filter options set in connect().
        const std::string filter =
            tome::FilterBuilder().textEquals(kListName, TextCodec::encode(listName)).text();
        m_table.setFilter(filter);
        // The filter is cleared on the normal path and on the failing one, because m_table is
        // shared and verify(), passOverLists and locate() walk the unfiltered table.
        m_table.setFiltered(true);
        try {
            for (m_table.first(); !m_table.eof(); m_table.next())
                out.push_back({static_cast<int>(m_table.fieldByName(kId).asInt()),
                               TextCodec::decode(m_table.fieldByName(kListEntry).asString())});
        } catch (...) {
            m_table.setFiltered(false);
            throw;
        }
        m_table.setFiltered(false);
        return out;
    });
}

QStringList PickListStore::texts(const QString& listName)
{
    QStringList out;
    // Drops the ids from entries(); its order, and its empty result on failure, carry over.
    for (const Entry& e : entries(listName))
        out << e.text;
    return out;
}

// One pass over the table: `row(lists)` at every row whose list name equals (as the filter of one
// list compares it) the names of `lists`, indexes into `sought`.
template <typename Row>
void PickListStore::passOverLists(const std::vector<std::string>& sought, const Row& row)
{
    // The lists each stored name belongs to, worked out once per distinct name: a store holds few
    // names, each on many rows.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> known;
    // The returned reference is used only until the next call, since a later emplace_back may move
    // the cached vectors.
    const auto listsOf = [&](const std::string& stored) -> const std::vector<std::size_t>& {
        for (const auto& [name, lists] : known)
            if (name == stored)
                return lists;
        std::vector<std::size_t> lists;
        // A stored name can match several sought names; with sought {"Genre", "Genre"}, every
        // Genre row maps to {0, 1} and feeds both lists.
        for (std::size_t i = 0; i < sought.size(); ++i)
            if (tome::compareTexts(stored, sought[i], *m_collation, true, std::string_view::npos) == 0)
                lists.push_back(i);
        known.emplace_back(stored, std::move(lists));
        return known.back().second;
    };
    // Field indexes are looked up once, and rows are then read by index inside the loop.
    const int nameField = m_table.fieldByName(kListName).index();
    for (m_table.first(); !m_table.eof(); m_table.next()) {
        const std::vector<std::size_t>& lists = listsOf(m_table.field(nameField).asString());
        if (!lists.empty())
            row(lists);
    }
}

std::vector<std::vector<PickListStore::Entry>> PickListStore::entriesOfLists(const QStringList& listNames)
{
    const std::vector<std::string> sought = encodedNames(listNames);
    auto lists = readGuarded([&] {
        // One slot per sought name, so a list without any rows still has its place.
        std::vector<std::vector<Entry>> out(sought.size());
        const int idField = m_table.fieldByName(kId).index();
        const int entryField = m_table.fieldByName(kListEntry).index();
        passOverLists(sought, [&](const std::vector<std::size_t>& in) {
            const Entry entry{static_cast<int>(m_table.field(idField).asInt()),
                              TextCodec::decode(m_table.field(entryField).asString())};
            for (std::size_t i : in)
                out[i].push_back(entry);
        });
        return out;
    });
    // readGuarded gives an empty vector on failure; resizing yields one empty list per name, so
    // callers can always index by position.
    lists.resize(sought.size());
    return lists;
}

std::vector<QStringList> PickListStore::textsOfLists(const QStringList& listNames)
{
    const std::vector<std::string> sought = encodedNames(listNames);
    auto lists = readGuarded([&] {
        std::vector<QStringList> out(sought.size());
        const int entryField = m_table.fieldByName(kListEntry).index();
        passOverLists(sought, [&](const std::vector<std::size_t>& in) {
            const QString text = TextCodec::decode(m_table.field(entryField).asString());
            for (std::size_t i : in)
                out[i] << text;
        });
        return out;
    });
    // The same resize as in entriesOfLists, for the same reason.
    lists.resize(sought.size());
    return lists;
}

// --- Writing ---------------------------------------------------------------------------------------

std::optional<int> PickListStore::append(const QString& listName, const QString& text)
{
    // The entry text is checked before the list name, and only its problem is shown; a list name
    // too long for its field returns nothing without a message.
    if (const QString problem = entryProblem(text); !problem.isEmpty()) {
        m_ui.message(MessageKind::Information, problem);
        return std::nullopt;
    }
    if (!TextCodec::fits(listName, kListNameSize) || !open())
        return std::nullopt;
    try {
        m_table.append();
        m_table.fieldByName(kListName).setString(TextCodec::encode(listName));
        m_table.fieldByName(kListEntry).setString(TextCodec::encode(text));
        m_table.post();
        // The id is read back from the cursor's current row after post() has stored it.
        return static_cast<int>(m_table.fieldByName(kId).asInt());
    } catch (const std::exception& e) {
        // cancel() discards the unfinished row; its own failure is ignored, so the original error
        // is the one reported.
        try {
            m_table.cancel();
        } catch (const std::exception&) {
        }
        report(QStringLiteral("The pick list entry could not be saved"), e);
        return std::nullopt;
    }
}

bool PickListStore::locate(int id)
{
    // The id is passed as an AutoInc value to match the type of the id field.
    return m_table.locate({kId}, {tome::Value::integer(id, tome::FieldType::AutoInc)});
}

bool PickListStore::rename(int id, const QString& text)
{
    if (const QString problem = entryProblem(text); !problem.isEmpty()) {
        m_ui.message(MessageKind::Information, problem);
        return false;
    }
    if (!open())
        return false;
    try {
        // An id that is no longer in the table returns false without a message.
        if (!locate(id))
            return false;
        m_table.edit();
        m_table.fieldByName(kListEntry).setString(TextCodec::encode(text));
        m_table.post();
        return true;
    } catch (const std::exception& e) {
        try {
            m_table.cancel();
        } catch (const std::exception&) {
        }
        report(QStringLiteral("The pick list entry could not be saved"), e);
        return false;
    }
}

bool PickListStore::remove(int id)
{
    if (!open())
        return false;
    try {
        if (!locate(id))
            return false;
        m_table.deleteRecord();
        return true;
    } catch (const std::exception& e) {
        report(QStringLiteral("The pick list entry could not be deleted"), e);
        return false;
    }
}

// --- Creating --------------------------------------------------------------------------------------

void PickListStore::create(const QString& path, const std::vector<NamedEntry>& entries)
{
    // Every entry is checked before anything is written, so bad input throws without touching the
    // disk.
    for (const auto& [list, text] : entries) {
        if (!TextCodec::fits(list, kListNameSize))
            throw std::runtime_error("List name too long: " + list.toStdString());
        if (const QString problem = entryProblem(text); !problem.isEmpty())
            throw std::runtime_error(problem.toStdString() + " (" + text.toStdString() + ")");
    }
    // The store is built at path + ".new" and renamed over `path` only when complete, so a build
    // that fails leaves any existing store untouched.
    const QString temporary = path + QStringLiteral(".new");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(temporary);
    {
        tome::Database db;
        if (!db.createDatabase(native(temporary), false, 1, "ZIP", false, "Blowfish", {}, false))
            throw std::runtime_error("Cannot create " + temporary.toStdString());
        try {
            db.setDatabaseName(native(temporary));
            const std::vector<tome::DatabaseFieldDef> fields = {
                {kId, tome::FieldType::AutoInc, 0, 0},
                {kListName, tome::FieldType::String, kListNameSize, 0},
                {kListEntry, tome::FieldType::String, kEntrySize, 0},
            };
            if (!db.createTable(kTable, fields))
                throw std::runtime_error("Cannot create the pick-list table");
            tome::Table table;
            table.setDatabaseName(db.databaseName());
            table.setTableName(kTable);
            table.open();
            // The batch encloses all appends; table and database are closed before the rename, so
            // the file is complete when it moves.
            table.beginBatch();
            for (const auto& [list, text] : entries) {
                table.append();
                table.fieldByName(kListName).setString(TextCodec::encode(list));
                table.fieldByName(kListEntry).setString(TextCodec::encode(text));
                table.post();
            }
            table.endBatch();
            table.close();
            db.disconnect();
        } catch (...) {
            // On any failure the partial temporary is removed before the exception is rethrown.
            try {
                db.disconnect();
            } catch (const std::exception&) {
            }
            QFile::remove(temporary);
            throw;
        }
    }
    // If the rename fails, the temporary is removed, so only whatever stood at `path` before
    // remains.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        throw std::runtime_error("Cannot write " + path.toStdString());
    }
}

} // namespace shelfwise
