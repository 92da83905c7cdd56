// TitleStore: the service's titles in one SQLite database.
//
//   titles   one row a title; `visible` 0 while it waits in the moderation queue, 1 once approved
//   discs    the discs of a title, in the order they arrived
//   people   the cast (crew 0) and crew (crew 1) of a disc, in order
//   titles_fts  an FTS5 index over the titles' names, kept in step by triggers
//
// Invariants:
//   1. Every statement takes its values as bound parameters; no SQL is ever built from a text.
//   2. Searches see only visible titles and return at most the limit they are given.
//   3. Discs are added only to a title that still waits for moderation, at most kMaxDiscs of them,
//      so nobody can change an approved title through the upload posts.
//   4. One connection, used under one mutex: the HTTP server calls from several threads.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace titled {

struct PersonRecord {
    std::string name;
    std::string role;
    bool crew = false;
};

struct DiscRecord {
    std::string name;
    std::string layers;   // as the collection stores it: "DVD-9 (SS/DL)"
    std::string format;
    std::string runtime;
    std::string movieReleased;
    std::string audio;      // lists joined by "|"
    std::string aspect;
    std::string subtitles;
    std::string features;
    bool flipper = false;
    bool anamorphic = false;
    bool fullFrame = false;
    bool panScan = false;
    bool autoPanScan = false;
    std::vector<PersonRecord> people;
};

struct TitleRecord {
    std::int64_t id = 0;
    bool visible = false;
    std::string submitted;   // UTC, "YYYY-MM-DD HH:MM:SS"
    std::string title;
    std::string edition;
    std::string barcode;
    std::string dvdCase;
    std::string releaseDate;
    std::string rating;
    std::string regions;     // region numbers "1" to "6" joined by "|"
    std::string country;
    std::string studio;
    std::string distributor;
    std::string genre;
    std::string description;
    std::string url;
    std::string awards;
    std::string easterEggs;
    int discCount = 0;
    std::string revsiteReviewId = "0";
    std::vector<DiscRecord> discs;
};

struct SearchHit {
    std::int64_t id = 0;
    std::string title;
    std::string edition;
    std::string regions;
    int discCount = 0;
    std::string barcode;
};

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TitleStore {
public:
    static constexpr int kMaxDiscs = 20;

    // Opens or creates the database and its tables; StoreError when that fails.
    explicit TitleStore(const std::string& path);
    ~TitleStore();
    TitleStore(const TitleStore&) = delete;
    TitleStore& operator=(const TitleStore&) = delete;

    // Stores a title with its discs in one transaction; its new id.
    std::int64_t addTitle(const TitleRecord& title);
    enum class DiscResult { Added, UnknownTitle, TooMany };
    DiscResult addDisc(std::int64_t titleId, const DiscRecord& disc);

    // A title with its discs; with `visibleOnly` a waiting title counts as unknown.
    std::optional<TitleRecord> title(std::int64_t id, bool visibleOnly);

    // Titles whose name holds every word of `keyword` as a word start, best matches first.
    std::vector<SearchHit> searchKeyword(const std::string& keyword, int limit);
    // Titles whose barcode contains `part`, by title.
    std::vector<SearchHit> searchBarcode(const std::string& part, int limit);

    // The waiting titles (without discs), oldest first; their discs counted in discCount.
    std::vector<TitleRecord> pending();
    // Makes a waiting title visible; false when no title with that id waits.
    bool approve(std::int64_t id);
    // Removes a waiting title with its discs; false when no title with that id waits.
    bool reject(std::int64_t id);

    // The FTS5 query the keyword search runs: every word quoted as a prefix ("word"*); empty when
    // the keyword has no word. Public for the benchmark, which runs it on the database directly.
    static std::string ftsQuery(const std::string& keyword);

    sqlite3* handle() { return m_db; }

private:
    std::int64_t insertTitle(const TitleRecord& title);
    void insertDisc(std::int64_t titleId, const DiscRecord& disc);
    std::vector<SearchHit> hits(const char* sql, const std::string& parameter, int limit);
    void exec(const char* sql);

    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
};

} // namespace titled
