// Browsing a 20,000-DVD sample collection (CollectionSampleGenerator: about 40,000 discs and
// 690,000 cast and crew rows): the quick filter as the user types, and grouping the DVDs by a field.
//
//   - quick_filter: typing six words taken from the collection, one keystroke at a time, each
//     answered as the program does (QuickFilterIndex::match narrowed by the previous keystroke,
//     then the DVD keys), against SQLite FTS5 answering the same prefix query ("text"*) over the
//     same folded texts, the rowids collected. Both indexes are built before the timing. Checked:
//     every DVD FTS5 finds, the filter finds too (the filter matches inside words as well, so it may
//     find more). The slowest keystroke is printed; it must stay under 50 ms. The index build's two
//     steps are timed once and printed.
//   - group_genre, group_cast: GroupBy::group by Genre and by Cast member against building the
//     folder tree (TreeBuilder, locked folders shown) of the same collection. Checked: every DVD is
//     in a group.
//
// Ends with the lines
//   ratio quick_filter: VALUE (goal ≤ 1)
//   ratio group_genre: VALUE (goal ≤ 1.5)
//   ratio group_cast: VALUE (goal ≤ 1.5)
// or with the failed checks and exit code 1.
//
// The tree classes live in the main-window library, which the benchmarks do not link; their
// Qt-Core-only sources are compiled in here.
#include "browse/GroupBy.h"
#include "browse/FoldedText.h"
#include "browse/QuickFilterIndex.h"
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/DvdRow.h"
#include "storage/Table.h"

#include "tree/TreeBuilder.cpp"      // NOLINT(bugprone-suspicious-include)
#include "tree/TreeImages.cpp"       // NOLINT(bugprone-suspicious-include)
#include "tree/TreeNode.cpp"         // NOLINT(bugprone-suspicious-include)
#include "tree/TreeNodeCompare.cpp"  // NOLINT(bugprone-suspicious-include)
#include "tree/TreeNodeData.cpp"     // NOLINT(bugprone-suspicious-include)

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

constexpr int kDvds = 20'000;

struct Sample {
    QTemporaryDir dir;
    bench::SilentUi ui;
    CollectionData data{ui};
    QuickFilterIndex index;
    std::vector<int> ids;
    sqlite3* fts = nullptr;
    sqlite3_stmt* query = nullptr;
    std::vector<std::string> typed;   // the words typed, folded
    double slowestKeystrokeMs = 0;
};

Sample* g_sample = nullptr;

void sqlOrDie(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench_browse: %s: %s\n", sql, error ? error : "?");
        std::exit(2);
    }
}

// The words typed: long words found in DVD texts spread over the collection (a surname, a title word,
// a studio ...).
std::vector<std::string> pickWords(const QuickFilterIndex& index, const std::vector<int>& ids)
{
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (std::size_t i = 7; out.size() < 6 && i < ids.size(); i += ids.size() / 9) {
        const std::string_view text = index.dvdText(ids[i]);
        std::vector<std::string_view> words = FoldedText::words(text);
        for (std::size_t w = (i * 7) % std::max<std::size_t>(words.size(), 1); w < words.size(); ++w) {
            if (words[w].size() >= 6 && seen.insert(std::string(words[w])).second) {
                out.emplace_back(words[w]);
                break;
            }
        }
    }
    return out;
}

void makeSample()
{
    g_sample = new Sample;
    CollectionData& d = g_sample->data;
    if (!d.createCollectionDatabase(QDir(g_sample->dir.path()).filePath(QStringLiteral("bench.$sw"))))
        std::abort();
    CollectionSampleGenerator(kDvds, 7).fill(d);
    for (d.ttDVD.first(); !d.ttDVD.eof(); d.ttDVD.next())
        g_sample->ids.push_back(DvdRow(d.ttDVD).dvdId());

    // The two steps of the index build: reading on the collection's thread, folding on the worker.
    const auto start = std::chrono::steady_clock::now();
    QuickFilterIndex::StoredValues values = QuickFilterIndex::readValues(d);
    const auto read = std::chrono::steady_clock::now();
    g_sample->index = QuickFilterIndex::fromValues(std::move(values));
    const auto end = std::chrono::steady_clock::now();
    const double readMs = std::chrono::duration<double, std::milli>(read - start).count();
    const double foldMs = std::chrono::duration<double, std::milli>(end - read).count();

    sqlite3_open(":memory:", &g_sample->fts);
    sqlOrDie(g_sample->fts, "CREATE VIRTUAL TABLE dvd USING fts5(body)");
    sqlOrDie(g_sample->fts, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(g_sample->fts, "INSERT INTO dvd(rowid, body) VALUES(?, ?)", -1, &insert, nullptr);
    std::size_t bytes = 0;
    for (int id : g_sample->ids) {
        const std::string_view text = g_sample->index.dvdText(id);
        bytes += text.size();
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlOrDie(g_sample->fts, "COMMIT");
    sqlite3_prepare_v2(g_sample->fts, "SELECT rowid FROM dvd WHERE dvd MATCH ?", -1, &g_sample->query, nullptr);
    g_sample->typed = pickWords(g_sample->index, g_sample->ids);

    std::printf("sample: %d DVDs, %d discs, %d cast and crew rows; %zu bytes of folded text\n"
                "index: values read in %.0f ms (collection's thread), folded and indexed in %.0f ms (worker)\n",
                d.ttDVD.recordCount(), d.ttDisc.recordCount(), d.ttCastCrew.recordCount(), bytes, readMs, foldMs);
    std::printf("typed:");
    for (const std::string& w : g_sample->typed)
        std::printf(" %s", w.c_str());
    std::printf("\n");
}

std::vector<int> ftsPrefix(const std::string& prefix)
{
    const std::string match = "\"" + prefix + "\"*";
    sqlite3_stmt* q = g_sample->query;
    sqlite3_bind_text(q, 1, match.c_str(), static_cast<int>(match.size()), SQLITE_TRANSIENT);
    std::vector<int> ids;
    while (sqlite3_step(q) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int(q, 0));
    sqlite3_reset(q);
    return ids;
}

void BM_QuickFilterKeystrokes(benchmark::State& state)
{
    const QuickFilterIndex& index = g_sample->index;
    std::size_t found = 0;
    double slowest = 0;
    for (auto _ : state) {
        for (const std::string& word : g_sample->typed) {
            QuickFilterResult previous;
            for (std::size_t n = 1; n <= word.size(); ++n) {
                const auto start = std::chrono::steady_clock::now();
                QuickFilterResult result = index.matchFolded(std::string_view(word).substr(0, n), &previous);
                const DvdKeySet keys = index.keys(result);
                slowest = std::max(slowest,
                                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                found += keys.ids.size();
                previous = std::move(result);
            }
        }
        benchmark::DoNotOptimize(found);
    }
    g_sample->slowestKeystrokeMs = std::max(g_sample->slowestKeystrokeMs, slowest);
    // Off the clock: whatever FTS5 finds for each prefix, the filter finds too.
    for (const std::string& word : g_sample->typed) {
        for (std::size_t n = 1; n <= word.size(); ++n) {
            const std::string prefix = word.substr(0, n);
            const DvdKeySet ours = index.keys(index.matchFolded(prefix));
            for (int id : ftsPrefix(prefix)) {
                if (!ours.contains(id)) {
                    bench::fail(state, "BM_QuickFilterKeystrokes: \"" + prefix + "\" misses DVD " + std::to_string(id));
                    return;
                }
            }
        }
    }
    if (slowest > 50)
        bench::fail(state, "BM_QuickFilterKeystrokes: a keystroke took " + std::to_string(slowest) + " ms");
}

void BM_Fts5Keystrokes(benchmark::State& state)
{
    std::size_t found = 0;
    for (auto _ : state) {
        for (const std::string& word : g_sample->typed)
            for (std::size_t n = 1; n <= word.size(); ++n)
                found += ftsPrefix(word.substr(0, n)).size();
        benchmark::DoNotOptimize(found);
    }
}

void BM_BuildTree(benchmark::State& state)
{
    std::unique_ptr<TreeNode> top;
    for (auto _ : state) {
        TreeBuilder builder(g_sample->data);
        builder.setShowLockedFolders(true);
        top = builder.build();
        benchmark::DoNotOptimize(top);
    }
}

void groupBy(benchmark::State& state, GroupField field)
{
    GroupedDvds grouped;
    for (auto _ : state) {
        grouped = GroupBy::group(g_sample->data, field);
        benchmark::DoNotOptimize(grouped);
    }
    std::set<int> dvds;
    for (const DvdGroup& g : grouped.groups)
        dvds.insert(g.dvdIds.begin(), g.dvdIds.end());
    state.counters["groups"] = static_cast<double>(grouped.groups.size());
    if (dvds.size() != g_sample->ids.size())
        bench::fail(state, "group by " + GroupBy::fieldName(field).toStdString() + ": " + std::to_string(dvds.size())
                               + " DVDs grouped of " + std::to_string(g_sample->ids.size()));
}

void BM_GroupByGenre(benchmark::State& state) { groupBy(state, GroupField::Genre); }
void BM_GroupByCast(benchmark::State& state) { groupBy(state, GroupField::CastMember); }

BENCHMARK(BM_QuickFilterKeystrokes)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(3);
BENCHMARK(BM_Fts5Keystrokes)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(3);
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_GroupByGenre)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_GroupByCast)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeSample();
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("slowest keystroke: %.2f ms (goal ≤ 50)\n", g_sample->slowestKeystrokeMs);
    reporter.ratio("quick_filter", "BM_QuickFilterKeystrokes", "BM_Fts5Keystrokes", "1");
    reporter.ratio("group_genre", "BM_GroupByGenre", "BM_BuildTree", "1.5");
    reporter.ratio("group_cast", "BM_GroupByCast", "BM_BuildTree", "1.5");
    const int status = reporter.finish();
    sqlite3_finalize(g_sample->query);
    sqlite3_close(g_sample->fts);
    delete g_sample;
    return status;
}
