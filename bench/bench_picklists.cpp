// Opening the DVD dialog's pick lists: every list the dialog shows (those of the DVD and disc fields)
// read from a store of 16 lists x 2,000 entries and filled into its combo or check-list model,
// against one cursor pass over the store's `datalist` table reading every row's list name and entry
// (the least work that sees all the entries).
//
// Ends with `ratio picklists_fill: VALUE (goal ≤ 1.5)`, VALUE = fill median / pass median.
#include "collection/picklists/PickListDefs.h"
#include "collection/picklists/PickListModel.h"
#include "collection/picklists/PickListStore.h"
#include "storage/Table.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "ScratchFolder.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

constexpr int kEntriesPerList = 2'000;

struct Sample {
    bench::ScratchFolder folder{"shelfwise-bench-picklists"};
    bench::SilentUi ui;
    QString file;
    std::unique_ptr<PickListStore> store;
    std::size_t entriesFilled = 0;
    std::size_t rowsRead = 0;
};

Sample* g_sample = nullptr;

// Entries as users keep them: words of a few kinds, some with accented letters, of varied lengths.
QString entryText(const QString& list, int n)
{
    static const char* const kWords[] = {"Classic", "Deluxe", "Criterion", "Anniversary", "Collector's",
                                         "Director's Cut", "Extended", "Théâtre", "Überfall", "Niño"};
    QString text = QString::fromUtf8(kWords[n % 10]);
    text += QLatin1Char(' ');
    text += list;
    text += QStringLiteral(" %1").arg(n, 4, 10, QLatin1Char('0'));
    if (n % 3 == 0)
        text += QStringLiteral(" (region %1 release)").arg(n % 7);
    return text;
}

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    s.file = QDir(QString::fromStdString(s.folder.path.string())).filePath(QStringLiteral("dataitem.lst"));
    std::vector<PickListStore::NamedEntry> entries;
    // Interleaved, as a store grows when entries are added to the lists over time.
    for (int n = 0; n < kEntriesPerList; ++n)
        for (const PickListDef& def : PickListDefs::all())
            entries.emplace_back(def.name, entryText(def.name, n));
    PickListStore::create(s.file, entries);
    s.store = std::make_unique<PickListStore>(s.file, QString(), s.ui);
    if (!s.store->open())
        std::abort();
}

// The reference: one cursor pass over the table, every row's list name and entry read.
void BM_ReadDatalist(benchmark::State& state)
{
    // The store's open database, through a cursor of its own.
    tome::Table table;
    table.setDatabaseName(QDir::toNativeSeparators(g_sample->file).toStdString());
    table.setTableName("datalist");
    table.open();
    for (auto _ : state) {
        std::size_t rows = 0;
        std::size_t bytes = 0;
        for (table.first(); !table.eof(); table.next()) {
            bytes += table.fieldByName("list_name").asString().size();
            bytes += table.fieldByName("list_entry").asString().size();
            ++rows;
        }
        g_sample->rowsRead = rows;
        benchmark::DoNotOptimize(bytes);
    }
    table.close();
}

// The models of the DVD dialog's controls: one per list of a DVD or disc field.
std::vector<std::unique_ptr<PickListModel>> dvdDialogModels()
{
    std::vector<std::unique_ptr<PickListModel>> models;
    for (const PickListDef& def : PickListDefs::all())
        if ((def.tables & (kPickDvdTable | kPickDiscTable)) != 0)
            models.push_back(std::make_unique<PickListModel>(
                def.name, def.multiValue ? PickListKind::CheckList : PickListKind::Combo));
    return models;
}

std::size_t rowsOf(const std::vector<std::unique_ptr<PickListModel>>& models)
{
    std::size_t rows = 0;
    for (const auto& model : models)
        rows += static_cast<std::size_t>(model->rowCount());
    return rows;
}

// Ours: the controls of the DVD dialog filled from the store, as the dialog fills them.
void BM_FillDvdDialogLists(benchmark::State& state)
{
    for (auto _ : state) {
        auto models = dvdDialogModels();
        QList<PickListModel*> all;
        for (const auto& model : models)
            all << model.get();
        PickListModel::fillAll(*g_sample->store, all);
        g_sample->entriesFilled = rowsOf(models);
        benchmark::DoNotOptimize(models);
    }
}

// For information: the same controls filled list by list, each list read through its filter.
void BM_FillListByList(benchmark::State& state)
{
    for (auto _ : state) {
        auto models = dvdDialogModels();
        for (const auto& model : models)
            model->fill(g_sample->store->texts(model->listName()));
        benchmark::DoNotOptimize(models);
        if (rowsOf(models) != g_sample->entriesFilled)
            state.SkipWithError("the lists read one by one differ from those read in one pass");
    }
}

BENCHMARK(BM_ReadDatalist)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(3);
BENCHMARK(BM_FillDvdDialogLists)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(3);
BENCHMARK(BM_FillListByList)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    benchmark::Initialize(&argc, argv);
    makeSample();
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("store: %zu rows read per pass; %zu rows filled into the dialog's controls\n", g_sample->rowsRead,
                g_sample->entriesFilled);
    const auto o = reporter.medians.find("BM_FillDvdDialogLists");
    const auto r = reporter.medians.find("BM_ReadDatalist");
    if (o != reporter.medians.end() && r != reporter.medians.end() && r->second > 0)
        std::printf("ratio picklists_fill: %.2f (goal ≤ 1.5)\n", o->second / r->second);
    delete g_sample;
    return 0;
}
