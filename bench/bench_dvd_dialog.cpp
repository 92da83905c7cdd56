// The DVD dialog's model (DvdBuffer, no widgets) on a big DVD of a 20,000-DVD sample collection
// (CollectionSampleGenerator, saved and opened again): one DVD made to hold 6 discs with 200 cast
// rows between them, a disc custom row each, a purchase row and a DVD custom row.
//
//  - dvd_dialog_open: the buffer built and loaded for editing (pick lists filled from no store, so
//    every stored pick-list value is asked about and taken into its list), against reading the same
//    rows directly through the cursors: the DVD row, its discs, their cast rows and custom rows, its
//    purchase and custom rows (same locates and id filters, every field read, images aside).
//  - dvd_dialog_ok: OK with a changed title (DvdBuffer::write), against writing the same rows
//    directly: the old disc, cast and custom rows found by id filters, each disc written again as a
//    new row with its custom row moved over and its cast rows written again, the DVD, purchase and
//    DVD custom rows edited, the old cast and disc rows deleted. The buffer is loaded off the clock.
//
// Both sides' outputs are checked before the ratios: the rows read or written, and after each write
// that the DVD still has its 6 discs and 200 cast rows under new disc ids and the new title.
//
// Ends with `ratio dvd_dialog_open: VALUE (goal ≤ 2)` and `ratio dvd_dialog_ok: VALUE (goal ≤ 2)`,
// or with the failed check and exit code 1.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"
#include "editing/dvd/DvdBuffer.h"
#include "storage/FilterBuilder.h"
#include "storage/Table.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

constexpr int kDvds = 20'000;
constexpr int kDiscs = 6;
constexpr int kCast = 200;
// Rows of one OK: each disc inserted and its custom row moved, the cast rows inserted, the DVD,
// purchase and DVD custom rows edited, the old cast and disc rows deleted.
constexpr int kRowsWritten = kDiscs + kDiscs + kCast + 3 + kCast + kDiscs;
// Rows of one open: the DVD, its discs, their cast and custom rows, the purchase and DVD custom rows.
constexpr int kRowsRead = 1 + kDiscs + kCast + kDiscs + 1 + 1;

using bench::SilentUi;

struct Sample {
    QTemporaryDir dir;
    SilentUi ui;
    CollectionData data{ui};
    int dvdId = -1;
    int prompts = 0;   // pick-list values asked about by one load
    int writes = 0;    // titles written so far (the next title is new)
};

Sample* g_sample = nullptr;

[[noreturn]] void abortWith(const char* message)
{
    std::fprintf(stderr, "setting up: %s\n", message);
    std::exit(1);
}

void filterOn(tome::Table& t, const char* field, std::int64_t id)
{
    t.setFilter(tome::FilterBuilder().intEquals(field, id).text());
    t.setFiltered(true);
    t.first();
}

void unfilter(tome::Table& t)
{
    t.setFiltered(false);
    t.setFilter(std::string());
}

std::vector<int> idsWhere(tome::Table& t, const char* field, std::int64_t value, const char* key)
{
    std::vector<int> out;
    filterOn(t, field, value);
    for (; !t.eof(); t.next())
        out.push_back(static_cast<int>(t.fieldByName(key).asInt()));
    unfilter(t);
    return out;
}

void removeById(tome::Table& t, const char* key, int id)
{
    if (!t.locate(key, tome::Value::integer(id)))
        abortWith("a row to delete is missing");
    t.deleteRecord();
}

std::vector<tome::Value> snapshot(tome::Table& t)
{
    std::vector<tome::Value> values;
    values.reserve(static_cast<std::size_t>(t.fieldCount()));
    for (int i = 0; i < t.fieldCount(); ++i)
        values.push_back(t.field(i).value());
    return values;
}

// Sets every field but the key (and images) from `values`.
void put(tome::Table& t, const std::vector<tome::Value>& values, int key)
{
    for (int i = 0; i < t.fieldCount(); ++i) {
        const tome::FieldType type = t.field(i).type();
        if (i == key || type == tome::FieldType::Blob || type == tome::FieldType::Graphic)
            continue;
        t.field(i).setValue(values[static_cast<std::size_t>(i)]);
    }
}

// Gives the DVD `id` exactly kDiscs discs with kCast cast rows between them and a custom row each.
void makeBigDvd(CollectionData& d, int id)
{
    tome::Table& discs = d.ttDisc;
    const std::vector<int> oldDiscs = idsWhere(discs, DiscRow::kDvdId, id, DiscRow::kDiscId);
    if (oldDiscs.empty())
        abortWith("the chosen DVD has no disc");
    if (!discs.locate(DiscRow::kDiscId, tome::Value::integer(oldDiscs.front())))
        abortWith("a disc is missing");
    const std::vector<tome::Value> model = snapshot(discs);
    for (int discId : oldDiscs) {
        for (int c : idsWhere(d.ttCastCrew, CastCrewRow::kDiscId, discId, CastCrewRow::kCastCrewId))
            removeById(d.ttCastCrew, CastCrewRow::kCastCrewId, c);
        for (int c : idsWhere(d.ttCustom, CustomRow::kDiscId, discId, CustomRow::kCustomId))
            removeById(d.ttCustom, CustomRow::kCustomId, c);
        removeById(discs, DiscRow::kDiscId, discId);
    }
    const int key = discs.fieldIndex(DiscRow::kDiscId);
    int person = 0;
    for (int n = 0; n < kDiscs; ++n) {
        discs.append();
        put(discs, model, key);
        discs.fieldByName(DiscRow::kDvdId).setValue(tome::Value::integer(id));
        discs.fieldByName(DiscRow::kDiscNumber).setValue(tome::Value::integer(n));
        discs.post();
        const int discId = static_cast<int>(discs.fieldByName(DiscRow::kDiscId).asInt());
        const int people = kCast / kDiscs + (n < kCast % kDiscs ? 1 : 0);
        CastCrewRow p(d.ttCastCrew);
        for (int k = 0; k < people; ++k, ++person) {
            d.ttCastCrew.append();
            p.setDiscId(discId);
            p.setRole(QStringLiteral("Role %1").arg(person));
            p.setName(QStringLiteral("Actor Ünal %1").arg(person));
            p.setCrew(0);
            d.ttCastCrew.post();
        }
        CustomRow c(d.ttCustom);
        d.ttCustom.append();
        c.setDvdId(-1);
        c.setFolderId(-1);
        c.setDiscId(discId);
        for (std::size_t k = 0; k < CustomRow::kData.size(); ++k)
            c.setData(k, QStringLiteral("disc %1 value %2").arg(n).arg(k));
        d.ttCustom.post();
    }
    if (!d.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)))
        abortWith("the chosen DVD is missing");
    d.ttDVD.edit();
    DvdRow(d.ttDVD).setDiscNumber(kDiscs);
    d.ttDVD.post();
}

// What the tables hold for the DVD, read plainly (no filters): discs, their cast and crew rows.
struct Shape {
    std::set<int> discIds;
    int people = 0;
    QString title;
};

Shape shapeOf(CollectionData& d, int id)
{
    Shape s;
    for (d.ttDisc.first(); !d.ttDisc.eof(); d.ttDisc.next()) {
        if (d.ttDisc.fieldByName(DiscRow::kDvdId).asInt() == id)
            s.discIds.insert(static_cast<int>(d.ttDisc.fieldByName(DiscRow::kDiscId).asInt()));
    }
    for (d.ttCastCrew.first(); !d.ttCastCrew.eof(); d.ttCastCrew.next()) {
        if (s.discIds.count(static_cast<int>(d.ttCastCrew.fieldByName(CastCrewRow::kDiscId).asInt())) != 0)
            ++s.people;
    }
    if (d.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)))
        s.title = DvdRow(d.ttDVD).title();
    return s;
}

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    CollectionData& d = s.data;
    if (!d.createCollectionDatabase(QDir(s.dir.path()).filePath(QStringLiteral("bench.$sw"))))
        abortWith("could not create the collection");
    CollectionSampleGenerator(kDvds, 7).fill(d);

    // The first DVD with a purchase row and a custom row of its own.
    std::set<int> purchased, customised;
    for (d.ttPurchase.first(); !d.ttPurchase.eof(); d.ttPurchase.next())
        purchased.insert(static_cast<int>(d.ttPurchase.fieldByName(PurchaseRow::kDvdId).asInt()));
    for (d.ttCustom.first(); !d.ttCustom.eof(); d.ttCustom.next())
        customised.insert(static_cast<int>(d.ttCustom.fieldByName(CustomRow::kDvdId).asInt()));
    for (d.ttDVD.first(); !d.ttDVD.eof() && s.dvdId < 0; d.ttDVD.next()) {
        const int id = static_cast<int>(d.ttDVD.fieldByName(DvdRow::kDvdId).asInt());
        if (id > 0 && purchased.count(id) != 0 && customised.count(id) != 0)
            s.dvdId = id;
    }
    if (s.dvdId < 0)
        abortWith("no DVD with a purchase and a custom row");
    makeBigDvd(d, s.dvdId);

    const QString file = QDir(s.dir.path()).filePath(QStringLiteral("bench.swl"));
    if (!d.saveCollectionFile(file) || !d.closeCollectionFile() || !d.openCollectionFile(file))
        abortWith("could not save and open the collection again");
    d.readCollectionSettings();
    if (!d.settings().customData)
        abortWith("the sample does not use custom data");
    const Shape shape = shapeOf(d, s.dvdId);
    if (static_cast<int>(shape.discIds.size()) != kDiscs || shape.people != kCast)
        abortWith("the big DVD did not come back with its discs and cast");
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

// --- Open -------------------------------------------------------------------------------------------

void BM_ReadDvdRows(benchmark::State& state)
{
    CollectionData& d = g_sample->data;
    const int id = g_sample->dvdId;
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        std::size_t sum = 0;
        if (d.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id))) {
            ++rows;
            sum += readAll(d.ttDVD);
        }
        std::vector<int> discIds;
        filterOn(d.ttDisc, DiscRow::kDvdId, id);
        const int discKey = d.ttDisc.fieldIndex(DiscRow::kDiscId);
        for (; !d.ttDisc.eof(); d.ttDisc.next()) {
            ++rows;
            sum += readAll(d.ttDisc);
            discIds.push_back(static_cast<int>(d.ttDisc.field(discKey).asInt()));
        }
        unfilter(d.ttDisc);
        for (int discId : discIds) {
            filterOn(d.ttCastCrew, CastCrewRow::kDiscId, discId);
            for (; !d.ttCastCrew.eof(); d.ttCastCrew.next()) {
                ++rows;
                sum += readAll(d.ttCastCrew);
            }
            unfilter(d.ttCastCrew);
            if (d.ttCustom.locate(CustomRow::kDiscId, tome::Value::integer(discId))) {
                ++rows;
                sum += readAll(d.ttCustom);
            }
        }
        if (d.ttPurchase.locate(PurchaseRow::kDvdId, tome::Value::integer(id))) {
            ++rows;
            sum += readAll(d.ttPurchase);
        }
        if (d.ttCustom.locate(CustomRow::kDvdId, tome::Value::integer(id))) {
            ++rows;
            sum += readAll(d.ttCustom);
        }
        benchmark::DoNotOptimize(sum);
    }
    if (rows != kRowsRead)
        bench::fail(state, "BM_ReadDvdRows: read " + std::to_string(rows) + " rows of " + std::to_string(kRowsRead));
}

MissingValuePrompt countingPrompt(int& prompts)
{
    return [&prompts](const QString&) {
        ++prompts;
        return MissingValueAnswer::Global;
    };
}

void BM_OpenDvdDialog(benchmark::State& state)
{
    Sample& s = *g_sample;
    int discs = 0, people = 0, prompts = 0;
    bool loaded = false, purchase = false;
    for (auto _ : state) {
        prompts = 0;
        DvdBuffer buffer(s.data, s.ui, nullptr);
        loaded = buffer.load(s.dvdId, DvdEditMode::Edit, countingPrompt(prompts));
        discs = buffer.discCount();
        people = 0;
        for (int i = 0; i < discs; ++i)
            people += buffer.disc(i).cast.size() + buffer.disc(i).crew.size();
        purchase = buffer.purchase.save;
        benchmark::DoNotOptimize(buffer.title);
    }
    s.prompts = prompts;
    state.counters["prompts"] = prompts;
    if (!loaded || discs != kDiscs || people != kCast || !purchase)
        bench::fail(state, "BM_OpenDvdDialog: loaded " + std::to_string(discs) + " discs with " + std::to_string(people)
                               + " cast rows" + (purchase ? "" : ", no purchase") + "; expected "
                               + std::to_string(kDiscs) + " and " + std::to_string(kCast));
}

// --- OK ---------------------------------------------------------------------------------------------

QString nextTitle()
{
    return QStringLiteral("Dialog benchmark title %1").arg(++g_sample->writes);
}

// After a write: the DVD has its discs and cast under new disc ids, and the title.
void checkWritten(benchmark::State& state, const char* name, const Shape& before, const QString& title)
{
    const Shape after = shapeOf(g_sample->data, g_sample->dvdId);
    bool fresh = true;
    for (int discId : after.discIds)
        fresh = fresh && before.discIds.count(discId) == 0;
    if (static_cast<int>(after.discIds.size()) != kDiscs || after.people != kCast || !fresh || after.title != title)
        bench::fail(state, std::string(name) + ": after the write the DVD has " + std::to_string(after.discIds.size())
                               + " discs, " + std::to_string(after.people) + " cast rows"
                               + (fresh ? "" : ", an old disc id") + (after.title == title ? "" : ", the old title"));
}

// Writes the DVD's rows again directly, as OK does; returns the rows written.
int writeDirectly(CollectionData& d, int id, const QString& title)
{
    struct Old {
        int id;
        std::vector<tome::Value> values;
        std::vector<std::pair<int, std::vector<tome::Value>>> people;
        int customId = -1;
    };
    int written = 0;
    tome::Table& discs = d.ttDisc;
    tome::Table& people = d.ttCastCrew;
    tome::Table& customs = d.ttCustom;
    const int discKey = discs.fieldIndex(DiscRow::kDiscId);
    const int personKey = people.fieldIndex(CastCrewRow::kCastCrewId);

    std::vector<Old> old;
    filterOn(discs, DiscRow::kDvdId, id);
    for (; !discs.eof(); discs.next())
        old.push_back({static_cast<int>(discs.field(discKey).asInt()), snapshot(discs), {}, -1});
    unfilter(discs);
    for (Old& o : old) {
        filterOn(people, CastCrewRow::kDiscId, o.id);
        for (; !people.eof(); people.next())
            o.people.emplace_back(static_cast<int>(people.field(personKey).asInt()), snapshot(people));
        unfilter(people);
        if (customs.locate(CustomRow::kDiscId, tome::Value::integer(o.id)))
            o.customId = static_cast<int>(customs.fieldByName(CustomRow::kCustomId).asInt());
    }

    for (const Old& o : old) {
        discs.append();
        put(discs, o.values, discKey);
        discs.post();
        ++written;
        const std::int64_t discId = discs.field(discKey).asInt();
        if (o.customId >= 0 && customs.locate(CustomRow::kCustomId, tome::Value::integer(o.customId))) {
            customs.edit();
            customs.fieldByName(CustomRow::kDiscId).setValue(tome::Value::integer(discId));
            customs.post();
            ++written;
        }
        const int personDisc = people.fieldIndex(CastCrewRow::kDiscId);
        for (const auto& p : o.people) {
            people.append();
            put(people, p.second, personKey);
            people.field(personDisc).setValue(tome::Value::integer(discId));
            people.post();
            ++written;
        }
    }
    const auto editRow = [&](tome::Table& t, const char* field, const char* key, auto&& change) {
        if (!t.locate(field, tome::Value::integer(id)))
            return;
        const std::vector<tome::Value> values = snapshot(t);
        t.edit();
        put(t, values, t.fieldIndex(key));
        change();
        t.post();
        ++written;
    };
    editRow(d.ttDVD, DvdRow::kDvdId, DvdRow::kDvdId, [&] { DvdRow(d.ttDVD).setTitle(title); });
    editRow(d.ttPurchase, PurchaseRow::kDvdId, PurchaseRow::kPurchaseId, [] {});
    editRow(customs, CustomRow::kDvdId, CustomRow::kCustomId, [] {});
    for (const Old& o : old) {
        for (const auto& p : o.people) {
            if (people.locate(CastCrewRow::kCastCrewId, tome::Value::integer(p.first))) {
                people.deleteRecord();
                ++written;
            }
        }
        if (discs.locate(DiscRow::kDiscId, tome::Value::integer(o.id))) {
            discs.deleteRecord();
            ++written;
        }
    }
    return written;
}

void BM_WriteDvdRows(benchmark::State& state)
{
    Sample& s = *g_sample;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Shape before = shapeOf(s.data, s.dvdId);
        const QString title = nextTitle();
        state.ResumeTiming();
        written = writeDirectly(s.data, s.dvdId, title);
        state.PauseTiming();
        checkWritten(state, "BM_WriteDvdRows", before, title);
        state.ResumeTiming();
    }
    if (written != kRowsWritten)
        bench::fail(state, "BM_WriteDvdRows: wrote " + std::to_string(written) + " rows of " + std::to_string(kRowsWritten));
}

void BM_OkDvdDialog(benchmark::State& state)
{
    Sample& s = *g_sample;
    for (auto _ : state) {
        state.PauseTiming();
        const Shape before = shapeOf(s.data, s.dvdId);
        int prompts = 0;
        auto buffer = std::make_unique<DvdBuffer>(s.data, s.ui, nullptr);
        if (!buffer->load(s.dvdId, DvdEditMode::Edit, countingPrompt(prompts)))
            bench::fail(state, "BM_OkDvdDialog: the DVD could not be loaded");
        const QString title = nextTitle();
        buffer->title = title;
        state.ResumeTiming();
        const bool ok = buffer->write(-1);
        state.PauseTiming();
        buffer.reset();
        if (!ok)
            bench::fail(state, "BM_OkDvdDialog: the write failed");
        checkWritten(state, "BM_OkDvdDialog", before, title);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ReadDvdRows)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(20);
BENCHMARK(BM_OpenDvdDialog)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(20);
BENCHMARK(BM_WriteDvdRows)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(5);
BENCHMARK(BM_OkDvdDialog)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(5);

} // namespace
} // namespace shelfwise

using bench::MedianReporter;

int main(int argc, char** argv)
{
    using namespace shelfwise;
    benchmark::Initialize(&argc, argv);
    makeSample();
    std::printf("sample: %d DVDs, %d discs, %d cast and crew rows; DVD %d has %d discs and %d cast rows\n",
                g_sample->data.ttDVD.recordCount(), g_sample->data.ttDisc.recordCount(),
                g_sample->data.ttCastCrew.recordCount(), g_sample->dvdId, kDiscs, kCast);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("pick-list values asked about per open: %d\n", g_sample->prompts);
    reporter.ratio("dvd_dialog_open", "BM_OpenDvdDialog", "BM_ReadDvdRows", "2");
    reporter.ratio("dvd_dialog_ok", "BM_OkDvdDialog", "BM_WriteDvdRows", "2");
    delete g_sample;
    return reporter.finish();
}
