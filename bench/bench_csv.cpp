// The CSV export and import against SQLite's command-line shell doing the like work on the same data.
//
// One 20,000-DVD sample collection (CollectionSampleGenerator: about 40,000 discs, 600,000 cast and
// crew rows, purchases) is written once in a scratch folder, saved and opened again; its DVDs, discs,
// cast and crew, purchases and loans are copied into an SQLite database beside it in the same run.
//
//   Export   CsvExporter::write with every field: every table walked, the disc blocks aligned, the
//            lines sorted, the file written through a temporary file. The reference is
//            `sqlite3 -csv` writing the equivalent joined query (each DVD with its discs' fields and
//            cast and crew lists, its first purchase and its loan, ordered by title) to a file.
//   Import   CsvImporter::run over a 20,000-row file of 30 columns into a new, empty collection:
//            DVDs, discs, cast and crew, purchases and folders are made. The reference is the shell's
//            `.import --csv` of the same file into one table of a new database.
//
// Both sides must agree: the export writes one line per DVD plus the header on both sides, the
// import makes one DVD per row. Ends with
//   ratio csv_export: VALUE (goal ≤ 1.5)
//   ratio csv_import: VALUE (goal ≤ 3)
// VALUE = our median / SQLite's median, both in CPU time (user + system): ours is this process's,
// SQLite's that of the shell it starts. The machine is shared, so wall-clock time mostly measures the
// neighbours; CPU time measures the work.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/TextCodec.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "exchange/CsvExporter.h"
#include "exchange/CsvImporter.h"
#include "storage/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QString>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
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
constexpr int kImportRows = 20'000;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_csv: %s\n", what);
    std::exit(1);
}



std::string utf8(std::string_view stored) { return TextCodec::decode(stored).toStdString(); }

struct Sample {
    bench::ScratchFolder folder{"bench-csv"};
    bench::SilentUi ui;
    CollectionData data{ui};
    std::string sqlitePath;
    std::string exportQuery;
    std::string importFile;
};

Sample* g_sample = nullptr;

std::string path(const char* name) { return (g_sample->folder.path / name).string(); }

// Copies the columns the export reads, table by table, through one prepared insert each.
void copyTable(sqlite3* db, tome::Table& t, const std::string& table, const std::vector<const char*>& fields)
{
    std::string columns, marks;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            columns.append(", ");
            marks.append(", ");
        }
        columns.append("c").append(std::to_string(i));
        marks.append("?");
    }
    exec(db, "CREATE TABLE " + table + "(" + columns + ")");
    sqlite3_stmt* insert = prepare(db, "INSERT INTO " + table + " VALUES(" + marks + ")");
    std::vector<int> index;
    for (const char* f : fields)
        index.push_back(t.fieldIndex(f));
    for (t.first(); !t.eof(); t.next()) {
        for (std::size_t i = 0; i < index.size(); ++i) {
            const tome::Value v = t.field(index[i]).value();
            const int column = static_cast<int>(i) + 1;
            switch (v.type()) {
            case tome::FieldType::Float:
            case tome::FieldType::Currency: sqlite3_bind_double(insert, column, v.asReal()); break;
            case tome::FieldType::String:
            case tome::FieldType::Memo: {
                const std::string text = utf8(v.bytes());
                sqlite3_bind_text(insert, column, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default: sqlite3_bind_int64(insert, column, v.asInteger());
            }
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            fail("could not copy a row");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

void copyToSqlite(Sample& s)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(s.sqlitePath.c_str(), &db) != SQLITE_OK)
        fail("could not open the SQLite database");
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "BEGIN");
    CollectionData& d = s.data;
    copyTable(db, d.ttDVD, "dvd",
              {DvdRow::kDvdId, DvdRow::kTitle, DvdRow::kEdition, DvdRow::kReleaseDate, DvdRow::kDiscNumber,
               DvdRow::kGenre, DvdRow::kBarcode, DvdRow::kRating, DvdRow::kCase, DvdRow::kGeneralNotes,
               DvdRow::kStudio, DvdRow::kDistributor, DvdRow::kUrl, DvdRow::kAwards, DvdRow::kEasterEggs,
               DvdRow::kReview, DvdRow::kAdditionalNotes, DvdRow::kRrpPrice, DvdRow::kRrpRate});
    copyTable(db, d.ttDisc, "disc",
              {DiscRow::kDiscId, DiscRow::kDvdId, DiscRow::kName, DiscRow::kDiscLayers, DiscRow::kFlipper,
               DiscRow::kFormat, DiscRow::kRuntime, DiscRow::kYear, DiscRow::kAudioTracks, DiscRow::kSubtitles,
               DiscRow::kAspectRatio, DiscRow::kStandardFeatures, DiscRow::kFeatureNotes});
    copyTable(db, d.ttCastCrew, "people", {CastCrewRow::kDiscId, CastCrewRow::kName, CastCrewRow::kRole, CastCrewRow::kCrew});
    copyTable(db, d.ttPurchase, "purchase",
              {PurchaseRow::kDvdId, PurchaseRow::kStorePurchased, PurchaseRow::kPurchasePrice,
               PurchaseRow::kPurchaseRate, PurchaseRow::kPurchaseType, PurchaseRow::kPurchaseNotes});
    copyTable(db, d.ttLoan, "loan", {LoanRow::kDvdId, LoanRow::kLoanName, LoanRow::kLoanDate, LoanRow::kLoanNotes});
    exec(db, "COMMIT");
    exec(db, "CREATE INDEX disc_dvd ON disc(c1)");
    exec(db, "CREATE INDEX people_disc ON people(c0)");
    exec(db, "CREATE INDEX purchase_dvd ON purchase(c0)");
    exec(db, "CREATE INDEX loan_dvd ON loan(c0)");
    sqlite3_close(db);
    // Each DVD with its discs' fields and their cast and crew lists, its first purchase and its loan.
    s.exportQuery =
        "SELECT d.*, (SELECT count(*) FROM disc x WHERE x.c1 = d.c0), "
        "(SELECT group_concat(x.c2 || ',' || x.c3 || ',' || x.c4 || ',' || x.c5 || ',' || x.c6 || ',' || x.c7 || ',' "
        "|| x.c8 || ',' || x.c9 || ',' || x.c10 || ',' || x.c11 || ',' || x.c12 || ',' || "
        "(SELECT group_concat(p.c1 || ' - ' || p.c2, ', ') FROM people p WHERE p.c0 = x.c0), ',') "
        "FROM disc x WHERE x.c1 = d.c0), "
        "u.c1, u.c2, u.c3, u.c4, u.c5, l.c1, l.c2, l.c3 FROM dvd d "
        "LEFT JOIN purchase u ON u.rowid = (SELECT min(rowid) FROM purchase WHERE c0 = d.c0) "
        "LEFT JOIN loan l ON l.rowid = (SELECT min(rowid) FROM loan WHERE c0 = d.c0) ORDER BY d.c1;";
}

// A 30-column file: the columns and their targets.
const std::vector<std::pair<const char*, const char*>>& importColumns()
{
    static const std::vector<std::pair<const char*, const char*>> columns = {
        {"Title", "Title"}, {"Sort", "Sort Name"}, {"Edition", "Edition"}, {"Released", "DVD/Box Release Date"},
        {"Genre", "Genre"}, {"Barcode", "Barcode"}, {"Rating", "Rating"}, {"Case", "Case"},
        {"Description", "Description"}, {"Studio", "Studio"}, {"Distributor", "Distributor"},
        {"Country", "Region Country"}, {"Eggs", "Easter Eggs"}, {"Review", "Review (x/10)"},
        {"Notes", "Additional Notes"}, {"Layers", "Layers"}, {"Format", "Format - PAL/NTSC/CD Audio/DVD Audio"},
        {"Runtime", "Running Time"}, {"Year", "Movie Release Year"}, {"Audio", "Audio Tracks"},
        {"Subtitles", "Subtitles"}, {"Aspect", "Aspect Ratio"}, {"Anamorphic", "Video - Anamorphic?"},
        {"Features", "Special Features"}, {"Cast", "Cast"}, {"Crew", "Crew"}, {"Store", "Purchase Store"},
        {"Price", "Purchase Price"}, {"Bought", "Purchase Date"}, {"Custom", "General - Custom 1"}};
    return columns;
}

void writeImportFile(Sample& s)
{
    std::ofstream out(s.importFile, std::ios::binary);
    std::string header;
    for (const auto& [name, target] : importColumns()) {
        if (!header.empty())
            header.append(",");
        header.append(name);
    }
    out << header << "\r\n";
    for (int i = 0; i < kImportRows; ++i) {
        const std::string n = std::to_string(i);
        out << "Title " << n << ",Sort " << n << ",Special Edition,2004,Action%Drama,\"50" << n
            << "\",15,Keep Case,\"A long description, with a comma and \"\"quotes\"\" " << n
            << "\",Studio A%Studio B,Distributor,UK,None,7.5,Notes " << n
            << ",DVD9,PAL,120,1999,English%French%German,English%Dutch,2.35:1,Y,Commentary%Trailer,"
               "Actor One^Hero%Actor Two^Villain%Actor Three^Friend%Actor Four^Boss,Director Person^Director,"
               "Shop,9.99,01/03/2004,custom "
            << n << "\r\n";
    }
}

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    const QString file = QString::fromStdString(path("bench.swl"));
    if (!s.data.createCollectionDatabase(QString::fromStdString(path("bench.$sw"))))
        fail("could not create the collection");
    const SampleCounts counts = CollectionSampleGenerator(kDvds, 7).fill(s.data);
    if (!s.data.saveCollectionFile(file) || !s.data.closeCollectionFile() || !s.data.openCollectionFile(file))
        fail("could not save and open the collection again");
    std::printf("sample: %d DVDs, %d discs, %d cast and crew rows, %d purchases\n", counts.dvds, counts.discs,
                counts.castCrew, counts.purchases);
    s.sqlitePath = path("reference.sqlite");
    copyToSqlite(s);
    s.importFile = path("import.csv");
    writeImportFile(s);
}

int lineCount(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

// CPU seconds (user + system) used so far by this process.
double ownCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds (user + system) used so far by the child processes waited for.
double childrenCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto seconds = [](const timeval& v) {
        return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6;
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        fail(command.c_str());
}

void BM_ExportOurs(benchmark::State& state)
{
    const QString out = QString::fromStdString(path("ours.csv"));
    CsvExportOptions options;
    options.locale = QLocale::c();
    options.showLockedFolders = true;
    for (auto _ : state) {
        const double start = ownCpu();
        QString error;
        if (!CsvExporter(g_sample->data).write(out, options, error))
            bench::fail(state, "the export failed: " + error.toStdString());
        state.SetIterationTime(ownCpu() - start);
    }
    if (lineCount(out.toStdString()) != kDvds + 1)
        bench::fail(state, "the export did not write one line per DVD");
}

void BM_ExportSqlite(benchmark::State& state)
{
    const std::string out = path("sqlite.csv");
    const std::string command = "sqlite3 -csv -header '" + g_sample->sqlitePath + "' \"" + g_sample->exportQuery
                                + "\" > '" + out + "'";
    for (auto _ : state) {
        const double start = childrenCpu();
        run(command);
        state.SetIterationTime(childrenCpu() - start);
    }
    if (lineCount(out) < kDvds + 1)
        bench::fail(state, "sqlite3 did not write one line per DVD");
}

void BM_ImportOurs(benchmark::State& state)
{
    CsvImportOptions options;
    for (const auto& [name, target] : importColumns()) {
        options.targets.push_back(*CsvImportTargets::fromLabel(QString::fromLatin1(target)));
        options.included.push_back(true);
    }
    options.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    options.regions = {QStringLiteral("1"), QStringLiteral("2")};
    std::optional<CsvTable> table;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<CollectionData>(g_sample->ui);
        if (!data->createCollectionDatabase(QString::fromStdString(path(("import-" + std::to_string(round++) + ".$sw").c_str()))))
            fail("could not create the import's collection");
        state.ResumeTiming();
        const double start = ownCpu();
        table = CsvReader::readFile(QString::fromStdString(g_sample->importFile), u',');
        if (!table)
            fail("could not read the import file");
        table->removeRow(0);
        const CsvImportResult result = CsvImporter(*data, g_sample->ui).run(*table, options);
        state.SetIterationTime(ownCpu() - start);
        state.PauseTiming();
        if (result.dvds != kImportRows || !result.warnings.empty())
            bench::fail(state, "the import did not make one DVD per row without warnings");
        data->closeCollectionFile();
        state.ResumeTiming();
    }
}

void BM_ImportSqlite(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        const std::string db = path(("import-" + std::to_string(round++) + ".sqlite").c_str());
        const double start = childrenCpu();
        run("sqlite3 '" + db + "' '.import --csv " + g_sample->importFile + " t'");
        state.SetIterationTime(childrenCpu() - start);
        state.PauseTiming();
        std::remove(db.c_str());
        state.ResumeTiming();
    }
}

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    bench::initializeInterleaved(argc, argv);
    makeSample();
    for (const auto& [name, function] :
         {std::pair<const char*, void (*)(benchmark::State&)>{"csv_export_ours", BM_ExportOurs},
          {"csv_export_sqlite", BM_ExportSqlite},
          {"csv_import_ours", BM_ImportOurs},
          {"csv_import_sqlite", BM_ImportSqlite}})
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1)->UseManualTime()->ReportAggregatesOnly(true);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("csv_export", "csv_export_ours", "csv_export_sqlite", "1.5");
    reporter.ratio("csv_import", "csv_import_ours", "csv_import_sqlite", "3");
    const int status = reporter.finish();
    delete g_sample;
    return status;
}
