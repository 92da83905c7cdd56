// The title service against SQLite running the same full-text queries on the same database.
//
// 100,000 titles (two to four words each from a fixed vocabulary, the same every run) are stored
// through TitleStore in a scratch folder, made visible, and served by TitleService on a free
// loopback port in this process. One round is 1,000 keyword searches of one or two words:
//
//   service   GET online/keyword.php?keyword=... over one kept-alive HTTP connection, the answer
//             read whole (HTTP, the store's lock and the answer's formatting included)
//   sqlite    the same FTS5 statement the store runs (TitleStore::ftsQuery, at most 30 rows), on a
//             connection of its own, every column of every row read
//
// Both sides must find the same number of titles; the program says so and exits non-zero when they
// do not. Ends with
//   ratio titled_keyword: VALUE (goal ≤ 1.5)
// VALUE = the service's median / SQLite's median (wall-clock), repetitions interleaved.
#include "FormCodec.h"
#include "TitleService.h"
#include "TitleStore.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Interleaved.h"
#include "MedianReporter.h"
#include "ScratchFolder.h"

namespace {

constexpr int kTitles = 100'000;
constexpr int kSearches = 1'000;

const char* const kWords[] = {
    "alien",  "winter", "soldier", "dawn",   "river",  "shadow", "empire",  "night",  "garden", "silver",
    "broken", "arrow",  "storm",   "harbor", "velvet", "frozen", "thunder", "mirror", "desert", "crimson",
    "echo",   "falcon", "glass",   "hollow", "iron",   "jungle", "kingdom", "legend", "midnight", "north",
    "ocean",  "paper",  "quiet",   "rebel",  "summer", "tiger",  "union",   "violet", "wolf",   "yellow",
    "amber",  "beacon", "canyon",  "dragon", "ember",  "forest", "ghost",   "heart",  "island", "jewel",
    "karma",  "lantern", "meadow", "nebula", "orchid", "prairie", "quartz", "raven",  "saint",  "thorn"};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

struct Bench {
    bench::ScratchFolder folder{"bench-titled"};
    std::unique_ptr<titled::TitleStore> store;
    std::unique_ptr<titled::TitleService> service;
    std::thread serving;
    int port = 0;
    sqlite3* direct = nullptr;
    std::vector<std::string> keywords;

    ~Bench()
    {
        if (service)
            service->stop();
        if (serving.joinable())
            serving.join();
        sqlite3_close(direct);
    }
};
Bench* g_bench = nullptr;

std::uint64_t next(std::uint64_t& state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

void makeService()
{
    g_bench = new Bench;
    const std::string db = (g_bench->folder.path / "titles.db").string();
    g_bench->store = std::make_unique<titled::TitleStore>(db);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    sqlite3_exec(g_bench->store->handle(), "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kTitles; ++i) {
        titled::TitleRecord t;
        const int words = 2 + static_cast<int>(next(state) % 3);
        // Appended piece by piece: g++ 12 sees a false overlap in string + const char* (-Wrestrict).
        for (int w = 0; w < words; ++w) {
            if (w)
                t.title.push_back(' ');
            t.title.append(kWords[next(state) % kWordCount]);
        }
        t.title.push_back(' ');
        t.title.append(std::to_string(i));
        t.barcode = std::to_string(5000000000000ull + next(state) % 1000000000000ull);
        t.regions.push_back('2');
        t.discCount = 1 + static_cast<int>(next(state) % 3);
        t.visible = true;
        g_bench->store->addTitle(t);
    }
    sqlite3_exec(g_bench->store->handle(), "COMMIT", nullptr, nullptr, nullptr);
    for (int i = 0; i < kSearches; ++i) {
        std::string keyword = kWords[next(state) % kWordCount];
        if (i % 2) {
            keyword.push_back(' ');
            keyword.append(kWords[next(state) % kWordCount], 3);
        }
        g_bench->keywords.push_back(keyword);
    }
    g_bench->service = std::make_unique<titled::TitleService>(*g_bench->store);
    g_bench->port = g_bench->service->bind("127.0.0.1", 0);
    if (g_bench->port <= 0) {
        std::fprintf(stderr, "cannot bind a loopback port\n");
        std::exit(1);
    }
    g_bench->serving = std::thread([] { g_bench->service->listen(); });
    if (sqlite3_open_v2(db.c_str(), &g_bench->direct, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::exit(1);
}

// The titles found by all keywords through the service.
std::size_t serviceRound(httplib::Client& client)
{
    std::size_t found = 0;
    for (const std::string& keyword : g_bench->keywords) {
        auto result = client.Get("/online/keyword.php?keyword=" + titled::formEncode(keyword));
        if (!result || result->status != 200) {
            std::fprintf(stderr, "request for '%s' failed: %s %d\n", keyword.c_str(), result ? "status" : httplib::to_string(result.error()).c_str(), result ? result->status : 0);
            return static_cast<std::size_t>(-1);
        }
        std::size_t lines = 0;
        for (const char c : result->body)
            lines += c == '\n';
        found += lines - 1;   // the status line
    }
    return found;
}

std::size_t sqliteRound()
{
    static const char* sql = "SELECT t.id, t.title, t.edition, t.regions, t.disc_count, t.barcode"
                             " FROM titles_fts f JOIN titles t ON t.id = f.rowid"
                             " WHERE titles_fts MATCH ?1 AND t.visible = 1"
                             " ORDER BY f.rank, t.title COLLATE NOCASE LIMIT ?2";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(g_bench->direct, sql, -1, &stmt, nullptr);
    std::size_t found = 0;
    for (const std::string& keyword : g_bench->keywords) {
        const std::string query = titled::TitleStore::ftsQuery(keyword);
        sqlite3_bind_text(stmt, 1, query.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, titled::TitleService::kMaxResults);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++found;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return found;
}

void BM_Service(benchmark::State& state)
{
    httplib::Client client("127.0.0.1", g_bench->port);
    client.set_keep_alive(true);
    // The path is sent as encoded here; httplib's own encoding would turn the "+" of a space into
    // "%2B", a literal plus, and the service would search for other words than SQLite.
    client.set_url_encode(false);
    client.set_tcp_nodelay(true);
    std::size_t found = 0;
    for (auto _ : state)
        found = serviceRound(client);
    if (const std::size_t direct = sqliteRound(); found != direct) {
        std::fprintf(stderr, "service: %zu titles, SQLite: %zu\n", found, direct);
        bench::fail(state, "the service and SQLite found different numbers of titles");
    }
    state.counters["titles"] = static_cast<double>(found);
}

void BM_Sqlite(benchmark::State& state)
{
    std::size_t found = 0;
    for (auto _ : state)
        found = sqliteRound();
    state.counters["titles"] = static_cast<double>(found);
}

} // namespace

int main(int argc, char** argv)
{
    bench::initializeInterleaved(argc, argv);
    makeService();
    for (const auto& [name, function] : {std::pair<const char*, void (*)(benchmark::State&)>{"titled_keyword_service", BM_Service},
                                          std::pair<const char*, void (*)(benchmark::State&)>{"titled_keyword_sqlite", BM_Sqlite}})
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("titled_keyword", "titled_keyword_service", "titled_keyword_sqlite", "1.5");
    delete g_bench;
    return reporter.finish();
}
