// Opening the Loan Manager and the Purchase Manager against SQLite running the equivalent joins.
//
// One 20,000-DVD sample collection (CollectionSampleGenerator) is made once in a scratch folder and
// its DVD, folder, loan and purchase rows are copied into an in-memory SQLite database with indexes
// on the foreign keys, before any timing.
//
//   Ours       LoanService::loans (every loan with its item's title, hidden by locked folders) and
//              what the Purchase Manager fills its tree, list and summary from when it opens with
//              its default settings (ui.ini PurchaseManager ViewAll=0, "Purchase records only"):
//              PurchaseSummary::read + rows("All Purchases", purchase records only) + totals.
//   Reference  SQLite: the loans joined to their DVDs (else their box sets) with each item's folder,
//              every row fetched; the purchases joined to their DVDs and box sets with each item's
//              folder, every row fetched and the sums and extremes computed while stepping.
//              The folder walk up to a root is done by ours only (SQLite gets the direct folder).
//
// The opening with ViewAll=1 ("All DVD's": every item, with its first purchase or none) is measured
// too and reported on a line of its own: ours reads every DVD at once
// (PurchaseSummary::Reading::EveryItem) and lists every item; SQLite joins every DVD and every box
// set to its first purchase and its folder.
//
// Ends with, VALUE = our median / the reference's median, of the wall-clock time and of the CPU
// time (the `_cpu` lines are the ones the goals are about; the machine may be shared):
//   ratio loan_manager: VALUE (goal ≤ 2)
//   ratio loan_manager_cpu: VALUE (goal ≤ 2)
//   ratio purchase_manager: VALUE (goal ≤ 2)
//   ratio purchase_manager_cpu: VALUE (goal ≤ 2)
//   ratio purchase_manager_view_all: VALUE (goal ≤ 2)
//   ratio purchase_manager_view_all_cpu: VALUE (goal ≤ 2)
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "loans/LoanService.h"
#include "purchases/PurchaseSummary.h"
#include "storage/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <cstdio>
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

struct Sample {
    bench::ScratchFolder folder{"bench-loans"};
    bench::SilentUi ui;
    CollectionData data{ui};
    sqlite3* db = nullptr;
    std::size_t loans = 0;
    std::size_t purchases = 0;
};
Sample* g_sample = nullptr;



// Copies the rows the two windows read into SQLite.
void copyToSqlite(CollectionData& data, sqlite3* db)
{
    exec(db, "CREATE TABLE dvd(dvd_id INTEGER PRIMARY KEY, folder_id INTEGER, title TEXT, glyph INTEGER, rrp REAL,"
             " rrp_currency INTEGER, rrp_rate REAL);"
             "CREATE TABLE folder(folder_id INTEGER PRIMARY KEY, parent_id INTEGER, name TEXT, box INTEGER,"
             " locked INTEGER, rrp REAL);"
             "CREATE TABLE loan(loan_id INTEGER PRIMARY KEY, dvd_id INTEGER, folder_id INTEGER, name TEXT,"
             " loan_date INTEGER, due INTEGER, notes TEXT);"
             "CREATE TABLE purchase(purchase_id INTEGER PRIMARY KEY, dvd_id INTEGER, folder_id INTEGER, store TEXT,"
             " type TEXT, price REAL, currency INTEGER, rate REAL, notes TEXT, order_date INTEGER);"
             "BEGIN;");
    sqlite3_stmt* s = prepare(db, "INSERT INTO dvd VALUES(?,?,?,?,?,?,?)");
    for (data.ttDVD.first(); !data.ttDVD.eof(); data.ttDVD.next()) {
        const DvdRow r(data.ttDVD);
        sqlite3_bind_int(s, 1, r.dvdId());
        sqlite3_bind_int(s, 2, r.folderId());
        const std::string title = r.title().toStdString();
        sqlite3_bind_text(s, 3, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 4, r.glyphId());
        sqlite3_bind_double(s, 5, r.rrpPrice());
        sqlite3_bind_int(s, 6, r.rrpCurrency());
        sqlite3_bind_double(s, 7, r.rrpRate());
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    s = prepare(db, "INSERT OR IGNORE INTO folder VALUES(?,?,?,?,?,?)");
    for (data.ttFolder.first(); !data.ttFolder.eof(); data.ttFolder.next()) {
        const FolderRow r(data.ttFolder);
        sqlite3_bind_int(s, 1, r.folderId());
        sqlite3_bind_int(s, 2, r.parentId());
        const std::string name = r.name().toStdString();
        sqlite3_bind_text(s, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 4, r.box() ? 1 : 0);
        sqlite3_bind_int(s, 5, r.locked() ? 1 : 0);
        sqlite3_bind_double(s, 6, 0.0);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    s = prepare(db, "INSERT INTO loan VALUES(?,?,?,?,?,?,?)");
    for (data.ttLoan.first(); !data.ttLoan.eof(); data.ttLoan.next()) {
        const LoanRow r(data.ttLoan);
        sqlite3_bind_int(s, 1, r.loanId());
        sqlite3_bind_int(s, 2, r.dvdId());
        sqlite3_bind_int(s, 3, r.folderId());
        const std::string name = r.loanName().toStdString();
        const std::string notes = r.loanNotes().toStdString();
        sqlite3_bind_text(s, 4, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 5, r.loanDate());
        sqlite3_bind_int(s, 6, r.loanDateDueSelect() ? r.loanDateDue() : 0);
        sqlite3_bind_text(s, 7, notes.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
        ++g_sample->loans;
    }
    sqlite3_finalize(s);
    s = prepare(db, "INSERT INTO purchase VALUES(?,?,?,?,?,?,?,?,?,?)");
    for (data.ttPurchase.first(); !data.ttPurchase.eof(); data.ttPurchase.next()) {
        const PurchaseRow r(data.ttPurchase);
        sqlite3_bind_int(s, 1, r.purchaseId());
        sqlite3_bind_int(s, 2, r.dvdId());
        sqlite3_bind_int(s, 3, r.folderId());
        const std::string store = (r.storePurchased() + r.storePurchasedLocal()).toStdString();
        const std::string type = (r.purchaseType() + r.purchaseTypeLocal()).toStdString();
        const std::string notes = r.purchaseNotes().toStdString();
        sqlite3_bind_text(s, 4, store.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 6, r.purchasePrice());
        sqlite3_bind_int(s, 7, r.purchaseCurrency());
        sqlite3_bind_double(s, 8, r.purchaseRate());
        sqlite3_bind_text(s, 9, notes.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 10, r.orderDateSelect() ? r.orderDate() : 0);
        sqlite3_step(s);
        sqlite3_reset(s);
        ++g_sample->purchases;
    }
    sqlite3_finalize(s);
    exec(db, "COMMIT;"
             "CREATE INDEX dvd_folder ON dvd(folder_id); CREATE INDEX folder_parent ON folder(parent_id);"
             "CREATE INDEX loan_dvd ON loan(dvd_id); CREATE INDEX loan_folder ON loan(folder_id);"
             "CREATE INDEX purchase_dvd ON purchase(dvd_id); CREATE INDEX purchase_folder ON purchase(folder_id);"
             "ANALYZE;");
}

void makeSample()
{
    g_sample = new Sample;
    const QString path = QString::fromStdString((g_sample->folder.path / "sample.$sw").string());
    if (!g_sample->data.createCollectionDatabase(path))
        std::abort();
    CollectionSampleGenerator(kDvds, 1).fill(g_sample->data);
    g_sample->data.readCollectionSettings();
    if (sqlite3_open(":memory:", &g_sample->db) != SQLITE_OK)
        std::abort();
    copyToSqlite(g_sample->data, g_sample->db);
    std::printf("sample: %zu loans, %zu purchases\n", g_sample->loans, g_sample->purchases);
}

void BM_LoanManagerOurs(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<LoanEntry> loans = LoanService(g_sample->data).loans(false, QDate(2024, 1, 1));
        benchmark::DoNotOptimize(loans.data());
        state.counters["rows"] = static_cast<double>(loans.size());
    }
}

void BM_LoanManagerReference(benchmark::State& state)
{
    sqlite3_stmt* s = prepare(g_sample->db,
                              "SELECT l.loan_id, coalesce(d.title, b.name), l.name, l.loan_date, l.due, l.notes,"
                              " coalesce(d.folder_id, b.parent_id), f.locked"
                              " FROM loan l LEFT JOIN dvd d ON d.dvd_id = l.dvd_id"
                              " LEFT JOIN folder b ON d.dvd_id IS NULL AND b.folder_id = l.folder_id AND b.box = 1"
                              " LEFT JOIN folder f ON f.folder_id = coalesce(d.folder_id, b.parent_id)"
                              " WHERE d.dvd_id IS NOT NULL OR b.folder_id IS NOT NULL");
    for (auto _ : state) {
        std::vector<std::pair<QString, QString>> rows;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))));
        sqlite3_reset(s);
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = static_cast<double>(rows.size());
    }
    sqlite3_finalize(s);
}

void BM_PurchaseManagerOurs(benchmark::State& state)
{
    for (auto _ : state) {
        const PurchaseSummary summary = PurchaseSummary::read(g_sample->data, false);
        const std::vector<PurchaseListRow> rows = summary.rows({});
        const std::optional<PurchaseTotals> totals = PurchaseSummary::totals(rows);
        benchmark::DoNotOptimize(totals);
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}

void BM_PurchaseManagerViewAllOurs(benchmark::State& state)
{
    for (auto _ : state) {
        const PurchaseSummary summary =
            PurchaseSummary::read(g_sample->data, false, QLocale(), PurchaseSummary::Reading::EveryItem);
        PurchaseQuery everyItem;
        everyItem.allItems = true;
        const std::vector<PurchaseListRow> rows = summary.rows(everyItem);
        const std::optional<PurchaseTotals> totals = PurchaseSummary::totals(rows);
        benchmark::DoNotOptimize(totals);
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}

// Steps a statement that yields the purchase list's columns: every row fetched, the sums and
// extremes computed on the way.
void stepPurchaseRows(benchmark::State& state, sqlite3_stmt* s)
{
    for (auto _ : state) {
        struct Row {
            QString title;
            QString store;
            QString type;
            QString notes;
            double price = 0.0;
        };
        std::vector<Row> rows;
        double sum = 0.0;
        double most = 0.0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto text = [s](int c) {
                const unsigned char* t = sqlite3_column_text(s, c);
                return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
            };
            Row r{text(1), text(2), text(3), text(7), sqlite3_column_double(s, 4)};
            const double rate = sqlite3_column_double(s, 5);
            const double local = rate > 0.0 ? r.price / rate : r.price;
            sum += local;
            most = std::max(most, local);
            rows.push_back(std::move(r));
        }
        sqlite3_reset(s);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(most);
        state.counters["rows"] = static_cast<double>(rows.size());
    }
    sqlite3_finalize(s);
}

void BM_PurchaseManagerReference(benchmark::State& state)
{
    stepPurchaseRows(state, prepare(g_sample->db,
                                    "SELECT p.purchase_id, coalesce(d.title, b.name), p.store, p.type, p.price, p.rate,"
                                    " coalesce(d.rrp, b.rrp), p.notes, p.order_date, f.locked, f.parent_id"
                                    " FROM purchase p LEFT JOIN dvd d ON d.dvd_id = p.dvd_id"
                                    " LEFT JOIN folder b ON p.dvd_id = -1 AND b.folder_id = p.folder_id"
                                    " LEFT JOIN folder f ON f.folder_id = coalesce(d.folder_id, b.parent_id)"
                                    " WHERE d.dvd_id IS NOT NULL OR b.folder_id IS NOT NULL"));
}

// Every DVD, then every box set, each with its first purchase (in table order) or none.
void BM_PurchaseManagerViewAllReference(benchmark::State& state)
{
    stepPurchaseRows(state, prepare(g_sample->db,
                                    "SELECT p.purchase_id, d.title, p.store, p.type, p.price, p.rate, d.rrp, p.notes,"
                                    " p.order_date, f.locked, f.parent_id"
                                    " FROM dvd d LEFT JOIN purchase p ON p.purchase_id ="
                                    " (SELECT min(q.purchase_id) FROM purchase q WHERE q.dvd_id = d.dvd_id)"
                                    " LEFT JOIN folder f ON f.folder_id = d.folder_id"
                                    " UNION ALL"
                                    " SELECT p.purchase_id, b.name, p.store, p.type, p.price, p.rate, b.rrp, p.notes,"
                                    " p.order_date, f.locked, f.parent_id"
                                    " FROM folder b LEFT JOIN purchase p ON p.purchase_id ="
                                    " (SELECT min(q.purchase_id) FROM purchase q WHERE q.dvd_id = -1 AND q.folder_id = b.folder_id)"
                                    " LEFT JOIN folder f ON f.folder_id = b.parent_id"
                                    " WHERE b.box = 1"));
}

void registerBenchmarks()
{
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> all[] = {
        {"loan_manager_ours", BM_LoanManagerOurs},
        {"loan_manager_reference", BM_LoanManagerReference},
        {"purchase_manager_ours", BM_PurchaseManagerOurs},
        {"purchase_manager_reference", BM_PurchaseManagerReference},
        {"purchase_manager_view_all_ours", BM_PurchaseManagerViewAllOurs},
        {"purchase_manager_view_all_reference", BM_PurchaseManagerViewAllReference},
    };
    for (const auto& [name, function] : all)
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
}

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    QCoreApplication app(argc, argv);
    bench::initializeInterleaved(argc, argv);
    makeSample();
    registerBenchmarks();
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("loan_manager", "loan_manager_ours", "loan_manager_reference", "2");
    reporter.ratio("loan_manager_cpu", "loan_manager_ours/cpu", "loan_manager_reference/cpu", "2");
    reporter.ratio("purchase_manager", "purchase_manager_ours", "purchase_manager_reference", "2");
    reporter.ratio("purchase_manager_cpu", "purchase_manager_ours/cpu", "purchase_manager_reference/cpu", "2");
    reporter.ratio("purchase_manager_view_all", "purchase_manager_view_all_ours", "purchase_manager_view_all_reference", "2");
    reporter.ratio("purchase_manager_view_all_cpu", "purchase_manager_view_all_ours/cpu",
                   "purchase_manager_view_all_reference/cpu", "2");
    const int status = reporter.finish();
    sqlite3_close(g_sample->db);
    delete g_sample;
    return status;
}
