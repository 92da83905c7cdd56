/*
 * Keeps titles, their discs and each disc's people in one SQLite database with an FTS5 index on
 * title names, and answers the lookups the service needs. addTitle, addDisc, title, the two
 * searches, pending, approve and reject each take m_mutex before touching the connection, which is
 * opened with SQLITE_OPEN_NOMUTEX and shared across threads. Uploads enter with visible = 0:
 * addDisc appends discs only to a title that is still waiting, and approve sets the flag while
 * reject deletes the row, with its discs and people following through ON DELETE CASCADE. Statement
 * and Transaction wrap prepared statements and savepoints, so errors become StoreError and
 * half-done writes roll back.
 */
#include "TitleStore.h"

#include <cstring>

namespace titled {

namespace {

// IF NOT EXISTS lets the schema run on every open without touching an existing database.
// titles_fts is an external-content table: it keeps only the index and reads title text from
// titles by rowid, so the triggers must mirror each insert, delete and title change, and a delete
// must pass the old text. tokenchars '+#&' keeps those characters inside tokens, so "C++" is
// indexed as one token rather than as "c".
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS titles(
    id INTEGER PRIMARY KEY,
    visible INTEGER NOT NULL DEFAULT 0,
    submitted TEXT NOT NULL DEFAULT (datetime('now')),
    title TEXT NOT NULL,
    edition TEXT NOT NULL DEFAULT '',
    barcode TEXT NOT NULL DEFAULT '',
    dvd_case TEXT NOT NULL DEFAULT '',
    release_date TEXT NOT NULL DEFAULT '',
    rating TEXT NOT NULL DEFAULT '',
    regions TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    studio TEXT NOT NULL DEFAULT '',
    distributor TEXT NOT NULL DEFAULT '',
    genre TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    url TEXT NOT NULL DEFAULT '',
    awards TEXT NOT NULL DEFAULT '',
    easter_eggs TEXT NOT NULL DEFAULT '',
    disc_count INTEGER NOT NULL DEFAULT 0,
    revsite_review_id TEXT NOT NULL DEFAULT '0');
CREATE INDEX IF NOT EXISTS titles_visible ON titles(visible, id);
CREATE TABLE IF NOT EXISTS discs(
    id INTEGER PRIMARY KEY,
    title_id INTEGER NOT NULL REFERENCES titles(id) ON DELETE CASCADE,
    name TEXT NOT NULL, layers TEXT NOT NULL, format TEXT NOT NULL, runtime TEXT NOT NULL,
    movie_released TEXT NOT NULL, audio TEXT NOT NULL, aspect TEXT NOT NULL, subtitles TEXT NOT NULL,
    features TEXT NOT NULL, flipper INTEGER NOT NULL, anamorphic INTEGER NOT NULL,
    fullframe INTEGER NOT NULL, panscan INTEGER NOT NULL, autopanscan INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS discs_title ON discs(title_id, id);
CREATE TABLE IF NOT EXISTS people(
    id INTEGER PRIMARY KEY,
    disc_id INTEGER NOT NULL REFERENCES discs(id) ON DELETE CASCADE,
    crew INTEGER NOT NULL, name TEXT NOT NULL, role TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS people_disc ON people(disc_id, id);
CREATE VIRTUAL TABLE IF NOT EXISTS titles_fts USING fts5(
    title, content='titles', content_rowid='id', tokenize="unicode61 tokenchars '+#&'");
CREATE TRIGGER IF NOT EXISTS titles_fts_insert AFTER INSERT ON titles BEGIN
    INSERT INTO titles_fts(rowid, title) VALUES (new.id, new.title);
END;
CREATE TRIGGER IF NOT EXISTS titles_fts_delete AFTER DELETE ON titles BEGIN
    INSERT INTO titles_fts(titles_fts, rowid, title) VALUES ('delete', old.id, old.title);
END;
CREATE TRIGGER IF NOT EXISTS titles_fts_update AFTER UPDATE OF title ON titles BEGIN
    INSERT INTO titles_fts(titles_fts, rowid, title) VALUES ('delete', old.id, old.title);
    INSERT INTO titles_fts(rowid, title) VALUES (new.id, new.title);
END;
)sql";

// The column order must match the indexes hits() reads and the field order of SearchHit: id 0,
// title 1, edition 2, regions 3, disc count 4, barcode 5.
constexpr const char* kHitColumns = "t.id, t.title, t.edition, t.regions, t.disc_count, t.barcode";

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    // The SQL is read up to its terminating NUL, and a preparation failure throws a StoreError
    // carrying the connection's message.
    Statement(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the bound string need not outlive the
        // call; passing the length keeps text with embedded NUL bytes whole.
        check(sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value)
    {
        check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    // True while there is a row.
    bool step()
    {
        // Any result other than a row or done, such as SQLITE_BUSY after the busy timeout or a
        // constraint failure, becomes a StoreError.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw StoreError(sqlite3_errmsg(m_db));
        return false;
    }
    std::string text(int column) const
    {
        // The text is fetched before its byte count, the order in which the count describes the
        // returned text; a NULL column gives "".
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(m_db));
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Rolls back unless committed. A savepoint, so it also nests inside a caller's transaction (the
// seeding of a whole collection runs in one).
class Transaction {
public:
    // If SAVEPOINT fails, run throws from the constructor, so no destructor runs and nothing is
    // rolled back.
    explicit Transaction(sqlite3* db) : m_db(db) { run("SAVEPOINT store"); }
    ~Transaction()
    {
        if (!m_done)
            sqlite3_exec(m_db, "ROLLBACK TO store; RELEASE store", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        run("RELEASE store");
        m_done = true;
    }

private:
    void run(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(m_db));
    }
    sqlite3* m_db;
    bool m_done = false;
};

std::int64_t flag(bool value) { return value ? 1 : 0; }

} // namespace

TitleStore::TitleStore(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, and that handle must still be
        // closed; a null handle means the library could not allocate one.
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw StoreError("cannot open " + path + ": " + why);
    }
    try {
        // Waits up to 5000 ms for a lock held by another connection before a statement fails as
        // busy.
        sqlite3_busy_timeout(m_db, 5000);
        exec("PRAGMA foreign_keys=ON");
        exec("PRAGMA journal_mode=WAL");
        exec(kSchema);
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

TitleStore::~TitleStore() { sqlite3_close(m_db); }

void TitleStore::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "unknown error";
        // sqlite3_exec allocates the message with SQLite's allocator, so it is copied first and
        // then released with sqlite3_free.
        sqlite3_free(error);
        throw StoreError(why);
    }
}

std::int64_t TitleStore::insertTitle(const TitleRecord& t)
{
    Statement s(m_db,
                "INSERT INTO titles(visible, title, edition, barcode, dvd_case, release_date, rating, regions, country,"
                " studio, distributor, genre, description, url, awards, easter_eggs, disc_count, revsite_review_id)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    s.bind(1, flag(t.visible)).bind(2, t.title).bind(3, t.edition).bind(4, t.barcode).bind(5, t.dvdCase);
    s.bind(6, t.releaseDate).bind(7, t.rating).bind(8, t.regions).bind(9, t.country).bind(10, t.studio);
    s.bind(11, t.distributor).bind(12, t.genre).bind(13, t.description).bind(14, t.url).bind(15, t.awards);
    s.bind(16, t.easterEggs).bind(17, static_cast<std::int64_t>(t.discCount)).bind(18, t.revsiteReviewId);
    s.step();
    // The rowid read right after the step belongs to this insert, because callers hold m_mutex on
    // the single connection.
    return sqlite3_last_insert_rowid(m_db);
}

void TitleStore::insertDisc(std::int64_t titleId, const DiscRecord& d)
{
    // Writes one discs row, then one people row for each person in list order, so the ascending
    // ids that title() sorts by reproduce that order. Callers run it inside a Transaction, so a
    // failure on any person also rolls back the disc.
    Statement s(m_db,
                "INSERT INTO discs(title_id, name, layers, format, runtime, movie_released, audio, aspect, subtitles,"
                " features, flipper, anamorphic, fullframe, panscan, autopanscan)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    s.bind(1, titleId).bind(2, d.name).bind(3, d.layers).bind(4, d.format).bind(5, d.runtime);
    s.bind(6, d.movieReleased).bind(7, d.audio).bind(8, d.aspect).bind(9, d.subtitles).bind(10, d.features);
    s.bind(11, flag(d.flipper)).bind(12, flag(d.anamorphic)).bind(13, flag(d.fullFrame)).bind(14, flag(d.panScan));
    s.bind(15, flag(d.autoPanScan));
    s.step();
    const std::int64_t discId = sqlite3_last_insert_rowid(m_db);
    for (const PersonRecord& person : d.people) {
        Statement one(m_db, "INSERT INTO people(disc_id, crew, name, role) VALUES (?1, ?2, ?3, ?4)");
        one.bind(1, discId).bind(2, flag(person.crew)).bind(3, person.name).bind(4, person.role);
        one.step();
    }
}

std::int64_t TitleStore::addTitle(const TitleRecord& title)
{
    const std::lock_guard lock(m_mutex);
    // The title and all its discs commit together or not at all: a StoreError from any insert
    // unwinds the Transaction, which rolls back.
    Transaction transaction(m_db);
    const std::int64_t id = insertTitle(title);
    for (const DiscRecord& disc : title.discs)
        insertDisc(id, disc);
    transaction.commit();
    return id;
}

TitleStore::DiscResult TitleStore::addDisc(std::int64_t titleId, const DiscRecord& disc)
{
    const std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    // A row comes back only when the id names a title that is still waiting, and it holds the
    // number of discs stored so far. No row means an unknown or already approved title; the early
    // return leaves the transaction uncommitted, so nothing is written.
    Statement waiting(m_db, "SELECT (SELECT count(*) FROM discs WHERE title_id = ?1) FROM titles"
                            " WHERE id = ?1 AND visible = 0");
    waiting.bind(1, titleId);
    if (!waiting.step())
        return DiscResult::UnknownTitle;
    // The count is taken before the insert, so with kMaxDiscs discs already stored the next one is
    // refused and a title never exceeds kMaxDiscs discs.
    if (waiting.integer(0) >= kMaxDiscs)
        return DiscResult::TooMany;
    insertDisc(titleId, disc);
    transaction.commit();
    return DiscResult::Added;
}

std::optional<TitleRecord> TitleStore::title(std::int64_t id, bool visibleOnly)
{
    const std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT id, visible, submitted, title, edition, barcode, dvd_case, release_date, rating,"
                      " regions, country, studio, distributor, genre, description, url, awards, easter_eggs,"
                      " disc_count, revsite_review_id FROM titles WHERE id = ?1 AND (visible = 1 OR ?2 = 0)");
    // ?2 is 1 when visibleOnly is set, so the condition requires visible = 1; with 0, the OR is
    // true and a waiting title is returned too.
    s.bind(1, id).bind(2, flag(visibleOnly));
    if (!s.step())
        return std::nullopt;
    TitleRecord t;
    t.id = s.integer(0);
    t.visible = s.integer(1) != 0;
    t.submitted = s.text(2);
    t.title = s.text(3);
    t.edition = s.text(4);
    t.barcode = s.text(5);
    t.dvdCase = s.text(6);
    t.releaseDate = s.text(7);
    t.rating = s.text(8);
    t.regions = s.text(9);
    t.country = s.text(10);
    t.studio = s.text(11);
    t.distributor = s.text(12);
    t.genre = s.text(13);
    t.description = s.text(14);
    t.url = s.text(15);
    t.awards = s.text(16);
    t.easterEggs = s.text(17);
    t.discCount = static_cast<int>(s.integer(18));
    t.revsiteReviewId = s.text(19);

    Statement discs(m_db, "SELECT id, name, layers, format, runtime, movie_released, audio, aspect, subtitles,"
                          " features, flipper, anamorphic, fullframe, panscan, autopanscan FROM discs"
                          " WHERE title_id = ?1 ORDER BY id");
    discs.bind(1, id);
    while (discs.step()) {
        DiscRecord d;
        d.name = discs.text(1);
        d.layers = discs.text(2);
        d.format = discs.text(3);
        d.runtime = discs.text(4);
        d.movieReleased = discs.text(5);
        d.audio = discs.text(6);
        d.aspect = discs.text(7);
        d.subtitles = discs.text(8);
        d.features = discs.text(9);
        d.flipper = discs.integer(10) != 0;
        d.anamorphic = discs.integer(11) != 0;
        d.fullFrame = discs.integer(12) != 0;
        d.panScan = discs.integer(13) != 0;
        d.autoPanScan = discs.integer(14) != 0;
        // The people statement is prepared once per disc while discs is still stepping; SQLite
        // allows several active statements on one connection.
        Statement people(m_db, "SELECT crew, name, role FROM people WHERE disc_id = ?1 ORDER BY id");
        people.bind(1, discs.integer(0));
        while (people.step())
            d.people.push_back({people.text(1), people.text(2), people.integer(0) != 0});
        t.discs.push_back(std::move(d));
    }
    return t;
}

std::string TitleStore::ftsQuery(const std::string& keyword)
{
    // Splits on space, tab, CR and LF and turns each word into a quoted prefix phrase. FTS5 joins
    // adjacent phrases with AND, so every word must begin some token of the title. For star wa"rs
    // it builds "star"* "wa""rs"*. Input with no word gives "", which searchKeyword answers with
    // no hits before it queries.
    std::string query;
    std::size_t i = 0;
    while (i < keyword.size()) {
        while (i < keyword.size() && std::strchr(" \t\r\n", keyword[i]))
            ++i;
        std::size_t end = i;
        while (end < keyword.size() && !std::strchr(" \t\r\n", keyword[end]))
            ++end;
        // Reached only when the scan ends in whitespace after the last word.
        if (end == i)
            break;
        // A quoted string is taken as text by FTS5; a double quote inside is written twice.
        std::string word = "\"";
        for (std::size_t k = i; k < end; ++k) {
            word += keyword[k];
            if (keyword[k] == '"')
                word += '"';
        }
        word += "\"*";
        if (!query.empty())
            query += ' ';
        query += word;
        i = end;
    }
    return query;
}

std::vector<SearchHit> TitleStore::hits(const char* sql, const std::string& parameter, int limit)
{
    Statement s(m_db, sql);
    // ?1 takes the match text or pattern, and ?2 takes the row limit.
    s.bind(1, parameter).bind(2, static_cast<std::int64_t>(limit));
    std::vector<SearchHit> found;
    while (s.step())
        found.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), static_cast<int>(s.integer(4)), s.text(5)});
    return found;
}

std::vector<SearchHit> TitleStore::searchKeyword(const std::string& keyword, int limit)
{
    const std::string query = ftsQuery(keyword);
    if (query.empty())
        return {};
    const std::lock_guard lock(m_mutex);
    // The static string is built once, on the first call, and C++ makes that initialization
    // thread-safe.
    static const std::string sql = std::string("SELECT ") + kHitColumns +
                                   " FROM titles_fts f JOIN titles t ON t.id = f.rowid"
                                   " WHERE titles_fts MATCH ?1 AND t.visible = 1"
                                   " ORDER BY f.rank, t.title COLLATE NOCASE LIMIT ?2";
    try {
        return hits(sql.c_str(), query, limit);
    } catch (const StoreError&) {
        // A word of nothing but separators ("-") makes a phrase without tokens, which FTS5 refuses;
        // such a search finds nothing.
        return {};
    }
}

std::vector<SearchHit> TitleStore::searchBarcode(const std::string& part, int limit)
{
    // The part is wrapped in "%" for a contains match, and "%", "_" and "\" get a "\" before them
    // (the ESCAPE character the SQL declares) so they match themselves: "12_3" becomes "%12\_3%".
    // An empty part gives "%%", which matches every visible title.
    std::string pattern = "%";
    for (const char c : part) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    const std::lock_guard lock(m_mutex);
    static const std::string sql = std::string("SELECT ") + kHitColumns +
                                   " FROM titles t WHERE t.visible = 1 AND t.barcode LIKE ?1 ESCAPE '\\'"
                                   " ORDER BY t.title COLLATE NOCASE, t.id LIMIT ?2";
    return hits(sql.c_str(), pattern, limit);
}

std::vector<TitleRecord> TitleStore::pending()
{
    const std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT id, submitted, title, edition, barcode, disc_count,"
                      " (SELECT count(*) FROM discs d WHERE d.title_id = t.id)"
                      " FROM titles t WHERE visible = 0 ORDER BY id");
    std::vector<TitleRecord> waiting;
    while (s.step()) {
        TitleRecord t;
        t.id = s.integer(0);
        t.submitted = s.text(1);
        t.title = s.text(2);
        t.edition = s.text(3);
        t.barcode = s.text(4);
        t.discCount = static_cast<int>(s.integer(5));
        // discCount keeps the count declared in the title post, while discs is resized to the
        // number of discs actually stored. Its entries are default DiscRecords and only their
        // number carries meaning, so the two together show how many of the declared discs have
        // arrived.
        t.discs.resize(static_cast<std::size_t>(s.integer(6)));
        waiting.push_back(std::move(t));
    }
    return waiting;
}

bool TitleStore::approve(std::int64_t id)
{
    const std::lock_guard lock(m_mutex);
    Statement s(m_db, "UPDATE titles SET visible = 1 WHERE id = ?1 AND visible = 0");
    s.bind(1, id).step();
    // sqlite3_changes counts only rows changed directly by the last statement, so 1 means a
    // waiting title was found and made visible; an unknown or already visible id gives false.
    return sqlite3_changes(m_db) == 1;
}

bool TitleStore::reject(std::int64_t id)
{
    const std::lock_guard lock(m_mutex);
    // Only waiting titles are deleted. The delete cascades to discs and people and fires
    // titles_fts_delete; sqlite3_changes counts neither, so the result reflects the single title
    // row.
    Statement s(m_db, "DELETE FROM titles WHERE id = ?1 AND visible = 0");
    s.bind(1, id).step();
    return sqlite3_changes(m_db) == 1;
}

} // namespace titled
