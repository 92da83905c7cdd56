// Selecting DVDs in the details display: 1,000 DVDs of a 20,000-DVD sample collection shown in turn
// (every page's markup built: details, discs with their buttons, the first disc's details, cast and
// crew, additional information, loan, purchase and custom rows; images aside), against reading the
// same rows of those DVDs directly through the cursors (the same locates and id filters, every field
// read as bytes, no markup).
//
// Before the ratio, both sides' outputs are checked against what the tables hold for each selected
// DVD (found while setting up): the reference must have read that many rows, and each page must
// carry the DVD's title in its header, a button for each of its discs and a line for each cast and
// crew member of its first disc.
//
// Ends with `ratio details_select: VALUE (goal ≤ 2)`, VALUE = select median / read median, and the
// time per DVD (goal: under 10 ms); or with the failed check and exit code 1.
//
// The details builder lives in the main-window library, which the benchmarks do not link; its
// Qt-Core-only sources are compiled in here.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/TextCodec.h"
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

// What the tables hold for one selected DVD.
struct Expected {
    int id = 0;
    QString title;
    int discButtons = 0;   // discs numbered 0 to 19
    int people = 0;        // cast and crew lines of disc 0 (a row with a name or a role)
    int rows = 0;          // the DVD, disc and disc-0 cast rows the reference reads
};

struct Sample {
    QTemporaryDir dir;
    SilentUi ui;
    CollectionData data{ui};
    SampleCounts counts;
    std::vector<int> ids;   // the DVDs selected, spread over the whole table
    std::vector<Expected> expected;
    int rowsRead = 0;       // by one run of the reference
    std::size_t markupChars = 0;
};

Sample* g_sample = nullptr;

void fillExpected();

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
    fillExpected();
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

// What each selected DVD's page must show, read plainly (no filters) off the clock.
void fillExpected()
{
    Sample& s = *g_sample;
    CollectionData& d = s.data;
    std::map<int, Expected> byId;
    for (int id : s.ids)
        byId[id].id = id;
    std::map<std::int64_t, Expected*> firstDisc;
    for (d.ttDVD.first(); !d.ttDVD.eof(); d.ttDVD.next()) {
        const auto it = byId.find(static_cast<int>(d.ttDVD.fieldByName(DvdRow::kDvdId).asInt()));
        if (it != byId.end())
            it->second.title = TextCodec::decode(d.ttDVD.fieldByName(DvdRow::kTitle).bytes());
        if (it != byId.end())
            ++it->second.rows;
    }
    for (d.ttDisc.first(); !d.ttDisc.eof(); d.ttDisc.next()) {
        const auto it = byId.find(static_cast<int>(d.ttDisc.fieldByName(DiscRow::kDvdId).asInt()));
        if (it == byId.end())
            continue;
        ++it->second.rows;
        const std::int64_t number = d.ttDisc.fieldByName(DiscRow::kDiscNumber).asInt();
        if (number >= 0 && number < DetailsPage::kDiscButtons)
            ++it->second.discButtons;
        if (number == 0)
            firstDisc[d.ttDisc.fieldByName(DiscRow::kDiscId).asInt()] = &it->second;
    }
    for (d.ttCastCrew.first(); !d.ttCastCrew.eof(); d.ttCastCrew.next()) {
        const auto it = firstDisc.find(d.ttCastCrew.fieldByName(CastCrewRow::kDiscId).asInt());
        if (it == firstDisc.end())
            continue;
        ++it->second->rows;
        if (!(d.ttCastCrew.fieldByName(CastCrewRow::kName).bytes().empty()
              && d.ttCastCrew.fieldByName(CastCrewRow::kRole).bytes().empty()))
            ++it->second->people;
    }
    for (int id : s.ids)
        s.expected.push_back(byId[id]);
}

// The lines of a cast or crew cell ("" when there are none).
int linesIn(const QString& cell)
{
    return cell.isEmpty() ? 0 : static_cast<int>(cell.count(QStringLiteral("<BR>"))) + 1;
}

// Why a DVD's page does not show what its rows hold, or "" when it does.
std::string pageFault(const Expected& e, const std::optional<DetailsPage>& page)
{
    if (!page)
        return "no page";
    if (!page->header.contains(DetailsMarkup::text(e.title)))
        return "the header lacks the title " + e.title.toStdString();
    int buttons = 0;
    for (const DiscButton& b : page->discButtons)
        buttons += b.visible ? 1 : 0;
    if (buttons != e.discButtons)
        return std::to_string(buttons) + " disc buttons for " + std::to_string(e.discButtons) + " discs";
    const int people = linesIn(page->disc.cast.cell(0, 1)) + linesIn(page->disc.cast.cell(0, 3));
    if (people != e.people)
        return std::to_string(people) + " cast and crew lines for " + std::to_string(e.people) + " rows";
    return {};
}

// The reference: the rows the details of a DVD come from, read through the cursors.
void BM_ReadDvdRows(benchmark::State& state)
{
    CollectionData& d = g_sample->data;
    int rows = 0;   // DVD, disc and cast rows read in a run
    for (auto _ : state) {
        rows = 0;
        std::size_t sum = 0;
        for (int id : g_sample->ids) {
            if (!d.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)))
                continue;
            ++rows;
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
                ++rows;
                sum += readAll(d.ttDisc);
                if (d.ttDisc.fieldByName(DiscRow::kDiscNumber).asInt() == 0)
                    firstDisc = d.ttDisc.fieldByName(DiscRow::kDiscId).asInt();
            }
            if (firstDisc != -1) {
                filterOnId(d.ttCastCrew, CastCrewRow::kDiscId, firstDisc);
                for (; !d.ttCastCrew.eof(); d.ttCastCrew.next()) {
                    ++rows;
                    sum += readAll(d.ttCastCrew);
                }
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
    g_sample->rowsRead = rows;
    int expected = 0;
    for (const Expected& e : g_sample->expected)
        expected += e.rows;
    if (rows != expected)
        bench::fail(state, "BM_ReadDvdRows: read " + std::to_string(rows) + " DVD, disc and cast rows of "
                               + std::to_string(expected));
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
    // Off the clock: every page against its rows.
    for (const Expected& e : g_sample->expected) {
        const std::string fault = pageFault(e, builder.page(QStringLiteral("DVD"), e.id));
        if (!fault.empty()) {
            bench::fail(state, "BM_SelectDvds: DVD " + std::to_string(e.id) + ": " + fault);
            return;
        }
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
    if (o != reporter.medians.end() && r != reporter.medians.end() && !g_sample->ids.empty())
        std::printf("per DVD: %.3f ms selected, %.3f ms read (goal: under 10 ms)\n",
                    o->second / double(g_sample->ids.size()), r->second / double(g_sample->ids.size()));
    reporter.ratio("details_select", "BM_SelectDvds", "BM_ReadDvdRows", "2");
    delete g_sample;
    return reporter.finish();
}
