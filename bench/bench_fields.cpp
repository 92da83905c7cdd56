// The field editor's rename against SQLite doing the same rewrite of the same rows.
//
// One 20,000-DVD sample collection (CollectionSampleGenerator) is written once in a scratch folder,
// saved and opened again as a user's collection is; 15,000 of its DVDs are given the genre "Action"
// among their genres (GENRE, a "|"-joined list). The DVD rows' ids and genres are copied into an
// SQLite table next to it in the same run.
//
//   Ours       FieldRewriter renaming the Genre entry "Action" (and back, every other iteration, so
//              each iteration does the same work): every DVD row walked through a cursor of its
//              own, the rows holding the entry rewritten in one batch.
//   Reference  one transaction of
//                UPDATE dvd SET genre = substr(replace('|' || genre || '|', '|Action|', '|New|'), 2,
//                                              length(genre) + length('New') - length('Action'))
//                WHERE '|' || genre || '|' LIKE '%|Action|%'
//              which rewrites the same rows the same way (a whole value replaced, never a part of
//              a longer one).
//
// Both sides must leave the same genres: the program compares them before timing and exits
// non-zero when they differ. Ends with
//   ratio fields_rename_genre: VALUE (goal ≤ 2)
//   ratio fields_rename_genre_cpu: VALUE (goal ≤ 2)
// VALUE = our median / SQLite's median, in wall-clock time and then in CPU time (the goal's measure:
// on a shared machine the wall clock mostly measures the neighbours); the repetitions of both sides
// interleave.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/TextCodec.h"
#include "collection/picklists/MultiValueText.h"
#include "collection/rows/DvdRow.h"
#include "editing/fields/FieldRewriter.h"
#include "storage/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "MedianReporter.h"
#include "ScratchFolder.h"
#include "SilentUi.h"
#include "SqliteCalls.h"

namespace shelfwise {
namespace {

using bench::exec;
using bench::prepare;

constexpr int kDvds = 20'000;
constexpr int kWithEntry = 15'000;
const char* const kEntry = "Action";
const char* const kRenamed = "Heroic Bloodshed";

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_fields: %s\n", what);
    std::exit(1);
}



struct Sample {
    bench::ScratchFolder folder{"bench-fields"};
    bench::SilentUi ui;
    CollectionData data{ui};
    sqlite3* sql = nullptr;
    sqlite3_stmt* forward = nullptr;
    sqlite3_stmt* backward = nullptr;
    bool oursRenamed = false;   // the genre is the renamed text now
    bool sqlRenamed = false;

    ~Sample()
    {
        sqlite3_finalize(forward);
        sqlite3_finalize(backward);
        sqlite3_close(sql);
    }
};

Sample* g_sample = nullptr;

// Gives the first kWithEntry DVDs the entry among their genres (first, middle or last in turn) and
// takes it from the others.
void plantEntry(CollectionData& data)
{
    tome::Table& t = data.ttDVD;
    const int genre = t.fieldIndex(DvdRow::kGenre);
    const QString entry = QString::fromLatin1(kEntry);
    int row = 0;
    t.beginBatch();
    for (t.first(); !t.eof(); t.next(), ++row) {
        QStringList values = MultiValueText::split(TextCodec::decode(t.field(genre).bytes()));
        values.removeAll(entry);
        if (row < kWithEntry)
            values.insert(row % (values.size() + 1), entry);
        t.edit();
        t.field(genre).setString(TextCodec::encode(MultiValueText::join(values)));
        t.post();
    }
    t.endBatch();
}

// The first DVD whose genres differ between the two sides, for the message.
void reportDifference(const std::map<int, std::string>& ours, const std::map<int, std::string>& theirs)
{
    for (const auto& [id, genre] : ours) {
        const auto it = theirs.find(id);
        if (it == theirs.end() || it->second != genre) {
            std::fprintf(stderr, "bench_fields: DVD %d: ours '%s', SQLite '%s'\n", id, genre.c_str(),
                         it == theirs.end() ? "(none)" : it->second.c_str());
            return;
        }
    }
}

std::map<int, std::string> ourGenres(CollectionData& data)
{
    std::map<int, std::string> out;
    tome::Table& t = data.ttDVD;
    const int id = t.fieldIndex(DvdRow::kDvdId), genre = t.fieldIndex(DvdRow::kGenre);
    for (t.first(); !t.eof(); t.next())
        out[static_cast<int>(t.field(id).asInt())] = TextCodec::decode(t.field(genre).bytes()).toStdString();
    return out;
}

std::map<int, std::string> sqlGenres(sqlite3* db)
{
    std::map<int, std::string> out;
    sqlite3_stmt* query = prepare(db, "SELECT id, genre FROM dvd");
    while (sqlite3_step(query) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(query, 1);
        out[sqlite3_column_int(query, 0)] = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(query);
    return out;
}

std::string renameSql(const std::string& from, const std::string& to)
{
    return "UPDATE dvd SET genre = substr(replace('|' || genre || '|', '|" + from + "|', '|" + to + "|'), 2, "
           "length(genre) + " + std::to_string(static_cast<long>(to.size()) - static_cast<long>(from.size()))
           + ") WHERE '|' || genre || '|' LIKE '%|" + from + "|%'";
}

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    const QString path = QString::fromStdString((s.folder.path / "bench.$sw").string());
    if (!s.data.createCollectionDatabase(path))
        fail("could not create the collection");
    CollectionSampleGenerator(kDvds, 7).fill(s.data);
    plantEntry(s.data);
    const QString file = QString::fromStdString((s.folder.path / "bench.swl").string());
    if (!s.data.saveCollectionFile(file) || !s.data.closeCollectionFile() || !s.data.openCollectionFile(file))
        fail("could not save and open the collection again");

    if (sqlite3_open((s.folder.path / "reference.sqlite").c_str(), &s.sql) != SQLITE_OK)
        fail("could not open the SQLite database");
    exec(s.sql, "PRAGMA synchronous=OFF");
    exec(s.sql, "CREATE TABLE dvd(id INTEGER PRIMARY KEY, genre TEXT)");
    exec(s.sql, "BEGIN");
    sqlite3_stmt* insert = prepare(s.sql, "INSERT INTO dvd VALUES(?, ?)");
    for (const auto& [id, genre] : ourGenres(s.data)) {
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_text(insert, 2, genre.c_str(), static_cast<int>(genre.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            fail("could not copy a DVD row");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(s.sql, "COMMIT");
    s.forward = prepare(s.sql, renameSql(kEntry, kRenamed));
    s.backward = prepare(s.sql, renameSql(kRenamed, kEntry));
}

int renameOurs()
{
    Sample& s = *g_sample;
    const QString a = QString::fromLatin1(kEntry), b = QString::fromLatin1(kRenamed);
    const FieldRewrite rewrite{FieldRewriteKind::Rename, QStringLiteral("Genre"), s.oursRenamed ? b : a,
                               s.oursRenamed ? a : b};
    const FieldRewriter::Outcome outcome = FieldRewriter(s.data).run(rewrite);
    if (!outcome.completed)
        fail("the rewrite stopped");
    s.oursRenamed = !s.oursRenamed;
    return outcome.rowsChanged;
}

int renameSqlite()
{
    Sample& s = *g_sample;
    exec(s.sql, "BEGIN");
    sqlite3_stmt* statement = s.sqlRenamed ? s.backward : s.forward;
    if (sqlite3_step(statement) != SQLITE_DONE)
        fail("the UPDATE failed");
    sqlite3_reset(statement);
    const int changed = sqlite3_changes(s.sql);
    exec(s.sql, "COMMIT");
    s.sqlRenamed = !s.sqlRenamed;
    return changed;
}

// Both sides rename once and must hold the same genres; then they rename back.
void checkSameAnswers()
{
    const int ours = renameOurs();
    const int theirs = renameSqlite();
    std::printf("rename: %d rows (SQLite %d)\n", ours, theirs);
    const auto a = ourGenres(g_sample->data), b = sqlGenres(g_sample->sql);
    if (ours != kWithEntry || theirs != kWithEntry || a != b) {
        reportDifference(a, b);
        fail("the two sides do not leave the same genres");
    }
    renameOurs();
    renameSqlite();
    if (ourGenres(g_sample->data) != sqlGenres(g_sample->sql))
        fail("the two sides do not rename back to the same genres");
}

void BM_Ours(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(renameOurs());
}

void BM_Sqlite(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(renameSqlite());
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
    for (const auto& [name, function] : {std::pair<const char*, void (*)(benchmark::State&)>{"fields_rename_genre_ours", BM_Ours},
                                          std::pair<const char*, void (*)(benchmark::State&)>{"fields_rename_genre_sqlite", BM_Sqlite}})
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("fields_rename_genre", "fields_rename_genre_ours", "fields_rename_genre_sqlite", "2");
    reporter.ratio("fields_rename_genre_cpu", "fields_rename_genre_ours/cpu", "fields_rename_genre_sqlite/cpu", "2");
    const int status = reporter.finish();
    delete g_sample;
    return status;
}
