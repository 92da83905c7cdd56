// Table storage against SQLite doing the same work on the same disk.
//
// Append: 20,000 DVD-like rows (auto-increment key with its primary index, a title with a
// case-insensitive index, sort name, year, folder, four memos) into a new database file. TomeDB
// writes every record to the file as it is appended (no flush); SQLite inserts them with one
// prepared statement inside one transaction, synchronous off -- its fastest way to load a table.
// A second reference gives SQLite TomeDB's promise instead: every row committed to the file when
// its insert returns (one transaction per row, write-ahead log, synchronous off).
//
// Locate: 1,000 look-ups of random keys in the 20,000-row table, each reading the whole row
// (memos included): TomeDB's binary search in the primary index plus a record read; SQLite's
// prepared SELECT by INTEGER PRIMARY KEY.
//
// Ends with `ratio NAME: VALUE (goal ≤ 1.0)` lines, VALUE = TomeDB median / SQLite median:
// table_append (against the single transaction), table_append_row_commits, table_locate.
#include "storage/DBFileIO.h"
#include "storage/FileFormat.h"
#include "storage/TableStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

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
        const char* words[] = {"Star", "Night", "Return", "Lost", "City", "Dragon", "Blue", "Last", "Journey", "Shadow", "Empire", "River"};
        std::vector<Row> out;
        for (int i = 0; i < kRows; ++i) {
            Row r;
            for (int w = 0; w < 3; ++w) {
                if (w > 0)
                    r.title += ' ';
                r.title += words[rng() % 12];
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

class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-table-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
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

void appendTome(TableStorage& t)
{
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
}

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error);
        std::abort();
    }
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

void BM_TomeAppend(benchmark::State& state)
{
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        const std::string file = (folder.path / "dvd.swl").string();
        auto io = createTome(file);
        TableStorage t(*io, "TABLE_DVD");
        t.open();
        state.ResumeTiming();
        appendTome(t);
        state.PauseTiming();
        t.close();
        io.reset();
        state.ResumeTiming();
    }
}

void BM_SqliteAppend(benchmark::State& state)
{
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        sqlite3* db = createSqlite((folder.path / "dvd.db").string());
        state.ResumeTiming();
        appendSqlite(db);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void BM_SqliteAppendRowCommits(benchmark::State& state)
{
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        sqlite3* db = createSqlite((folder.path / "dvd.db").string());
        exec(db, "PRAGMA journal_mode=WAL");
        state.ResumeTiming();
        appendSqlite(db, false);
        state.PauseTiming();
        sqlite3_close(db);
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

void BM_TomeLocate(benchmark::State& state)
{
    Folder folder;
    const std::string file = (folder.path / "dvd.swl").string();
    {
        auto io = createTome(file);
        TableStorage t(*io, "TABLE_DVD");
        t.open();
        appendTome(t);
    }
    auto io = DBFileIO::open(file, MediumType::Disk, false);
    TableStorage t(*io, "TABLE_DVD");
    t.open();
    const std::vector<int> keys = soughtKeys();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int key : keys) {
            const auto found = t.searchKey({Value::integer(key, FieldType::AutoInc)}, 1, 0);
            if (found.result != 0)
                state.SkipWithError("key not found");
            FieldBuffers b;
            t.readRecord(b, 1, found.position);
            for (const FieldBuffer& f : b)
                bytes += f.value().bytes().size();
        }
    }
    benchmark::DoNotOptimize(bytes);
}

void BM_SqliteLocate(benchmark::State& state)
{
    Folder folder;
    const std::string file = (folder.path / "dvd.db").string();
    sqlite3* db = createSqlite(file);
    appendSqlite(db);
    sqlite3_close(db);
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM dvd WHERE DVD_ID=?", -1, &select, nullptr);
    const std::vector<int> keys = soughtKeys();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int key : keys) {
            sqlite3_bind_int(select, 1, key);
            if (sqlite3_step(select) != SQLITE_ROW)
                state.SkipWithError("key not found");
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
BENCHMARK(BM_SqliteAppendRowCommits)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_TomeAppend)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_SqliteLocate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TomeLocate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Collects the median real time of each benchmark while printing as usual.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& [ours, reference, label] :
         {std::tuple{"BM_TomeAppend", "BM_SqliteAppend", "table_append"}, std::tuple{"BM_TomeAppend", "BM_SqliteAppendRowCommits", "table_append_row_commits"},
          std::tuple{"BM_TomeLocate", "BM_SqliteLocate", "table_locate"}}) {
        const auto o = reporter.medians.find(ours);
        const auto r = reporter.medians.find(reference);
        if (o != reporter.medians.end() && r != reporter.medians.end() && r->second > 0)
            std::printf("ratio %s: %.2f (goal ≤ 1.0)\n", label, o->second / r->second);
    }
    return 0;
}
