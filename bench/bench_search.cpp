// The search against SQLite answering the same questions over the same rows.
//
// One 20,000-DVD sample collection (CollectionSampleGenerator: about 40,000 discs and 600,000 cast
// and crew rows) is written once in a scratch folder, saved and opened again as a user's collection
// is searched; the texts the searches read are copied into an SQLite database next to it in the same
// run.
//
//   Basic search   BasicSearch::run over the titles, and over the descriptions: every DVD row walked,
//                  its mark written when it changes, the matching DVD_IDs collected. The reference is
//                  "SELECT id FROM dvd WHERE title LIKE '%text%'" (and the same for the description)
//                  stepping through and collecting the ids. LIKE folds ASCII letters only, as the
//                  search's keys do.
//   Advanced       AdvancedSearch::run, rule Including, with entries ticked in every disc section and
//                  both purchase sections. The reference is one query with an EXISTS per disc section
//                  over indexed DISC.dvd_id, and the DVD's first purchase row (lowest rowid, the
//                  purchase cursor's order) from indexed PURCHASE.dvd_id, each section's entries as
//                  LIKE '%entry%' joined by OR.
//
// Both sides must select the same DVDs: the program prints the difference and exits non-zero when
// they do not. Ends with
//   ratio search_basic_title: VALUE (goal ≤ 1)
//   ratio search_basic_description: VALUE (goal ≤ 1)
//   ratio search_advanced: VALUE (goal ≤ 1.5)
// VALUE = our median / SQLite's median (wall-clock). Repetitions of all sides interleave, so a busy
// machine weighs on them alike.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/TextCodec.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"
#include "search/AdvancedSearch.h"
#include "search/BasicSearch.h"
#include "search/SearchSections.h"
#include "storage/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SqliteCalls.h"
#include "Interleaved.h"
#include "MedianReporter.h"
#include "ScratchFolder.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

using bench::exec;
using bench::prepare;

constexpr int kDvds = 20'000;

// The texts looked for: lower case against stored capitals, and the other way round.
const char* const kTitleText = "river";
const char* const kDescriptionText = "ORCHESTRAL";

// The advanced search's ticks: every disc section and both purchase sections.
const std::vector<std::pair<const char*, QStringList>>& advancedTicks()
{
    static const std::vector<std::pair<const char*, QStringList>> ticks = {
        {"Aspect Ratio", {QStringLiteral("2.35:1"), QStringLiteral("1.85:1")}},
        {"Audio", {QStringLiteral("English DTS 5.1"), QStringLiteral("french dolby digital 5.1")}},
        {"Subtitles", {QStringLiteral("English")}},
        {"Standard Features", {QStringLiteral("Audio Commentary"), QStringLiteral("Deleted Scenes")}},
        {"Layers", {QStringLiteral("DVD-9 (SS/DL)"), QStringLiteral("DVD-18 (DS/DL)")}},
        {"Format", {QStringLiteral("PAL")}},
        {"Store", {QStringLiteral("Online Shop"), QStringLiteral("High Street Video"), QStringLiteral("Import Specialist")}},
        {"Purchase Type", {QStringLiteral("Retail"), QStringLiteral("Gift")}},
    };
    return ticks;
}

// The SQLite column each section's field is copied to.
const char* sqlColumn(const char* field)
{
    static const std::map<std::string, const char*> columns = {
        {DiscRow::kAspectRatio, "aspect_ratio"},      {DiscRow::kAudioTracks, "audio_tracks"},
        {DiscRow::kSubtitles, "subtitles"},           {DiscRow::kStandardFeatures, "standard_features"},
        {DiscRow::kDiscLayers, "disc_layers"},        {DiscRow::kFormat, "format"},
        {PurchaseRow::kStorePurchased, "store"},      {PurchaseRow::kPurchaseType, "purchase_type"},
    };
    const auto it = columns.find(field);
    if (it == columns.end())
        std::abort();
    return it->second;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_search: %s\n", what);
    std::exit(1);
}



void bindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    if (sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        std::abort();
}

// LIKE's pattern for "occurs anywhere".
std::string anywhere(const std::string& text)
{
    std::string pattern;
    pattern.reserve(text.size() + 2);
    pattern.push_back('%');
    pattern.append(text);
    pattern.push_back('%');
    return pattern;
}

std::string utf8(std::string_view stored)
{
    return TextCodec::decode(stored).toStdString();
}

struct Sample {
    bench::ScratchFolder folder{"bench-search"};
    bench::SilentUi ui;
    CollectionData data{ui};
    sqlite3* sql = nullptr;
    sqlite3_stmt* titleQuery = nullptr;
    sqlite3_stmt* descriptionQuery = nullptr;
    sqlite3_stmt* advancedQuery = nullptr;
    AdvancedSearch advanced{MatchRule::Including};

    ~Sample()
    {
        sqlite3_finalize(titleQuery);
        sqlite3_finalize(descriptionQuery);
        sqlite3_finalize(advancedQuery);
        sqlite3_close(sql);
    }
};

Sample* g_sample = nullptr;

// Copies the rows the searches read into SQLite, every text decoded as the search decodes it.
void copyToSqlite(Sample& s)
{
    CollectionData& d = s.data;
    exec(s.sql, "PRAGMA synchronous=OFF");
    exec(s.sql, "PRAGMA journal_mode=MEMORY");
    exec(s.sql, "CREATE TABLE dvd(id INTEGER PRIMARY KEY, title TEXT, description TEXT)");
    exec(s.sql, "CREATE TABLE disc(id INTEGER PRIMARY KEY, dvd_id INTEGER, aspect_ratio TEXT, audio_tracks TEXT, "
                "subtitles TEXT, standard_features TEXT, disc_layers TEXT, format TEXT)");
    exec(s.sql, "CREATE TABLE purchase(id INTEGER PRIMARY KEY, dvd_id INTEGER, store TEXT, purchase_type TEXT)");
    exec(s.sql, "BEGIN");
    {
        tome::Table& t = d.ttDVD;
        sqlite3_stmt* insert = prepare(s.sql, "INSERT INTO dvd VALUES(?, ?, ?)");
        const int id = t.fieldIndex(DvdRow::kDvdId), title = t.fieldIndex(DvdRow::kTitle),
                  notes = t.fieldIndex(DvdRow::kGeneralNotes);
        for (t.first(); !t.eof(); t.next()) {
            sqlite3_bind_int64(insert, 1, t.field(id).asInt());
            bindText(insert, 2, utf8(t.field(title).bytes()));
            bindText(insert, 3, utf8(t.field(notes).bytes()));
            if (sqlite3_step(insert) != SQLITE_DONE)
                fail("could not copy a DVD row");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    {
        tome::Table& t = d.ttDisc;
        sqlite3_stmt* insert = prepare(s.sql, "INSERT INTO disc VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
        const int id = t.fieldIndex(DiscRow::kDiscId), dvd = t.fieldIndex(DiscRow::kDvdId);
        const int texts[] = {t.fieldIndex(DiscRow::kAspectRatio),      t.fieldIndex(DiscRow::kAudioTracks),
                             t.fieldIndex(DiscRow::kSubtitles),        t.fieldIndex(DiscRow::kStandardFeatures),
                             t.fieldIndex(DiscRow::kDiscLayers),       t.fieldIndex(DiscRow::kFormat)};
        for (t.first(); !t.eof(); t.next()) {
            sqlite3_bind_int64(insert, 1, t.field(id).asInt());
            sqlite3_bind_int64(insert, 2, t.field(dvd).asInt());
            int column = 3;
            for (int f : texts)
                bindText(insert, column++, utf8(t.field(f).bytes()));
            if (sqlite3_step(insert) != SQLITE_DONE)
                fail("could not copy a disc row");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    {
        // Physical order, as the purchase cursor (no index) reads them: rowid order is that order.
        tome::Table& t = d.ttPurchase;
        sqlite3_stmt* insert = prepare(s.sql, "INSERT INTO purchase(dvd_id, store, purchase_type) VALUES(?, ?, ?)");
        const int dvd = t.fieldIndex(PurchaseRow::kDvdId), store = t.fieldIndex(PurchaseRow::kStorePurchased),
                  type = t.fieldIndex(PurchaseRow::kPurchaseType);
        for (t.first(); !t.eof(); t.next()) {
            sqlite3_bind_int64(insert, 1, t.field(dvd).asInt());
            bindText(insert, 2, utf8(t.field(store).bytes()));
            bindText(insert, 3, utf8(t.field(type).bytes()));
            if (sqlite3_step(insert) != SQLITE_DONE)
                fail("could not copy a purchase row");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    exec(s.sql, "COMMIT");
    exec(s.sql, "CREATE INDEX disc_dvd ON disc(dvd_id)");
    exec(s.sql, "CREATE INDEX purchase_dvd ON purchase(dvd_id)");
    exec(s.sql, "ANALYZE");
}

// The advanced search's question in SQL: per disc section an EXISTS over the DVD's discs, per
// purchase section a test of the DVD's first purchase row; a section's entries joined by OR.
void prepareAdvanced(Sample& s)
{
    std::string sql = "SELECT d.id FROM dvd d WHERE 1";
    std::vector<std::string> patterns;
    for (const auto& [caption, entries] : advancedTicks()) {
        if (!s.advanced.setTicked(QString::fromLatin1(caption), entries))
            fail("a ticked section does not exist");
        const SearchSection* section = SearchSections::find(QString::fromLatin1(caption));
        const std::string column = sqlColumn(section->field);
        std::string any;
        for (const QString& entry : entries) {
            any += any.empty() ? "" : " OR ";
            any += "x." + column + " LIKE ?";
            patterns.push_back(anywhere(entry.toStdString()));
        }
        if (section->source == SearchSection::Source::Disc) {
            sql += " AND EXISTS (SELECT 1 FROM disc x WHERE x.dvd_id = d.id AND (" + any + "))";
        } else if (section->source == SearchSection::Source::Purchase) {
            sql += " AND EXISTS (SELECT 1 FROM purchase x WHERE x.rowid = (SELECT min(rowid) FROM purchase "
                   "WHERE dvd_id = d.id) AND (" + any + "))";
        } else {
            fail("a DVD section is ticked");
        }
    }
    s.advancedQuery = prepare(s.sql, sql);
    for (std::size_t i = 0; i < patterns.size(); ++i)
        bindText(s.advancedQuery, static_cast<int>(i) + 1, patterns[i]);
}

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    const QString path = QString::fromStdString((s.folder.path / "bench.$sw").string());
    if (!s.data.createCollectionDatabase(path))
        fail("could not create the collection");
    const SampleCounts counts = CollectionSampleGenerator(kDvds, 7).fill(s.data);
    const QString file = QString::fromStdString((s.folder.path / "bench.swl").string());
    // Searched as a user's collection is: saved (compacted) and opened again.
    if (!s.data.saveCollectionFile(file) || !s.data.closeCollectionFile() || !s.data.openCollectionFile(file))
        fail("could not save and open the collection again");
    std::printf("sample: %d DVDs, %d discs, %d cast and crew rows, %d purchases\n", counts.dvds, counts.discs,
                counts.castCrew, counts.purchases);

    if (sqlite3_open((s.folder.path / "reference.sqlite").c_str(), &s.sql) != SQLITE_OK)
        fail("could not open the SQLite database");
    copyToSqlite(s);
    s.titleQuery = prepare(s.sql, "SELECT id FROM dvd WHERE title LIKE ?");
    bindText(s.titleQuery, 1, anywhere(kTitleText));
    s.descriptionQuery = prepare(s.sql, "SELECT id FROM dvd WHERE description LIKE ?");
    bindText(s.descriptionQuery, 1, anywhere(kDescriptionText));
    prepareAdvanced(s);
}

std::vector<int> sqliteIds(sqlite3_stmt* query)
{
    std::vector<int> ids;
    while (sqlite3_step(query) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int(query, 0));
    sqlite3_reset(query);
    return ids;
}

SearchOutcome ours(int which)
{
    switch (which) {
    case 0: return BasicSearch(QString::fromLatin1(kTitleText), BasicSearch::Field::Title).run(g_sample->data);
    case 1: return BasicSearch(QString::fromLatin1(kDescriptionText), BasicSearch::Field::Description).run(g_sample->data);
    default: return g_sample->advanced.run(g_sample->data);
    }
}

sqlite3_stmt* reference(int which)
{
    return which == 0 ? g_sample->titleQuery : which == 1 ? g_sample->descriptionQuery : g_sample->advancedQuery;
}

const char* const kNames[] = {"search_basic_title", "search_basic_description", "search_advanced"};

// Both sides must select the same DVDs; run before any timing.
void checkSameAnswers()
{
    for (int which = 0; which < 3; ++which) {
        std::vector<int> a = ours(which).matches, b = sqliteIds(reference(which));
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::printf("%s: %zu matches (SQLite %zu)\n", kNames[which], a.size(), b.size());
        if (a != b) {
            std::vector<int> onlyOurs, onlySql;
            std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyOurs));
            std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlySql));
            std::fprintf(stderr, "bench_search: %s: the search found %zu DVDs, SQLite %zu; %zu only ours (first %d), "
                                 "%zu only SQLite's (first %d)\n",
                         kNames[which], a.size(), b.size(), onlyOurs.size(), onlyOurs.empty() ? 0 : onlyOurs.front(),
                         onlySql.size(), onlySql.empty() ? 0 : onlySql.front());
            std::exit(1);
        }
        if (a.empty())
            fail("a search matches nothing; choose other texts");
    }
}

void BM_Ours(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        const SearchOutcome outcome = ours(which);
        found = outcome.matches.size();
        benchmark::DoNotOptimize(outcome.matches.data());
    }
    state.counters["matches"] = static_cast<double>(found);
}

void BM_Sqlite(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<int> ids = sqliteIds(reference(which));
        found = ids.size();
        benchmark::DoNotOptimize(ids.data());
    }
    state.counters["matches"] = static_cast<double>(found);
}

// One benchmark per side and question, named so that the medians are told apart.
void registerBenchmarks()
{
    for (int which = 0; which < 3; ++which) {
        using Function = void (*)(benchmark::State&);
        for (const auto& [side, function] : {std::pair<const char*, Function>{"ours", BM_Ours},
                                              std::pair<const char*, Function>{"sqlite", BM_Sqlite}}) {
            const std::string name = std::string(kNames[which]) + "_" + side;
            benchmark::RegisterBenchmark(name.c_str(), function)
                ->Arg(which)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
        }
    }
}

} // namespace
} // namespace shelfwise

using bench::MedianReporter;

int main(int argc, char** argv)
{
    using namespace shelfwise;
    bench::initializeInterleaved(argc, argv);
    makeSample();
    checkSameAnswers();
    registerBenchmarks();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double goals[] = {1.0, 1.0, 1.5};
    for (int which = 0; which < 3; ++which) {
        const auto o = reporter.medians.find(std::string(kNames[which]) + "_ours");
        const auto r = reporter.medians.find(std::string(kNames[which]) + "_sqlite");
        if (o != reporter.medians.end() && r != reporter.medians.end() && r->second > 0)
            std::printf("ratio %s: %.2f (goal ≤ %g)\n", kNames[which], o->second / r->second, goals[which]);
    }
    delete g_sample;
    return 0;
}
