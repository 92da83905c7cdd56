// Compaction against a plain copy of the same file with cp.
//
// The database: 20,000 DVDs (auto-increment key, a case-insensitive title index, four memos, a
// 16 KB cover for every fourth), 40,000 discs and 600,000 cast and crew rows (auto-increment keys
// plus an index on the parent key), with about 5 % of each table deleted, as a working copy looks
// after some editing. Each repetition starts from a fresh copy of that file (not timed).
//
// BM_Compact times Database::compact() -- the new file written beside the old one, synced, renamed
// into place and the tables reloaded. BM_CopyWithCp times `cp` of the same file; cp leaves its
// copy in the page cache, while compaction waits until the new file is on the disk, so
// BM_CopyWithCpAndSync (cp, then sync) is shown as well.
//
// Ends with `ratio compact: VALUE (goal ≤ 3.0)`, VALUE = compaction median / cp median, and, for
// information, `ratio compact_vs_synced_copy: VALUE (goal ≤ 1.5)` against cp followed by sync.
#include "storage/Database.h"
#include "storage/FileFormat.h"
#include "storage/TableStorage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "MedianReporter.h"
#include "ScratchFolder.h"

namespace {

using namespace tome;

constexpr int kDvds = 20'000;
constexpr int kDiscs = 40'000;
constexpr int kCast = 600'000;

class Folder : public bench::ScratchFolder {
public:
    Folder() : ScratchFolder("bench-compact") {}
};

Folder& folder()
{
    static Folder f;
    return f;
}

void deleteSome(TableStorage& t, std::mt19937& rng)
{
    for (int i = t.orderList(0).count() / 20; i > 0; --i)
        t.deleteRecord(static_cast<int>(rng() % static_cast<unsigned>(t.orderList(0).count())));
}

// The pristine database, built once.
const std::string& pristine()
{
    static const std::string path = [] {
        const std::string file = (folder().path / "pristine.swl").string();
        Database db("bench-compact-build");
        if (!db.createDatabase(file, false, 1, "ZIP", false, "Blowfish", "collection", true))
            std::abort();
        db.setFileName(file);
        db.createTable("TABLE_DVD", {{"DVD_ID", FieldType::AutoInc}, {"TITLE", FieldType::String, 250},
                                     {"SORT_NAME", FieldType::String, 250}, {"FOLDER_ID", FieldType::Integer},
                                     {"DESCRIPTION", FieldType::Memo}, {"NOTES", FieldType::Memo},
                                     {"AWARDS", FieldType::Memo}, {"FEATURES", FieldType::Memo},
                                     {"COVER", FieldType::Blob}});
        db.createIndex("TABLE_DVD", "TitleIndex", {"TITLE"}, format::kIndexCaseInsensitive);
        db.createTable("TABLE_DISC", {{"DISC_ID", FieldType::AutoInc}, {"DVD_ID", FieldType::Integer},
                                      {"LABEL", FieldType::String, 100}, {"RUNTIME", FieldType::Integer},
                                      {"AUDIO", FieldType::String, 255}});
        db.createIndex("TABLE_DISC", "DvdIndex", {"DVD_ID"}, 0);
        db.createTable("TABLE_CASTCREW", {{"CASTCREW_ID", FieldType::AutoInc}, {"DISC_ID", FieldType::Integer},
                                          {"NAME", FieldType::String, 100}, {"ROLE", FieldType::String, 100},
                                          {"CREW", FieldType::Boolean}});
        db.createIndex("TABLE_CASTCREW", "DiscIndex", {"DISC_ID"}, 0);

        std::mt19937 rng(7);
        const char* words[] = {"Star", "Night", "Return", "Lost", "City", "Dragon", "Blue", "Last", "Journey", "Shadow"};
        auto dvd = db.tableStorage("TABLE_DVD");
        dvd->open();
        for (int i = 0; i < kDvds; ++i) {
            std::string title = std::string(words[rng() % 10]) + " " + words[rng() % 10] + " " + std::to_string(i);
            dvd->appendRecord({Value::integer(0, FieldType::AutoInc), Value::text(title), Value::text(title),
                               Value::integer(static_cast<int>(rng() % 40)),
                               Value::blob(std::string(200 + rng() % 400, 'd'), FieldType::Memo),
                               Value::blob(std::string(rng() % 120, 'n'), FieldType::Memo),
                               Value::blob(std::string(rng() % 60, 'a'), FieldType::Memo),
                               Value::blob("", FieldType::Memo),
                               Value::blob(i % 4 == 0 ? std::string(16 * 1024, char(rng())) : std::string(), FieldType::Blob)});
        }
        deleteSome(*dvd, rng);
        dvd->close();

        auto disc = db.tableStorage("TABLE_DISC");
        disc->open();
        for (int i = 0; i < kDiscs; ++i)
            disc->appendRecord({Value::integer(0, FieldType::AutoInc), Value::integer(i / 2 + 1),
                                Value::text("Disc " + std::to_string(i % 2 + 1)), Value::integer(90 + static_cast<int>(rng() % 60)),
                                Value::text("English|French|German")});
        deleteSome(*disc, rng);
        disc->close();

        auto cast = db.tableStorage("TABLE_CASTCREW");
        cast->open();
        for (int i = 0; i < kCast; ++i)
            cast->appendRecord({Value::integer(0, FieldType::AutoInc), Value::integer(i / 15 + 1),
                                Value::text(std::string(words[rng() % 10]) + " Actor " + std::to_string(rng() % 5000)),
                                Value::text("Role " + std::to_string(i % 15)), Value::boolean(i % 15 > 11)});
        deleteSome(*cast, rng);
        cast->close();
        return file;
    }();
    return path;
}

void BM_Compact(benchmark::State& state)
{
    const std::string source = pristine();
    const std::string work = (folder().path / "work.swl").string();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(source, work, std::filesystem::copy_options::overwrite_existing);
        ::sync();   // the set-up copy's writes are not charged to the compaction
        Database db("bench-compact");
        db.setFileName(work);
        db.connect();
        state.ResumeTiming();
        if (!db.compact())
            bench::fail(state, "BM_Compact: compaction failed");
        state.PauseTiming();
        db.disconnect();
        state.ResumeTiming();
    }
    state.counters["MB in"] = static_cast<double>(std::filesystem::file_size(source)) / 1e6;
    state.counters["MB out"] = static_cast<double>(std::filesystem::file_size(work)) / 1e6;
}

void BM_CopyWithCp(benchmark::State& state)
{
    const std::string source = pristine();
    const std::string target = (folder().path / "copy.swl").string();
    const std::string command = "cp '" + source + "' '" + target + "'";
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();   // start each copy as the compaction starts: nothing left to write back
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            bench::fail(state, "BM_CopyWithCp: cp failed");
    }
}

void BM_CopyWithCpAndSync(benchmark::State& state)
{
    const std::string source = pristine();
    const std::string target = (folder().path / "copy.swl").string();
    const std::string command = "cp '" + source + "' '" + target + "' && sync '" + target + "'";
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            bench::fail(state, "BM_CopyWithCpAndSync: cp failed");
    }
}

BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_Compact)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);

} // namespace

using bench::MedianReporter;

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    pristine();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("compact", "BM_Compact", "BM_CopyWithCp", "3.0");
    reporter.ratio("compact_vs_synced_copy", "BM_Compact", "BM_CopyWithCpAndSync", "1.5");
    return reporter.finish();
}
