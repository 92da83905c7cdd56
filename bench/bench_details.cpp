// Selecting DVDs in the details display: 1,000 DVDs of a 20,000-DVD sample collection shown in turn
// (every page's markup built: details, discs with their buttons, the first disc's details, cast and
// crew, additional information, loan, purchase and custom rows; images aside), against reading the
// same rows of those DVDs directly through the cursors (the same locates and id filters, every field
// read as bytes, no markup).
//
// Ends with `ratio details_select: VALUE (goal ≤ 2)`, VALUE = select median / read median, and the
// time per DVD (goal: under 10 ms).
//
// The details builder lives in the main-window library, which the benchmarks do not link; its
// Qt-Core-only sources are compiled in here.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "program/UiServices.h"
#include "storage/FilterBuilder.h"
#include "storage/Table.h"

#include "details/DetailsBuilder.cpp"   // NOLINT(bugprone-suspicious-include)
#include "details/DetailsMarkup.cpp"    // NOLINT(bugprone-suspicious-include)
#include "details/ThumbnailSource.cpp"  // NOLINT(bugprone-suspicious-include)
#include "widgets/MarkupParser.cpp"        // NOLINT(bugprone-suspicious-include)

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
constexpr int kSelected = 1'000;

using bench::SilentUi;

struct Sample {
    QTemporaryDir dir;
    SilentUi ui;
    CollectionData data{ui};
    SampleCounts counts;
    std::vector<int> ids;   // the DVDs selected, spread over the whole table
    std::size_t markupChars = 0;
};

Sample* g_sample = nullptr;

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    if (!s.data.createCollectionDatabase(QDir(s.dir.path()).filePath(QStringLiteral("bench.swl"))))
        std::abort();
    CollectionSampleGenerator generator(kDvds, 7);
    s.counts = generator.fill(s.data);
    s.data.readCollectionSettings();
    std::vector<int> all;
    tome::Table& t = s.data.ttDVD;
    for (t.first(); !t.eof(); t.next())
        all.push_back(static_cast<int>(t.fieldByName(DvdRow::kDvdId).asInt()));
    const std::size_t step = std::max<std::size_t>(1, all.size() / kSelected);
    for (std::size_t i = 0; i < all.size() && s.ids.size() < static_cast<std::size_t>(kSelected); i += step)
        s.ids.push_back(all[i]);
}

std::size_t readAll(tome::Table& t)
{
    std::size_t sum = 0;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const tome::FieldType type = t.field(i).type();
        if (type == tome::FieldType::Blob || type == tome::FieldType::Graphic)
            continue;   // images aside
        sum += t.field(i).asString().size();
    }
    return sum;
}

void filterOnId(tome::Table& t, const char* field, std::int64_t id)
{
    t.setFilter(tome::FilterBuilder().intEquals(field, id).text());
    t.setFiltered(true);
    t.first();
}

// The reference: the rows the details of a DVD come from, read through the cursors.
void BM_ReadDvdRows(benchmark::State& state)
{
    CollectionData& d = g_sample->data;
    for (auto _ : state) {
        std::size_t sum = 0;
        for (int id : g_sample->ids) {
            if (!d.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)))
                continue;
            sum += readAll(d.ttDVD);
            std::int64_t container = d.ttDVD.fieldByName(DvdRow::kFolderId).asInt();
            while (container > 0) {
                const auto parent = d.ttFolder.lookup({FolderRow::kFolderId}, {tome::Value::integer(container)},
                                                  {FolderRow::kParentId});
                container = parent ? parent->front().asInteger() : 0;
            }
            std::int64_t firstDisc = -1;
            filterOnId(d.ttDisc, DiscRow::kDvdId, id);
            for (; !d.ttDisc.eof(); d.ttDisc.next()) {
                sum += readAll(d.ttDisc);
                if (d.ttDisc.fieldByName(DiscRow::kDiscNumber).asInt() == 0)
                    firstDisc = d.ttDisc.fieldByName(DiscRow::kDiscId).asInt();
            }
            if (firstDisc != -1) {
                filterOnId(d.ttCastCrew, CastCrewRow::kDiscId, firstDisc);
                for (; !d.ttCastCrew.eof(); d.ttCastCrew.next())
                    sum += readAll(d.ttCastCrew);
                if (d.ttCustom.locate(CustomRow::kDiscId, tome::Value::integer(firstDisc)))
                    sum += readAll(d.ttCustom);
            }
            if (d.ttCustom.locate(CustomRow::kDvdId, tome::Value::integer(id)))
                sum += readAll(d.ttCustom);
            if (d.ttLoan.locate(LoanRow::kDvdId, tome::Value::integer(id)))
                sum += readAll(d.ttLoan);
            if (d.ttPurchase.locate(PurchaseRow::kDvdId, tome::Value::integer(id)))
                sum += readAll(d.ttPurchase);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SelectDvds(benchmark::State& state)
{
    CollectionData& d = g_sample->data;
    DetailsBuilder builder(d);
    DetailsBuilder::Options options;
    options.numberUrl = QStringLiteral("https://www.imdb.com/Title?");
    options.searchUrl = QStringLiteral("https://www.imdb.com/Tsearch?title=");
    builder.setOptions(options);
    for (auto _ : state) {
        std::size_t chars = 0;
        for (int id : g_sample->ids) {
            const auto page = builder.page(QStringLiteral("DVD"), id);
            if (!page)
                continue;
            chars += static_cast<std::size_t>(page->header.size());
            for (const DetailsGrid* g : {&page->details, &page->disc.disc, &page->disc.cast, &page->additional})
                for (const auto& row : g->rows)
                    for (const DetailsCell& c : row)
                        chars += static_cast<std::size_t>(c.markup.size());
        }
        g_sample->markupChars = chars;
        benchmark::DoNotOptimize(chars);
    }
}

// For information: the My Collection summary counted from the tables (the tree gives its own counts
// when it is there).
void BM_CollectionSummary(benchmark::State& state)
{
    DetailsBuilder builder(g_sample->data);
    for (auto _ : state) {
        const auto page = builder.page(QStringLiteral("MYCOL"), 0);
        benchmark::DoNotOptimize(page);
    }
}

BENCHMARK(BM_CollectionSummary)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_ReadDvdRows)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_SelectDvds)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(1);

} // namespace
} // namespace shelfwise

using bench::MedianReporter;

int main(int argc, char** argv)
{
    using namespace shelfwise;
    benchmark::Initialize(&argc, argv);
    makeSample();
    std::printf("sample: %d DVDs, %d discs, %d cast and crew rows; %zu DVDs selected\n", g_sample->counts.dvds,
                g_sample->counts.discs, g_sample->counts.castCrew, g_sample->ids.size());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("markup built: %zu characters per run\n", g_sample->markupChars);
    const auto o = reporter.medians.find("BM_SelectDvds");
    const auto r = reporter.medians.find("BM_ReadDvdRows");
    if (o != reporter.medians.end() && r != reporter.medians.end() && r->second > 0 && !g_sample->ids.empty()) {
        std::printf("per DVD: %.3f ms selected, %.3f ms read (goal: under 10 ms)\n",
                    o->second / double(g_sample->ids.size()), r->second / double(g_sample->ids.size()));
        std::printf("ratio details_select: %.2f (goal ≤ 2)\n", o->second / r->second);
    }
    delete g_sample;
    return 0;
}
