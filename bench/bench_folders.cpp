// Deleting a folder with everything in it (FolderRules::deleteFolder), against SQLite deleting the
// same rows from the same tables in one transaction.
//
// One 20,000-DVD sample collection (CollectionSampleGenerator, saved and opened again as a user's
// collection is) gets a folder under My Collection holding 1,000 DVDs, each with 2 discs of 15 cast
// and crew rows, a purchase row and a custom row (36,001 rows with the folder). Every row of the
// seven item tables is copied into SQLite in the same run -- the key columns as integers, every
// other field as its stored bytes -- with an index on every foreign key.
//
//   ours     FolderRules::deleteFolder: the rows planned from the tables through the engine's
//            equality hashes (storage/OwnedRecords), then removed table by table by owner in one
//            database batch; the folder and its contents are written again off the clock before
//            each repetition.
//   plan     the planning step of ours alone (reported, not in the ratio).
//   SQLite   BEGIN; one DELETE per table over the ids below the folder (cast and crew and custom rows
//            of its DVDs' discs, the discs, purchases, loans and custom rows of its DVDs and of
//            itself, the DVDs, the folder); COMMIT. The rows are put back off the clock.
//
// Both sides must remove exactly the folder's rows: checked at every repetition. Ends with
//   ratio folders_delete: VALUE (goal ≤ 2)
// VALUE = our median / SQLite's median (wall-clock); the repetitions of both sides interleave.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "editing/folders/FolderRules.h"
#include "storage/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "SqliteCalls.h"
#include "Interleaved.h"
#include "MedianReporter.h"
#include "ScratchFolder.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

using bench::exec;
using bench::prepare;

constexpr int kDvds = 20'000;
constexpr int kFolderDvds = 1'000;
constexpr int kDiscsPerDvd = 2;
constexpr int kCastPerDisc = 15;
// The folder, its DVDs, discs, cast and crew, a purchase and a custom row per DVD.
constexpr int kRowsDeleted = 1 + kFolderDvds * (1 + kDiscsPerDvd + kDiscsPerDvd * kCastPerDisc + 2);

[[noreturn]] void abortWith(const char* message)
{
    std::fprintf(stderr, "bench_folders: %s\n", message);
    std::exit(1);
}


// One of the seven item tables: its cursor, the SQLite name, and its integer key columns.
struct TableCopy {
    tome::Table* table;
    const char* name;
    std::vector<const char*> keys;   // the first is the primary key
};

struct Sample {
    bench::ScratchFolder folder{"bench-folders"};
    bench::SilentUi ui;
    CollectionData data{ui};
    sqlite3* sql = nullptr;
    int folderId = -1;     // ours: the folder to delete
    std::vector<TableCopy> tables;

    ~Sample() { sqlite3_close(sql); }
};

Sample* g_sample = nullptr;

// The folder of kFolderDvds DVDs, written through the shared cursors; its FOLDER_ID.
int seedFolder(CollectionData& d)
{
    d.ttFolder.append();
    FolderRow folder(d.ttFolder);
    folder.setName(QStringLiteral("Bench folder"));
    folder.setParentId(0);
    folder.setLevel(1);
    folder.setBox(false);
    d.ttFolder.post();
    const int folderId = folder.folderId();
    for (int n = 0; n < kFolderDvds; ++n) {
        d.ttDVD.append();
        DvdRow dvd(d.ttDVD);
        dvd.setTitle(QStringLiteral("Deleted title %1").arg(n));
        dvd.setFolderId(folderId);
        dvd.setDiscNumber(kDiscsPerDvd);
        d.ttDVD.post();
        const int dvdId = dvd.dvdId();
        for (int k = 0; k < kDiscsPerDvd; ++k) {
            d.ttDisc.append();
            DiscRow disc(d.ttDisc);
            disc.setDvdId(dvdId);
            disc.setDiscNumber(k);
            disc.setName(QStringLiteral("Disc %1").arg(k + 1));
            d.ttDisc.post();
            const int discId = disc.discId();
            for (int c = 0; c < kCastPerDisc; ++c) {
                d.ttCastCrew.append();
                CastCrewRow person(d.ttCastCrew);
                person.setDiscId(discId);
                person.setRole(QStringLiteral("Role %1").arg(c));
                person.setName(QStringLiteral("Person %1").arg(c));
                person.setCrew(c % 3 == 0 ? 1 : 0);
                d.ttCastCrew.post();
            }
        }
        d.ttPurchase.append();
        PurchaseRow purchase(d.ttPurchase);
        purchase.setDvdId(dvdId);
        purchase.setFolderId(-1);
        purchase.setPurchaseNotes(QStringLiteral("bought"));
        d.ttPurchase.post();
        d.ttCustom.append();
        CustomRow custom(d.ttCustom);
        custom.setDvdId(dvdId);
        custom.setFolderId(-1);
        custom.setDiscId(-1);
        custom.setData(0, QStringLiteral("custom"));
        d.ttCustom.post();
    }
    return folderId;
}

std::vector<TableCopy> itemTables(CollectionData& d)
{
    return {
        {&d.ttFolder, "folder", {FolderRow::kFolderId, FolderRow::kParentId}},
        {&d.ttDVD, "dvd", {DvdRow::kDvdId, DvdRow::kFolderId}},
        {&d.ttDisc, "disc", {DiscRow::kDiscId, DiscRow::kDvdId}},
        {&d.ttCastCrew, "castcrew", {CastCrewRow::kCastCrewId, CastCrewRow::kDiscId}},
        {&d.ttPurchase, "purchase", {PurchaseRow::kPurchaseId, PurchaseRow::kDvdId, PurchaseRow::kFolderId}},
        {&d.ttLoan, "loan", {LoanRow::kLoanId, LoanRow::kDvdId, LoanRow::kFolderId}},
        {&d.ttCustom, "custom", {CustomRow::kCustomId, CustomRow::kDvdId, CustomRow::kFolderId, CustomRow::kDiscId}},
    };
}

// Every row of the seven tables into SQLite: the key columns as integers, the rest as stored bytes.
void copyToSqlite(Sample& s)
{
    exec(s.sql, "PRAGMA synchronous=OFF");
    exec(s.sql, "PRAGMA journal_mode=MEMORY");
    exec(s.sql, "BEGIN");
    for (const TableCopy& copy : s.tables) {
        tome::Table& t = *copy.table;
        std::vector<int> keyFields;
        std::vector<int> otherFields;
        std::string columns;
        for (const char* key : copy.keys) {
            keyFields.push_back(t.fieldIndex(key));
            columns += columns.empty() ? "" : ", ";
            columns += std::string(key) + (keyFields.size() == 1 ? " INTEGER PRIMARY KEY" : " INTEGER");
        }
        for (int i = 0; i < t.fieldCount(); ++i) {
            bool isKey = false;
            for (const int k : keyFields)
                isKey = isKey || k == i;
            if (isKey)
                continue;
            otherFields.push_back(i);
            columns += ", c" + std::to_string(i) + " BLOB";
        }
        exec(s.sql, "CREATE TABLE " + std::string(copy.name) + "(" + columns + ")");
        std::string marks;
        for (std::size_t i = 0; i < keyFields.size() + otherFields.size(); ++i)
            marks += i ? ", ?" : "?";
        sqlite3_stmt* insert = nullptr;
        const std::string sql = "INSERT INTO " + std::string(copy.name) + " VALUES(" + marks + ")";
        if (sqlite3_prepare_v2(s.sql, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK)
            abortWith("could not prepare an insert");
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next()) {
            int column = 1;
            for (const int k : keyFields)
                sqlite3_bind_int64(insert, column++, t.field(k).asInt());
            for (const int f : otherFields) {
                const std::string bytes = t.field(f).bytes();
                sqlite3_bind_blob(insert, column++, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                abortWith("could not copy a row");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        for (std::size_t k = 1; k < copy.keys.size(); ++k)
            exec(s.sql, "CREATE INDEX " + std::string(copy.name) + "_" + copy.keys[k] + " ON " + copy.name + "("
                            + copy.keys[k] + ")");
    }
    exec(s.sql, "COMMIT");
    exec(s.sql, "ANALYZE");
}

// The DVD_IDs and DISC_IDs below folder `id` in SQLite, as sub-selects.
std::string dvdsIn(int id) { return "(SELECT DVD_ID FROM dvd WHERE FOLDER_ID = " + std::to_string(id) + ")"; }
std::string discsIn(int id) { return "(SELECT DISC_ID FROM disc WHERE DVD_ID IN " + dvdsIn(id) + ")"; }

std::vector<std::string> sqliteDeletes(int id)
{
    const std::string folder = std::to_string(id);
    return {
        "DELETE FROM castcrew WHERE DISC_ID IN " + discsIn(id),
        "DELETE FROM custom WHERE DISC_ID IN " + discsIn(id),
        "DELETE FROM disc WHERE DVD_ID IN " + dvdsIn(id),
        "DELETE FROM purchase WHERE DVD_ID IN " + dvdsIn(id) + " OR FOLDER_ID = " + folder,
        "DELETE FROM loan WHERE DVD_ID IN " + dvdsIn(id) + " OR FOLDER_ID = " + folder,
        "DELETE FROM custom WHERE DVD_ID IN " + dvdsIn(id) + " OR FOLDER_ID = " + folder,
        "DELETE FROM dvd WHERE FOLDER_ID = " + folder,
        "DELETE FROM folder WHERE FOLDER_ID = " + folder,
    };
}

// Keeps the folder's SQLite rows aside (keep_*), so each repetition can put them back.
void keepSqliteRows(Sample& s)
{
    const int id = s.folderId;
    const std::vector<std::pair<const char*, std::string>> wheres = {
        {"castcrew", "DISC_ID IN " + discsIn(id)},
        {"custom", "DISC_ID IN " + discsIn(id) + " OR DVD_ID IN " + dvdsIn(id) + " OR FOLDER_ID = " + std::to_string(id)},
        {"disc", "DVD_ID IN " + dvdsIn(id)},
        {"purchase", "DVD_ID IN " + dvdsIn(id) + " OR FOLDER_ID = " + std::to_string(id)},
        {"loan", "DVD_ID IN " + dvdsIn(id) + " OR FOLDER_ID = " + std::to_string(id)},
        {"dvd", "FOLDER_ID = " + std::to_string(id)},
        {"folder", "FOLDER_ID = " + std::to_string(id)},
    };
    for (const auto& [table, where] : wheres)
        exec(s.sql, "CREATE TABLE keep_" + std::string(table) + " AS SELECT * FROM " + table + " WHERE " + where);
}

void restoreSqliteRows(Sample& s)
{
    exec(s.sql, "BEGIN");
    for (const char* table : {"folder", "dvd", "disc", "castcrew", "purchase", "loan", "custom"})
        exec(s.sql, "INSERT INTO " + std::string(table) + " SELECT * FROM keep_" + table);
    exec(s.sql, "COMMIT");
}

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    const QString path = QString::fromStdString((s.folder.path / "bench.$sw").string());
    if (!s.data.createCollectionDatabase(path))
        abortWith("could not create the collection");
    const SampleCounts counts = CollectionSampleGenerator(kDvds, 7).fill(s.data);
    const QString file = QString::fromStdString((s.folder.path / "bench.swl").string());
    if (!s.data.saveCollectionFile(file) || !s.data.closeCollectionFile() || !s.data.openCollectionFile(file))
        abortWith("could not save and open the collection again");
    s.folderId = seedFolder(s.data);
    std::printf("sample: %d DVDs, %d discs, %d cast and crew rows; a folder of %d DVDs (%d rows) to delete\n",
                counts.dvds + kFolderDvds, counts.discs + kFolderDvds * kDiscsPerDvd,
                counts.castCrew + kFolderDvds * kDiscsPerDvd * kCastPerDisc, kFolderDvds, kRowsDeleted);
    if (sqlite3_open((s.folder.path / "reference.sqlite").c_str(), &s.sql) != SQLITE_OK)
        abortWith("could not open the SQLite database");
    s.tables = itemTables(s.data);
    copyToSqlite(s);
    keepSqliteRows(s);
}

void BM_Ours(benchmark::State& state)
{
    Sample& s = *g_sample;
    for (auto _ : state) {
        FolderRules rules(s.data);
        const FolderRules::Outcome outcome = rules.deleteFolder(s.folderId);
        state.PauseTiming();
        if (!outcome.ok())
            bench::fail(state, "folders_delete_ours: the delete failed: " + outcome.message.toStdString());
        // Every row of the folder went: nothing below it is left to plan.
        if (rules.planFolder(s.folderId).rowCount() != 0 || rules.folderExists(s.folderId))
            bench::fail(state, "folders_delete_ours: rows of the folder are left");
        s.folderId = seedFolder(s.data);
        state.ResumeTiming();
    }
    state.counters["rows"] = kRowsDeleted;
}

// The planning step alone (what the delete reads before it writes), for telling the two steps apart.
void BM_OursPlan(benchmark::State& state)
{
    Sample& s = *g_sample;
    for (auto _ : state) {
        FolderRules rules(s.data);
        const FolderRules::Plan plan = rules.planFolder(s.folderId);
        if (plan.rowCount() != kRowsDeleted)
            bench::fail(state, "folders_plan_ours: planned " + std::to_string(plan.rowCount()) + " rows");
    }
}

void BM_Sqlite(benchmark::State& state)
{
    Sample& s = *g_sample;
    const int keptId = static_cast<int>(state.range(0));
    const std::vector<std::string> deletes = sqliteDeletes(keptId);
    for (auto _ : state) {
        const int before = sqlite3_total_changes(s.sql);
        exec(s.sql, "BEGIN");
        for (const std::string& statement : deletes)
            exec(s.sql, statement);
        exec(s.sql, "COMMIT");
        state.PauseTiming();
        if (sqlite3_total_changes(s.sql) - before != kRowsDeleted)
            bench::fail(state, "folders_delete_sqlite: deleted " + std::to_string(sqlite3_total_changes(s.sql) - before)
                                   + " rows, not " + std::to_string(kRowsDeleted));
        restoreSqliteRows(s);
        state.ResumeTiming();
    }
    state.counters["rows"] = kRowsDeleted;
}

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    bench::initializeInterleaved(argc, argv);
    makeSample();
    const int sqliteFolder = g_sample->folderId;   // the SQLite copy keeps the first folder's ids
    benchmark::RegisterBenchmark("folders_delete_ours", BM_Ours)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("folders_plan_ours", BM_OursPlan)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("folders_delete_sqlite", BM_Sqlite)
        ->Arg(sqliteFolder)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("folders_delete", "folders_delete_ours", "folders_delete_sqlite", "2");
    const int code = reporter.finish();
    delete g_sample;
    return code;
}
