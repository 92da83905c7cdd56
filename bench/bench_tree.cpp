// Building the collection tree of a 20,000-DVD sample collection (CollectionSampleGenerator: about
// 40,000 discs, folders three deep, box sets) against reading the same three tables once through the
// cursors, the fields the tree needs and nothing else.
//
// Ends with `ratio tree_build: VALUE (goal ≤ 1.5)`, VALUE = build median / read median.
//
// The tree classes live in the main-window library, which the benchmarks do not link; their
// Qt-Core-only sources are compiled in here.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/TextCodec.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "program/UiServices.h"
#include "storage/Table.h"

#include "tree/TreeBuilder.cpp"      // NOLINT(bugprone-suspicious-include)
#include "tree/TreeImages.cpp"       // NOLINT(bugprone-suspicious-include)
#include "tree/TreeNode.cpp"         // NOLINT(bugprone-suspicious-include)
#include "tree/TreeNodeCompare.cpp"  // NOLINT(bugprone-suspicious-include)
#include "tree/TreeNodeData.cpp"     // NOLINT(bugprone-suspicious-include)

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

constexpr int kDvds = 20'000;

using bench::SilentUi;

struct Sample {
    QTemporaryDir dir;
    SilentUi ui;
    CollectionData data{ui};
    int nodes = 0;
};

Sample* g_sample = nullptr;

// The sample generator's collection: folders three deep (some locked), box sets, a wishlist, one to
// four discs per DVD (a few with twenty), with every other table filled as a user's would be.
void makeSample()
{
    g_sample = new Sample;
    CollectionData& d = g_sample->data;
    if (!d.createCollectionDatabase(QDir(g_sample->dir.path()).filePath(QStringLiteral("bench.$sw"))))
        std::abort();
    CollectionSampleGenerator(kDvds, 7).fill(d);
}

// The reference: every row of the three tables once, the fields the tree reads.
void BM_ReadThreeTables(benchmark::State& state)
{
    CollectionData& d = g_sample->data;
    for (auto _ : state) {
        std::size_t sum = 0;
        {
            tome::Table& t = d.ttFolder;
            const int f[] = {t.fieldIndex(FolderRow::kFolderId), t.fieldIndex(FolderRow::kParentId),
                             t.fieldIndex(FolderRow::kGlyphId),  t.fieldIndex(FolderRow::kLocked),
                             t.fieldIndex(FolderRow::kLevel),    t.fieldIndex(FolderRow::kBox)};
            const int s[] = {t.fieldIndex(FolderRow::kName), t.fieldIndex(FolderRow::kSortName)};
            for (t.first(); !t.eof(); t.next()) {
                for (int i : f)
                    sum += static_cast<std::size_t>(t.field(i).asInt());
                for (int i : s)
                    sum += t.field(i).bytes().size();
            }
        }
        {
            tome::Table& t = d.ttDVD;
            const int f[] = {t.fieldIndex(DvdRow::kDvdId), t.fieldIndex(DvdRow::kFolderId),
                             t.fieldIndex(DvdRow::kGlyphId), t.fieldIndex(DvdRow::kDiscNumber)};
            const int s[] = {t.fieldIndex(DvdRow::kTitle), t.fieldIndex(DvdRow::kSortName)};
            for (t.first(); !t.eof(); t.next()) {
                for (int i : f)
                    sum += static_cast<std::size_t>(t.field(i).asInt());
                for (int i : s)
                    sum += t.field(i).bytes().size();
            }
        }
        {
            tome::Table& t = d.ttDisc;
            const int f[] = {t.fieldIndex(DiscRow::kDiscId), t.fieldIndex(DiscRow::kDvdId)};
            const int s[] = {t.fieldIndex(DiscRow::kName), t.fieldIndex(DiscRow::kSortName),
                             t.fieldIndex(DiscRow::kDiscLayers)};
            for (t.first(); !t.eof(); t.next()) {
                for (int i : f)
                    sum += static_cast<std::size_t>(t.field(i).asInt());
                for (int i : s)
                    sum += t.field(i).bytes().size();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_BuildTree(benchmark::State& state)
{
    CollectionData& d = g_sample->data;
    for (auto _ : state) {
        int steps = 0;
        TreeBuilder builder(d);
        builder.setShowLockedFolders(false);
        builder.setProgress([&](int, int) { ++steps; });
        std::unique_ptr<TreeNode> top = builder.build();
        int nodes = 0;
        top->walk([&](const TreeNode&) {
            ++nodes;
            return true;
        });
        g_sample->nodes = nodes;
        benchmark::DoNotOptimize(steps);
        benchmark::DoNotOptimize(top);
    }
    state.counters["nodes"] = g_sample->nodes;
}

BENCHMARK(BM_ReadThreeTables)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);

} // namespace
} // namespace shelfwise

using bench::MedianReporter;

int main(int argc, char** argv)
{
    using namespace shelfwise;
    benchmark::Initialize(&argc, argv);
    makeSample();
    std::printf("sample: %d DVDs, %d discs, %d folders and box sets\n", g_sample->data.ttDVD.recordCount(),
                g_sample->data.ttDisc.recordCount(), g_sample->data.ttFolder.recordCount());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("tree nodes: %d\n", g_sample->nodes);
    const auto o = reporter.medians.find("BM_BuildTree");
    const auto r = reporter.medians.find("BM_ReadThreeTables");
    if (o != reporter.medians.end() && r != reporter.medians.end() && r->second > 0)
        std::printf("ratio tree_build: %.2f (goal ≤ 1.5)\n", o->second / r->second);
    delete g_sample;
    return 0;
}
