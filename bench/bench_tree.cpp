// Building the collection tree of a 20,000-DVD sample collection (CollectionSampleGenerator: about
// 40,000 discs, folders three deep, box sets) against reading the same three tables once through the
// cursors, the fields the tree needs and nothing else.
//
// Locked folders are shown, so the tree gives every row of the three tables its node, as the
// reference reads every row. Before the ratio, both sides' outputs are checked against a count made
// while setting up: the reference must have read every row, the tree must hold a node for every
// folder, box set and DVD and for every disc of a DVD with several, with the same ids.
//
// Ends with `ratio tree_build: VALUE (goal ≤ 1.5)`, VALUE = build median / read median, or with the
// failed check and exit code 1.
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

// What a tree of the whole collection holds: nodes per kind and the sum of their ids.
struct Contents {
    int folders = 0, boxes = 0, dvds = 0, discs = 0;
    std::int64_t folderIds = 0, boxIds = 0, dvdIds = 0, discIds = 0;
    bool operator==(const Contents&) const = default;
};

struct Sample {
    QTemporaryDir dir;
    SilentUi ui;
    CollectionData data{ui};
    Contents expected;
    int rows = 0;   // of the three tables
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

    Contents& e = g_sample->expected;
    std::map<std::int64_t, bool> multiDisc;
    for (d.ttFolder.first(); !d.ttFolder.eof(); d.ttFolder.next()) {
        const std::int64_t id = d.ttFolder.fieldByName(FolderRow::kFolderId).asInt();
        if (d.ttFolder.fieldByName(FolderRow::kBox).asBool()) {
            ++e.boxes;
            e.boxIds += id;
        } else {
            ++e.folders;
            e.folderIds += id;
        }
    }
    for (d.ttDVD.first(); !d.ttDVD.eof(); d.ttDVD.next()) {
        const std::int64_t id = d.ttDVD.fieldByName(DvdRow::kDvdId).asInt();
        ++e.dvds;
        e.dvdIds += id;
        multiDisc[id] = d.ttDVD.fieldByName(DvdRow::kDiscNumber).asInt() > 1;
    }
    for (d.ttDisc.first(); !d.ttDisc.eof(); d.ttDisc.next()) {
        if (!multiDisc[d.ttDisc.fieldByName(DiscRow::kDvdId).asInt()])
            continue;
        ++e.discs;
        e.discIds += d.ttDisc.fieldByName(DiscRow::kDiscId).asInt();
    }
    g_sample->rows = d.ttFolder.recordCount() + d.ttDVD.recordCount() + d.ttDisc.recordCount();
}

Contents contentsOf(const TreeNode& top)
{
    Contents c;
    top.walk([&](const TreeNode& n) {
        if (&n == &top)
            return true;   // the invisible top node
        switch (n.data.kind) {
        case TreeNodeKind::Folder: ++c.folders; c.folderIds += n.data.itemId; break;
        case TreeNodeKind::Box: ++c.boxes; c.boxIds += n.data.itemId; break;
        case TreeNodeKind::Dvd: ++c.dvds; c.dvdIds += n.data.itemId; break;
        case TreeNodeKind::Disc: ++c.discs; c.discIds += n.data.itemId; break;
        case TreeNodeKind::MyCollection:
        case TreeNodeKind::MyWishlist: break;
        }
        return true;
    });
    return c;
}

// The reference: every row of the three tables once, the fields the tree reads.
void BM_ReadThreeTables(benchmark::State& state)
{
    CollectionData& d = g_sample->data;
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        std::size_t sum = 0;
        {
            tome::Table& t = d.ttFolder;
            const int f[] = {t.fieldIndex(FolderRow::kFolderId), t.fieldIndex(FolderRow::kParentId),
                             t.fieldIndex(FolderRow::kGlyphId),  t.fieldIndex(FolderRow::kLocked),
                             t.fieldIndex(FolderRow::kLevel),    t.fieldIndex(FolderRow::kBox)};
            const int s[] = {t.fieldIndex(FolderRow::kName), t.fieldIndex(FolderRow::kSortName)};
            for (t.first(); !t.eof(); t.next()) {
                ++rows;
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
                ++rows;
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
                ++rows;
                for (int i : f)
                    sum += static_cast<std::size_t>(t.field(i).asInt());
                for (int i : s)
                    sum += t.field(i).bytes().size();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    if (rows != g_sample->rows)
        bench::fail(state, "BM_ReadThreeTables: read " + std::to_string(rows) + " rows of " + std::to_string(g_sample->rows));
}

void BM_BuildTree(benchmark::State& state)
{
    CollectionData& d = g_sample->data;
    std::unique_ptr<TreeNode> top;
    for (auto _ : state) {
        int steps = 0;
        TreeBuilder builder(d);
        builder.setShowLockedFolders(true);
        builder.setProgress([&](int, int) { ++steps; });
        top = builder.build();
        benchmark::DoNotOptimize(steps);
        benchmark::DoNotOptimize(top);
    }
    if (!top)
        return;
    // The last tree, checked and freed off the clock.
    const Contents c = contentsOf(*top);
    g_sample->nodes = c.folders + c.boxes + c.dvds + c.discs;
    state.counters["nodes"] = g_sample->nodes;
    const Contents& e = g_sample->expected;
    if (!(c == e)) {
        char message[256];
        std::snprintf(message, sizeof message,
                      "BM_BuildTree: the tree holds %d folders, %d box sets, %d DVDs, %d discs; the tables %d, %d, %d, %d"
                      " (or the ids differ)",
                      c.folders, c.boxes, c.dvds, c.discs, e.folders, e.boxes, e.dvds, e.discs);
        bench::fail(state, message);
    }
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
    reporter.ratio("tree_build", "BM_BuildTree", "BM_ReadThreeTables", "1.5");
    delete g_sample;
    return reporter.finish();
}
