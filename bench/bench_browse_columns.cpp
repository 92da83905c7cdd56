// Sorting the column view by any column, 20,000 DVDs of the sample collection, against
// std::stable_sort of the same precomputed keys.
//
//   Ours       DvdTableModel::sort on every column in turn, both directions, as a header click does
//              (the model's rows re-arranged, the DVD -> row lookup rebuilt, persistent indexes moved);
//              each column's ranks were built by an earlier sort (they are built once per load).
//   Reference  for every column the same keys, made beforehand -- ICU sort keys of the texts (the
//              sorter's own collation keys), the numbers and day numbers as doubles -- and
//              std::stable_sort of the row indexes by them, both directions.
// Before timing, both sides' orders are checked to agree on every column (ties aside).
//
// Printed as well: each column's median on both sides, and the first sort by each column after a
// load (ranks built, ICU keys and all), which must stay under 100 ms -- checked on the thread's
// processor time, as the wall clock of a shared machine counts other programs' work too; both are
// printed.
//
// Ends with `ratio browse_column_sort: VALUE (goal ≤ 1.5)`.
#include "browse/views/DvdTableModel.h"
#include "browse/views/DvdTableRow.h"
#include "browse/views/DvdTableSorter.h"
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <variant>
#include <vector>

#include "MedianReporter.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

constexpr int kDvds = 20'000;

// One column's keys for the reference: ICU sort keys or values, per row; empty rows flagged.
struct ColumnKeys {
    std::vector<std::string> text;
    std::vector<double> value;
    std::vector<char> empty;
};

struct Sample {
    QTemporaryDir dir;
    bench::SilentUi ui;
    CollectionData data{ui};
    std::vector<DvdTableRow> rows;
    std::vector<ColumnKeys> keys;   // by column
    double readMs = 0;
};

Sample* g_sample = nullptr;

QString sortText(const DvdTableRow& r, DvdColumn c)
{
    if (c != DvdColumn::Title)
        return r.textOf(c);
    const QString& sortTitle = r.textOf(DvdColumn::SortTitle);
    if (!sortTitle.isEmpty())
        return sortTitle;
    const QString& t = r.textOf(DvdColumn::Title);
    if (t.size() > 3 && t.startsWith(QLatin1String("A "), Qt::CaseInsensitive))
        return t.mid(2);
    if (t.size() > 4 && t.startsWith(QLatin1String("THE "), Qt::CaseInsensitive))
        return t.mid(4);
    return t;
}

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    if (!s.data.createCollectionDatabase(QDir(s.dir.path()).filePath(QStringLiteral("bench.$sw"))))
        std::abort();
    CollectionSampleGenerator(kDvds, 7).fill(s.data);
    const auto start = std::chrono::steady_clock::now();
    s.rows = DvdTableReader::read(s.data, QLocale::c());
    s.readMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const DvdTableSorter collation(s.rows);   // its collation keys, nothing sorted
    for (const DvdColumnInfo& c : dvdcolumns::all()) {
        ColumnKeys k;
        for (std::size_t i = 0; i < s.rows.size(); ++i) {
            const DvdTableRow& r = s.rows[i];
            k.empty.push_back(r.isEmpty(c.column) ? 1 : 0);
            if (c.sort == DvdSortKind::Text) {
                std::string key;
                collation.textKey(sortText(r, c.column), key);
                k.text.push_back(std::move(key));
            } else {
                k.value.push_back(r.valueOf(c.column));
            }
        }
        s.keys.push_back(std::move(k));
    }
}

// The reference: the row indexes stable-sorted by the column's keys, empty values last.
std::vector<int> referenceOrder(const ColumnKeys& k, bool ascending)
{
    std::vector<int> order(k.empty.size());
    std::iota(order.begin(), order.end(), 0);
    if (!k.text.empty()) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
            if (k.empty[ua] != k.empty[ub])
                return k.empty[ub] != 0;
            return ascending ? k.text[ua] < k.text[ub] : k.text[ub] < k.text[ua];
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
            if (k.empty[ua] != k.empty[ub])
                return k.empty[ub] != 0;
            return ascending ? k.value[ua] < k.value[ub] : k.value[ub] < k.value[ua];
        });
    }
    return order;
}

ColumnSet everyColumn()
{
    ColumnSet set;
    std::vector<DvdColumn> all;
    for (const DvdColumnInfo& c : dvdcolumns::all())
        all.push_back(c.column);
    set.setShown(all);
    return set;
}

// Both sides put the rows in the same order of keys: the reference's keys read in our order never
// go down (empty ones last).
bool agrees(DvdTableModel& model, int column, bool ascending)
{
    const ColumnKeys& k = g_sample->keys[static_cast<std::size_t>(column)];
    QHash<int, std::size_t> indexOf;
    for (std::size_t i = 0; i < g_sample->rows.size(); ++i)
        indexOf.insert(g_sample->rows[i].dvdId, i);
    if (model.rowCount() != static_cast<int>(g_sample->rows.size()))
        return false;
    for (int r = 1; r < model.rowCount(); ++r) {
        const std::size_t a = indexOf.value(model.dvdAt(r - 1)), b = indexOf.value(model.dvdAt(r));
        if (k.empty[a] != k.empty[b]) {
            if (k.empty[a] && !k.empty[b])
                return false;
            continue;
        }
        if (k.empty[a])
            continue;
        const bool down = !k.text.empty() ? (ascending ? k.text[b] < k.text[a] : k.text[a] < k.text[b])
                                          : (ascending ? k.value[b] < k.value[a] : k.value[a] < k.value[b]);
        if (down)
            return false;
    }
    return true;
}

void BM_ModelSortEveryColumn(benchmark::State& state)
{
    DvdTableModel model;
    model.setColumns(everyColumn());
    model.setRows(g_sample->rows);
    for (int c = 0; c < kDvdColumnCount; ++c)
        for (bool up : {true, false}) {
            model.sort(c, up ? Qt::AscendingOrder : Qt::DescendingOrder);
            if (!agrees(model, c, up))
                bench::fail(state, "the model's order disagrees with the keys in column "
                                       + dvdcolumns::name(static_cast<DvdColumn>(c)).toStdString());
        }
    for (auto _ : state)
        for (int c = 0; c < kDvdColumnCount; ++c) {
            model.sort(c, Qt::AscendingOrder);
            model.sort(c, Qt::DescendingOrder);
        }
}

void BM_StableSortKeys(benchmark::State& state)
{
    for (auto _ : state)
        for (const ColumnKeys& k : g_sample->keys) {
            benchmark::DoNotOptimize(referenceOrder(k, true).data());
            benchmark::DoNotOptimize(referenceOrder(k, false).data());
        }
}

BENCHMARK(BM_ModelSortEveryColumn)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(2);
BENCHMARK(BM_StableSortKeys)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(2);

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The calling thread's processor time, in ms: unlike the wall clock, not stretched by other
// programs sharing the processor.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Per column: our warm sort and the reference (medians of 9), and our first sort after a load.
void perColumn()
{
    std::printf("\n%-16s %10s %10s %7s %12s %12s\n", "column", "ours ms", "stable ms", "ratio", "first ms", "first cpu ms");
    DvdTableModel model;
    model.setColumns(everyColumn());
    model.setRows(g_sample->rows);
    double worstRatio = 0, worstFirst = 0, worstFirstCpu = 0;
    for (int c = 0; c < kDvdColumnCount; ++c) {
        // The first sort by this column after a load: a fresh model holding only the title's ranks,
        // which the load's own sort built.
        DvdTableModel fresh;
        fresh.setColumns(everyColumn());
        fresh.setRows(g_sample->rows);
        const double cpu = threadCpuMs();
        auto start = std::chrono::steady_clock::now();
        fresh.sort(c, Qt::AscendingOrder);
        const double first = msSince(start);
        const double firstCpu = threadCpuMs() - cpu;
        std::vector<double> ours, ref;
        for (int i = 0; i < 9; ++i) {
            start = std::chrono::steady_clock::now();
            model.sort(c, i % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
            ours.push_back(msSince(start));
            start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(referenceOrder(g_sample->keys[static_cast<std::size_t>(c)], i % 2 == 0).data());
            ref.push_back(msSince(start));
        }
        const double o = median(ours), r = median(ref);
        worstRatio = std::max(worstRatio, o / r);
        worstFirst = std::max(worstFirst, first);
        worstFirstCpu = std::max(worstFirstCpu, firstCpu);
        std::printf("%-16s %10.2f %10.2f %7.2f %12.2f %12.2f\n", qPrintable(dvdcolumns::name(static_cast<DvdColumn>(c))),
                    o, r, o / r, first, firstCpu);
    }
    std::printf("worst column: ratio %.2f; slowest first sort after a load %.1f ms wall, %.1f ms of processor "
                "(goal ≤ 100 ms)\n",
                worstRatio, worstFirst, worstFirstCpu);
    if (worstFirstCpu > 100)
        bench::noteFailure("a first sort took more than 100 ms of processor time");
}

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeSample();
    std::printf("sample: %zu DVDs read for the column view in %.0f ms\n", g_sample->rows.size(), g_sample->readMs);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    perColumn();
    reporter.ratio("browse_column_sort", "BM_ModelSortEveryColumn", "BM_StableSortKeys", "1.5");
    delete g_sample;
    return reporter.finish();
}
