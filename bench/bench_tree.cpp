// Building the collection tree of a 20,000-DVD collection (about 40,000 discs, a few hundred folders
// and box sets) against reading the same three tables once through the cursors, the fields the tree
// needs and nothing else.
//
// Ends with `ratio tree_build: VALUE (goal ≤ 1.5)`, VALUE = build median / read median.
//
// The tree classes live in the main-window library, which the benchmarks do not link; their
// Qt-Core-only sources are compiled in here.
#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/UiServices.h"
#include "storage/Table.h"

#include "mainwindow/TreeBuilder.cpp"      // NOLINT(bugprone-suspicious-include)
#include "mainwindow/TreeImages.cpp"       // NOLINT(bugprone-suspicious-include)
#include "mainwindow/TreeNode.cpp"         // NOLINT(bugprone-suspicious-include)
#include "mainwindow/TreeNodeCompare.cpp"  // NOLINT(bugprone-suspicious-include)
#include "mainwindow/TreeNodeData.cpp"     // NOLINT(bugprone-suspicious-include)

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shelfwise {
namespace {

constexpr int kDvds = 20'000;
constexpr int kFolders = 240;   // plain folders, nested up to three deep
constexpr int kBoxSets = 120;

class SilentUi : public UiServices {
public:
    MessageResult message(MessageKind, const QString&, MessageButtons) override { return MessageResult::Ok; }
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override { return {}; }
    void beginBusy() override {}
    void endBusy() override {}
    bool isBusy() const override { return false; }
    void keepResponsive() override {}
    void showHelp(const QString&) override {}
    void openUrl(const QString&) override {}
};

struct Sample {
    QTemporaryDir dir;
    SilentUi ui;
    CollectionData data{ui};
    int nodes = 0;
};

Sample* g_sample = nullptr;

std::string word(std::uint64_t& state)
{
    static const char* const words[] = {"Night", "River", "Empire", "Silent", "Golden", "Return", "Last",
                                        "Shadow", "City", "Journey", "Winter", "Secret", "Island", "Storm"};
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return words[(state >> 33) % (sizeof(words) / sizeof(words[0]))];
}

void append(tome::Table& t, const std::vector<std::pair<const char*, std::int64_t>>& ints,
            const std::vector<std::pair<const char*, std::string>>& texts)
{
    t.append();
    for (const auto& [f, v] : ints)
        t.fieldByName(f).setInt(v);
    for (const auto& [f, v] : texts)
        t.fieldByName(f).setString(v);
    t.post();
}

void makeSample()
{
    g_sample = new Sample;
    CollectionData& d = g_sample->data;
    if (!d.createCollectionDatabase(QDir(g_sample->dir.path()).filePath(QStringLiteral("bench.$sw"))))
        std::abort();
    std::uint64_t rng = 42;
    std::vector<int> folderIds;
    std::vector<int> containerIds;   // folders and box sets a DVD may go into

    d.ttFolder.beginBatch();
    for (int i = 0; i < kFolders; ++i) {
        // A third at the top, the rest under an earlier folder (depth up to three).
        int parent = i % 20 == 0 ? -1 : 0;
        int level = 1;
        if (i >= kFolders / 3) {
            parent = folderIds[static_cast<std::size_t>(i % (kFolders / 3))];
            level = 2;
        }
        std::string name = word(rng);
        name.append(" ").append(std::to_string(i));
        append(d.ttFolder, {{"PARENT_ID", parent}, {"GLYPH_ID", i % 4}, {"LEVEL", level}, {"BOX", 0}, {"LOCKED", i % 37 == 5}},
               {{"NAME", name}});
        folderIds.push_back(static_cast<int>(d.ttFolder.fieldByName("FOLDER_ID").asInt()));
    }
    // A third level under some second-level folders.
    for (int i = 0; i < kFolders / 4; ++i) {
        const int parent = folderIds[static_cast<std::size_t>(kFolders / 3 + i)];
        std::string name = word(rng);
        name.append(" deep ").append(std::to_string(i));
        append(d.ttFolder, {{"PARENT_ID", parent}, {"GLYPH_ID", i % 4}, {"LEVEL", 3}, {"BOX", 0}}, {{"NAME", name}});
        folderIds.push_back(static_cast<int>(d.ttFolder.fieldByName("FOLDER_ID").asInt()));
    }
    containerIds = folderIds;
    for (int i = 0; i < kBoxSets; ++i) {
        const int parent = i % 3 == 0 ? 0 : folderIds[static_cast<std::size_t>(i % folderIds.size())];
        std::string name = "The ";
        name.append(word(rng)).append(" Collection ").append(std::to_string(i));
        append(d.ttFolder, {{"PARENT_ID", parent}, {"GLYPH_ID", i % 4}, {"LEVEL", parent == 0 ? 1 : 2}, {"BOX", 1}},
               {{"NAME", name}});
        containerIds.push_back(static_cast<int>(d.ttFolder.fieldByName("FOLDER_ID").asInt()));
    }
    d.ttFolder.endBatch();

    const std::string notes(180, 'n');
    d.ttDVD.beginBatch();
    d.ttDisc.beginBatch();
    for (int i = 0; i < kDvds; ++i) {
        const int discs = 1 + i % 3;   // 40,000 discs in all
        std::int64_t folder = 0;
        if (i % 20 == 1)
            folder = -1;
        else if (i % 3 != 0)
            folder = containerIds[static_cast<std::size_t>(i % containerIds.size())];
        std::string title = i % 5 == 0 ? "The " : "";
        title.append(word(rng)).append(" ").append(word(rng)).append(" ").append(std::to_string(i));
        append(d.ttDVD, {{"FOLDER_ID", folder}, {"GLYPH_ID", i % 4}, {"DISC_NUMBER", discs}, {"FILTER", 0}},
               {{"TITLE", title}, {"SORT_NAME", i % 7 == 0 ? title.substr(0, 6) : std::string()},
                {"GENRE", "Drama|Thriller"}, {"STUDIO", "Studio"}, {"GENERAL_NOTES", notes}});
        const std::int64_t dvdId = d.ttDVD.fieldByName("DVD_ID").asInt();
        for (int k = 0; k < discs; ++k) {
            std::string name = "Disc ";
            name.append(std::to_string(k + 1));
            append(d.ttDisc, {{"DVD_ID", dvdId}, {"DISC_NUMBER", k}},
                   {{"NAME", name}, {"DISC_LAYERS", k == 0 ? "DVD-9 (SS/DL)" : "DVD-5 (SS/SL)"},
                    {"AUDIO_TRACKS", "English 5.1|French 2.0"}, {"SUBTITLES", "English|French"}});
        }
    }
    d.ttDisc.endBatch();
    d.ttDVD.endBatch();
}

// The reference: every row of the three tables once, the fields the tree reads.
void BM_ReadThreeTables(benchmark::State& state)
{
    CollectionData& d = g_sample->data;
    for (auto _ : state) {
        std::size_t sum = 0;
        {
            tome::Table& t = d.ttFolder;
            const int f[] = {t.fieldIndex("FOLDER_ID"), t.fieldIndex("PARENT_ID"), t.fieldIndex("GLYPH_ID"),
                             t.fieldIndex("LOCKED"), t.fieldIndex("LEVEL"), t.fieldIndex("BOX")};
            const int s[] = {t.fieldIndex("NAME"), t.fieldIndex("SORT_NAME")};
            for (t.first(); !t.eof(); t.next()) {
                for (int i : f)
                    sum += static_cast<std::size_t>(t.field(i).asInt());
                for (int i : s)
                    sum += t.field(i).bytes().size();
            }
        }
        {
            tome::Table& t = d.ttDVD;
            const int f[] = {t.fieldIndex("DVD_ID"), t.fieldIndex("FOLDER_ID"), t.fieldIndex("GLYPH_ID"),
                             t.fieldIndex("DISC_NUMBER")};
            const int s[] = {t.fieldIndex("TITLE"), t.fieldIndex("SORT_NAME")};
            for (t.first(); !t.eof(); t.next()) {
                for (int i : f)
                    sum += static_cast<std::size_t>(t.field(i).asInt());
                for (int i : s)
                    sum += t.field(i).bytes().size();
            }
        }
        {
            tome::Table& t = d.ttDisc;
            const int f[] = {t.fieldIndex("DISC_ID"), t.fieldIndex("DVD_ID")};
            const int s[] = {t.fieldIndex("NAME"), t.fieldIndex("SORT_NAME"), t.fieldIndex("DISC_LAYERS")};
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
} // namespace shelfwise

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
