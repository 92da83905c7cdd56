// Cursor equality filters against SQLite with an index.
//
// A 600,000-row table of five fields (three integers, two texts; no index at all) is filtered 1,000
// times with the program's filter shape "F=n" through a tome::Table cursor, and every visible
// record's five fields are read. The reference is SQLite answering "SELECT ... WHERE f = ?" from an
// index on f over the same rows, stepping through and reading the same columns. The cursor's
// equality hash for F is built before timing starts (as an index is, on the SQLite side).
//
// Ends with: ratio cursor_equality_filter: VALUE (goal ≤ 1.0), VALUE = cursor median / SQLite median.
#include "storage/Database.h"
#include "storage/FieldBuffer.h"
#include "storage/FilterBuilder.h"
#include "storage/MemoryStreams.h"
#include "storage/Table.h"
#include "storage/TableStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MedianReporter.h"

namespace {

using namespace tome;

// Both stores get the same 600,000 rows; with kDistinct values of F, each value matches about 15
// rows on average (600,000 / 40,000).
constexpr int kRows = 600'000;
constexpr int kDistinct = 40'000;
constexpr int kQueries = 1'000;
// This name links the Database that creates the table, the cursor that reads it and the
// MemoryStreams::remove call in the destructor, so all three must use the same string.
const std::string kDatabase = ":BE4C0C0850";

struct Row {
    std::int32_t f, g, h;
    std::string first, last;
};

// Builds row r from two draws on rng, F first and then H, so the order of these draws fixes every
// later value taken from the same generator. For example, r = 1000 gives G = 1000, FIRST_NAME
// "First23" (1000 % 977) and LAST_NAME "Last1000" (1000 % 1913). H is always 0, 1 or 2.
Row rowAt(int r, std::mt19937& rng)
{
    std::uniform_int_distribution<std::int32_t> f(1, kDistinct);
    Row row;
    row.f = f(rng);
    row.g = r;
    row.h = static_cast<std::int32_t>(rng() % 3);
    row.first = "First" + std::to_string(r % 977);
    row.last = "Last" + std::to_string(r % 1913);
    return row;
}

// Holds both stores, the sought F values, their filter texts and the total row count SQLite
// returns for them. Both benchmarks share one instance.
struct Fixture {
    Database db{kDatabase};
    std::unique_ptr<Table> cursor;
    sqlite3* sql = nullptr;
    sqlite3_stmt* query = nullptr;
    std::vector<std::string> filters;
    std::vector<std::int32_t> sought;
    std::int64_t expectedRows = 0;   // the rows all queries select together

    Fixture()
    {
        // The medium is set before createDatabase, so the table is created in memory.
        db.setMediumType(MediumType::Memory);
        if (!db.createDatabase(kDatabase, false, 1, "ZIP", false, "Blowfish", "", false)
            || !db.createTable("CAST", {{"F", FieldType::Integer},
                                        {"G", FieldType::Integer},
                                        {"H", FieldType::Integer},
                                        {"FIRST_NAME", FieldType::String, 30},
                                        {"LAST_NAME", FieldType::String, 30}}))
            std::abort();
        db.setKeepConnection(true);

        if (sqlite3_open(":memory:", &sql) != SQLITE_OK)
            std::abort();
        sqlite3_exec(sql, "CREATE TABLE cast_rows(f INTEGER, g INTEGER, h INTEGER, first_name TEXT, last_name TEXT)",
                     nullptr, nullptr, nullptr);
        // All inserts run inside one transaction. The index is created only after COMMIT, so it is
        // built once over the loaded rows instead of being updated on every insert.
        sqlite3_exec(sql, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO cast_rows VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);

        // The storage stays open only while rows are appended and is closed before the cursor
        // opens the table.
        std::shared_ptr<TableStorage> storage = db.tableStorage("CAST");
        storage->open();
        // The fixed seed makes the rows and the sought values the same in every run.
        std::mt19937 rng(42);
        FieldBuffers buffers(5);
        for (int r = 0; r < kRows; ++r) {
            const Row row = rowAt(r, rng);
            buffers[0].setValue(Value::integer(row.f));
            buffers[1].setValue(Value::integer(row.g));
            buffers[2].setValue(Value::integer(row.h));
            buffers[3].setValue(Value::text(row.first));
            buffers[4].setValue(Value::text(row.last));
            storage->appendRecord(buffers);
            sqlite3_bind_int(insert, 1, row.f);
            sqlite3_bind_int(insert, 2, row.g);
            sqlite3_bind_int(insert, 3, row.h);
            // SQLITE_TRANSIENT makes SQLite copy the text, because row is destroyed at the end of
            // each loop pass.
            sqlite3_bind_text(insert, 4, row.first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, row.last.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        storage->close();
        sqlite3_finalize(insert);
        sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(sql, "CREATE INDEX cast_f ON cast_rows(f)", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(sql, "SELECT f, g, h, first_name, last_name FROM cast_rows WHERE f = ?", -1, &query, nullptr);

        // This draws on the same generator after the 600,000 rows, so changing rowAt's draws
        // changes the sought values too.
        std::uniform_int_distribution<std::int32_t> pick(1, kDistinct);
        for (int q = 0; q < kQueries; ++q) {
            sought.push_back(pick(rng));
            // Filter texts are built here, off the clock, so the timed loop only switches between
            // them.
            filters.push_back(FilterBuilder().intEquals("F", sought.back()).text());
            sqlite3_bind_int(query, 1, sought.back());
            // The expected count comes from the indexed SQLite query. A value sought twice is
            // counted twice, just as both benchmarks read its rows twice.
            while (sqlite3_step(query) == SQLITE_ROW)
                ++expectedRows;
            sqlite3_reset(query);
        }

        cursor = std::make_unique<Table>();
        cursor->setDatabaseName(kDatabase);
        cursor->setMediumType(MediumType::Memory);
        cursor->setTableName("CAST");
        // The cursor is opened filtered on the first value, so the equality hash of F is built
        // here and not while timing.
        cursor->setFilter(filters.front());
        cursor->setFiltered(true);
        cursor->open();   // builds the equality hash of F
    }
    ~Fixture()
    {
        // The cursor is released before the connection closes and the in-memory streams are
        // removed.
        cursor.reset();
        sqlite3_finalize(query);
        sqlite3_close(sql);
        db.disconnect();
        MemoryStreams::remove(kDatabase);
    }
};

Fixture& fixture()
{
    // A function-local static is built on the first call, which happens before either timed loop,
    // and destroyed at program exit.
    static Fixture f;
    return f;
}

void BM_CursorEqualityFilter(benchmark::State& state)
{
    Fixture& fx = fixture();
    Table& t = *fx.cursor;
    std::int64_t rows = 0;
    for (auto _ : state) {
        // The count is reset on each iteration, so after the loop it holds a single pass over all
        // 1,000 filters.
        rows = 0;
        std::int64_t sum = 0;
        std::size_t text = 0;
        for (const std::string& filter : fx.filters) {
            // Changing the filter on the already open, filtered cursor moves it to the next sought
            // value.
            t.setFilter(filter);
            for (t.first(); !t.eof(); t.next()) {
                sum += t.field(0).asInt() + t.field(1).asInt() + t.field(2).asInt();
                text += t.field(3).asString().size() + t.field(4).asString().size();
                ++rows;
            }
        }
        // Keeps the field reads from being optimised away.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(text);
    }
    state.counters["rows"] = static_cast<double>(rows);
    // The check runs after timing and compares one pass against SQLite's total from setup.
    if (rows != fx.expectedRows)
        bench::fail(state, "BM_CursorEqualityFilter: the cursor selected other rows than SQLite");
}

void BM_SqliteIndexedSelect(benchmark::State& state)
{
    Fixture& fx = fixture();
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        std::int64_t sum = 0;
        std::size_t text = 0;
        for (std::int32_t value : fx.sought) {
            sqlite3_bind_int(fx.query, 1, value);
            while (sqlite3_step(fx.query) == SQLITE_ROW) {
                sum += sqlite3_column_int(fx.query, 0) + sqlite3_column_int(fx.query, 1) + sqlite3_column_int(fx.query, 2);
                // Each text column is copied into a std::string, so its whole text is read, as on
                // the cursor side.
                const std::string first(reinterpret_cast<const char*>(sqlite3_column_text(fx.query, 3)));
                const std::string last(reinterpret_cast<const char*>(sqlite3_column_text(fx.query, 4)));
                text += first.size() + last.size();
                ++rows;
            }
            // Resetting the statement lets the next value be bound to the same prepared query.
            sqlite3_reset(fx.query);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(text);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Both benchmarks run 7 repetitions and report only aggregates, and the reporter takes its medians
// from those aggregates.
BENCHMARK(BM_SqliteIndexedSelect)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_CursorEqualityFilter)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

using bench::MedianReporter;

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("cursor_equality_filter", "BM_CursorEqualityFilter", "BM_SqliteIndexedSelect", "1.0");
    return reporter.finish();
}
