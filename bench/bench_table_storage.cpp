// Table storage and the table cursor against SQLite doing the same work on the same disk, in the
// same run, on the same rows with the same indexes.
//
// Append: 20,000 DVD-like rows (auto-increment key with its primary index, a title with a
// case-insensitive index, sort name, year, folder, four memos) into a new database file. SQLite
// inserts them with one prepared statement inside one transaction, synchronous off -- its fastest
// way to load a table; TomeDB does the same inside one batch (TableStorage::beginBatch/endBatch,
// what a cursor's beginBatch opens), its form of a transaction: the writes are held in memory
// (bytes appended past the file's old end may go out early, where nothing points at them yet) and
// become part of the file at the end, and a failure there leaves the file as before the batch
// (table_append). A second comparison gives both sides the promise of every row in the file when
// its insert returns: TomeDB without a batch, SQLite with one transaction per row (write-ahead log,
// synchronous off) (table_append_row_commits). Making and removing the new file's folder is not
// timed on either side.
//
// Open and load: open the file and its DVD table and read the short fields (key, title, sort
// name, year, folder) of every row in title order, the way the program fills its list when a
// collection opens: TomeDB through DBFileIO + TableStorage (loading the table's record tab and
// index chains, then reading the records in the title index's order); SQLite opening the file
// and stepping through SELECT ... ORDER BY TITLE COLLATE NOCASE, which its title index answers
// (table_open_load).
//
// Text scan: a full scan with a text predicate, "TITLE LIKE '%Drag%'" (and '%Drago%', alternately,
// so that each run applies a filter anew), through an open tome::Table cursor's filter, reading
// the key and title of each visible row; SQLite steps through the same SELECT ... WHERE TITLE LIKE ?
// (table_text_scan). Both sides compare case-sensitively -- the cursor's filter by default, SQLite
// with PRAGMA case_sensitive_like=ON, since its LIKE folds ASCII case otherwise -- and the titles hold
// "dragon" as well as "Dragon", so the match counts show that both answer that question.
//
// Locate: 1,000 look-ups of random keys in the 20,000-row table, each reading the whole row
// (memos included): TomeDB's binary search in the primary index plus a record read; SQLite's
// prepared SELECT by INTEGER PRIMARY KEY (table_locate).
//
// Ends with `ratio NAME: VALUE (goal ≤ 1.0)` lines, VALUE = TomeDB median / SQLite median.
#include "storage/DBFileIO.h"
#include "storage/FileFormat.h"
#include "storage/Table.h"
#include "storage/TableStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "SqliteCalls.h"
#include "MedianReporter.h"
#include "ScratchFolder.h"

namespace {

using bench::exec;
using bench::prepare;

using namespace tome;

constexpr int kRows = 20'000;
constexpr int kLocates = 1'000;

struct Row {
    std::string title;
    std::string sortName;
    int year;
    int folder;
    std::string memos[4];
};

const std::vector<Row>& rows()
{
    static const std::vector<Row> all = [] {
        std::mt19937 rng(2024);
        // "dragon" besides "Dragon": the text scan's case-sensitive question must leave it out on both sides.
        const char* words[] = {"Star", "Night", "Return", "Lost", "City", "Dragon", "Blue", "Last", "Journey", "Shadow", "Empire", "River", "dragon"};
        constexpr unsigned kWords = std::size(words);
        std::vector<Row> out;
        for (int i = 0; i < kRows; ++i) {
            Row r;
            for (int w = 0; w < 3; ++w) {
                if (w > 0)
                    r.title += ' ';
                r.title += words[rng() % kWords];
            }
            r.title += ' ';
            r.title += std::to_string(i);
            r.sortName = r.title;
            r.year = 1950 + static_cast<int>(rng() % 70);
            r.folder = static_cast<int>(rng() % 40);
            r.memos[0] = std::string(200 + rng() % 400, 'd');   // description
            r.memos[1] = std::string(rng() % 120, 'n');         // notes
            r.memos[2] = std::string(rng() % 60, 'a');          // awards
            r.memos[3] = "";                                    // hidden features
            out.push_back(std::move(r));
        }
        return out;
    }();
    return all;
}

class Folder : public bench::ScratchFolder {
public:
    Folder() : ScratchFolder("bench-table") {}
};

FieldEntry field(const char* name, FieldType type, int size = 0)
{
    FieldEntry f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

IndexEntry index(const char* name, std::vector<int> keys, std::uint8_t options)
{
    IndexEntry e;
    e.name = name;
    e.options = options;
    e.setKeyFields(keys);
    return e;
}

// A new TomeDB file with the DVD table; returns the open file.
std::unique_ptr<DBFileIO> createTome(const std::string& file)
{
    if (!DBFileIO::create(file, MediumType::Disk, {}))
        std::abort();
    auto io = DBFileIO::open(file, MediumType::Disk, false);
    TableHeader h;
    h.name = "TABLE_DVD";
    h.fields = {field("DVD_ID", FieldType::AutoInc),       field("TITLE", FieldType::String, 250), field("SORT_NAME", FieldType::String, 250),
                field("YEAR", FieldType::Integer),         field("FOLDER_ID", FieldType::Integer),  field("DESCRIPTION", FieldType::Memo),
                field("NOTES", FieldType::Memo),           field("AWARDS", FieldType::Memo),        field("HIDDEN", FieldType::Memo)};
    h.indexes = {index("DVD_ID", {0}, format::kIndexPrimary), index("TitleIndex", {1}, format::kIndexCaseInsensitive)};
    for (IndexEntry& e : h.indexes)
        e.tabOffset = static_cast<std::int32_t>(io->fileLength());
    io->appendTable(h);
    return io;
}

void appendTome(TableStorage& t, bool batch)
{
    if (batch)
        t.beginBatch();
    FieldBuffers b(9);
    for (const Row& r : rows()) {
        b[0].setValue(Value::integer(0, FieldType::AutoInc));
        b[1].setValue(Value::text(r.title));
        b[2].setValue(Value::text(r.sortName));
        b[3].setValue(Value::integer(r.year));
        b[4].setValue(Value::integer(r.folder));
        for (int m = 0; m < 4; ++m)
            b[static_cast<std::size_t>(5 + m)].setValue(Value::blob(r.memos[m], FieldType::Memo));
        t.appendRecord(b);
    }
    if (batch)
        t.endBatch();
}


sqlite3* createSqlite(const std::string& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        std::abort();
    exec(db, "PRAGMA synchronous=OFF");
    exec(db,
         "CREATE TABLE dvd(DVD_ID INTEGER PRIMARY KEY AUTOINCREMENT, TITLE TEXT, SORT_NAME TEXT, YEAR INTEGER, FOLDER_ID INTEGER,"
         " DESCRIPTION TEXT, NOTES TEXT, AWARDS TEXT, HIDDEN TEXT)");
    exec(db, "CREATE INDEX TitleIndex ON dvd(TITLE COLLATE NOCASE)");
    return db;
}

void appendSqlite(sqlite3* db, bool oneTransaction = true)
{
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO dvd(TITLE,SORT_NAME,YEAR,FOLDER_ID,DESCRIPTION,NOTES,AWARDS,HIDDEN) VALUES(?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    if (oneTransaction)
        exec(db, "BEGIN");
    for (const Row& r : rows()) {
        sqlite3_bind_text(insert, 1, r.title.c_str(), static_cast<int>(r.title.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, r.sortName.c_str(), static_cast<int>(r.sortName.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, r.year);
        sqlite3_bind_int(insert, 4, r.folder);
        for (int m = 0; m < 4; ++m)
            sqlite3_bind_text(insert, 5 + m, r.memos[m].c_str(), static_cast<int>(r.memos[m].size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(insert);
    }
    if (oneTransaction)
        exec(db, "COMMIT");
    sqlite3_finalize(insert);
}

void tomeAppend(benchmark::State& state, bool batch)
{
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        {
            Folder folder;   // made and removed (with its file) while the clock is stopped
            const std::string file = (folder.path / "dvd.swl").string();
            auto io = createTome(file);
            TableStorage t(*io, "TABLE_DVD");
            t.open();
            state.ResumeTiming();
            appendTome(t, batch);
            state.PauseTiming();
            t.close();
            io.reset();
        }
        state.ResumeTiming();
    }
}

void BM_TomeAppend(benchmark::State& state)
{
    tomeAppend(state, true);
}

void BM_TomeAppendRowCommits(benchmark::State& state)
{
    tomeAppend(state, false);
}

void BM_SqliteAppend(benchmark::State& state)
{
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        {
            Folder folder;   // made and removed (with its file) while the clock is stopped
            sqlite3* db = createSqlite((folder.path / "dvd.db").string());
            state.ResumeTiming();
            appendSqlite(db);
            state.PauseTiming();
            sqlite3_close(db);
        }
        state.ResumeTiming();
    }
}

void BM_SqliteAppendRowCommits(benchmark::State& state)
{
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        {
            Folder folder;   // made and removed (with its file) while the clock is stopped
            sqlite3* db = createSqlite((folder.path / "dvd.db").string());
            exec(db, "PRAGMA journal_mode=WAL");
            state.ResumeTiming();
            appendSqlite(db, false);
            state.PauseTiming();
            sqlite3_close(db);
        }
        state.ResumeTiming();
    }
}

std::vector<int> soughtKeys()
{
    std::mt19937 rng(99);
    std::vector<int> keys;
    for (int i = 0; i < kLocates; ++i)
        keys.push_back(1 + static_cast<int>(rng() % kRows));
    return keys;
}

// The 20,000-row table in both forms, made once for the reading benchmarks.
struct Files {
    Folder folder;
    std::string tome = (folder.path / "dvd.swl").string();
    std::string sqlite = (folder.path / "dvd.db").string();
    Files()
    {
        {
            auto io = createTome(tome);
            TableStorage t(*io, "TABLE_DVD");
            t.open();
            appendTome(t, true);
        }
        sqlite3* db = createSqlite(sqlite);
        appendSqlite(db);
        sqlite3_close(db);
    }
};

const Files& files()
{
    static const Files f;
    return f;
}

void BM_TomeOpenLoad(benchmark::State& state)
{
    const Files& f = files();
    std::size_t bytes = 0;
    int rowsSeen = 0;
    for (auto _ : state) {
        auto io = DBFileIO::open(f.tome, MediumType::Disk, false);
        TableStorage t(*io, "TABLE_DVD");
        t.open();
        FieldBuffers b(9);
        for (std::size_t i = 5; i < b.size(); ++i)
            b[i].active = false;
        const int list = 2;   // TitleIndex
        rowsSeen = t.orderList(list).count();
        for (int p = 0; p < rowsSeen; ++p) {
            t.readRecord(b, list, p);
            bytes += static_cast<std::size_t>(b[0].value().asInteger()) + b[1].value().bytes().size() + b[2].value().bytes().size()
                     + static_cast<std::size_t>(b[3].value().asInteger() + b[4].value().asInteger());
        }
    }
    benchmark::DoNotOptimize(bytes);
    if (rowsSeen != kRows)
        bench::fail(state, "BM_TomeOpenLoad: not every row was read");
}

void BM_SqliteOpenLoad(benchmark::State& state)
{
    const Files& f = files();
    std::size_t bytes = 0;
    int rowsSeen = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open(f.sqlite.c_str(), &db) != SQLITE_OK)
            std::abort();
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT DVD_ID, TITLE, SORT_NAME, YEAR, FOLDER_ID FROM dvd ORDER BY TITLE COLLATE NOCASE", -1, &select, nullptr);
        rowsSeen = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            bytes += static_cast<std::size_t>(sqlite3_column_int(select, 0)) + static_cast<std::size_t>(sqlite3_column_bytes(select, 1))
                     + static_cast<std::size_t>(sqlite3_column_bytes(select, 2))
                     + static_cast<std::size_t>(sqlite3_column_int(select, 3) + sqlite3_column_int(select, 4));
            ++rowsSeen;
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    benchmark::DoNotOptimize(bytes);
    if (rowsSeen != kRows)
        bench::fail(state, "BM_SqliteOpenLoad: not every row was read");
}

const char* const kPatterns[] = {"%Drag%", "%Drago%"};

// Rows whose title holds "Drag" exactly (every "Drago" is part of a "Dragon", so both patterns find
// the same rows). Aborts when the data would not tell a case-folding scan from a case-sensitive one.
int expectedMatches()
{
    static const int expected = [] {
        int exact = 0;
        int folded = 0;
        for (const Row& r : rows()) {
            exact += r.title.find("Drag") != std::string::npos ? 1 : 0;
            folded += r.title.find("Drag") != std::string::npos || r.title.find("drag") != std::string::npos ? 1 : 0;
        }
        if (exact == 0 || folded == exact)
            std::abort();
        return exact;
    }();
    return expected;
}

void BM_TomeTextScan(benchmark::State& state)
{
    const Files& f = files();
    Table t;
    t.setDatabaseName(f.tome);
    t.setMediumType(MediumType::Disk);
    t.setTableName("TABLE_DVD");
    t.open();
    t.setFiltered(true);
    std::size_t bytes = 0;
    int matches = 0;
    int run = 0;
    for (auto _ : state) {
        std::string filter = "TITLE LIKE '";
        filter.append(kPatterns[run++ % 2]);
        filter.append("'");
        t.setFilter(filter);
        matches = 0;
        for (t.first(); !t.eof(); t.next()) {
            bytes += static_cast<std::size_t>(t.field(0).asInt()) + t.field(1).asString().size();
            ++matches;
        }
    }
    benchmark::DoNotOptimize(bytes);
    if (matches != expectedMatches())
        bench::fail(state, "BM_TomeTextScan: the filter selected other rows than expected");
}

void BM_SqliteTextScan(benchmark::State& state)
{
    const Files& f = files();
    sqlite3* db = nullptr;
    if (sqlite3_open(f.sqlite.c_str(), &db) != SQLITE_OK)
        std::abort();
    exec(db, "PRAGMA case_sensitive_like=ON");   // as the cursor's filter compares
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT DVD_ID, TITLE FROM dvd WHERE TITLE LIKE ?", -1, &select, nullptr);
    std::size_t bytes = 0;
    int matches = 0;
    int run = 0;
    for (auto _ : state) {
        sqlite3_bind_text(select, 1, kPatterns[run++ % 2], -1, SQLITE_STATIC);
        matches = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const std::string title(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
            bytes += static_cast<std::size_t>(sqlite3_column_int(select, 0)) + title.size();
            ++matches;
        }
        sqlite3_reset(select);
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(select);
    sqlite3_close(db);
    if (matches != expectedMatches())
        bench::fail(state, "BM_SqliteTextScan: the query selected other rows than expected");
}

void BM_TomeLocate(benchmark::State& state)
{
    const Files& f = files();
    auto io = DBFileIO::open(f.tome, MediumType::Disk, false);
    TableStorage t(*io, "TABLE_DVD");
    t.open();
    const std::vector<int> keys = soughtKeys();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int key : keys) {
            const auto found = t.searchKey({Value::integer(key, FieldType::AutoInc)}, 1, 0);
            if (found.result != 0)
                bench::fail(state, "BM_TomeLocate: key not found");
            FieldBuffers b;
            t.readRecord(b, 1, found.position);
            for (const FieldBuffer& fb : b)
                bytes += fb.value().bytes().size();
        }
    }
    benchmark::DoNotOptimize(bytes);
}

void BM_SqliteLocate(benchmark::State& state)
{
    const Files& f = files();
    sqlite3* db = nullptr;
    sqlite3_open(f.sqlite.c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM dvd WHERE DVD_ID=?", -1, &select, nullptr);
    const std::vector<int> keys = soughtKeys();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int key : keys) {
            sqlite3_bind_int(select, 1, key);
            if (sqlite3_step(select) != SQLITE_ROW)
                bench::fail(state, "BM_SqliteLocate: key not found");
            for (int c = 0; c < 9; ++c)
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(select, c)) + (sqlite3_column_text(select, c) ? 0 : 1);
            sqlite3_reset(select);
        }
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(select);
    sqlite3_close(db);
}

BENCHMARK(BM_SqliteAppend)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_TomeAppend)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_SqliteAppendRowCommits)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_TomeAppendRowCommits)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_SqliteOpenLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TomeOpenLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SqliteTextScan)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TomeTextScan)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SqliteLocate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TomeLocate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

using bench::MedianReporter;

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& [ours, reference, label] :
         {std::tuple{"BM_TomeAppend", "BM_SqliteAppend", "table_append"},
          std::tuple{"BM_TomeAppendRowCommits", "BM_SqliteAppendRowCommits", "table_append_row_commits"},
          std::tuple{"BM_TomeOpenLoad", "BM_SqliteOpenLoad", "table_open_load"}, std::tuple{"BM_TomeTextScan", "BM_SqliteTextScan", "table_text_scan"},
          std::tuple{"BM_TomeLocate", "BM_SqliteLocate", "table_locate"}}) {
        reporter.ratio(label, ours, reference, "1.0");
    }
    return reporter.finish();
}
