/*
 * Fills a CollectionData with a repeatable sample collection built from one seeded random stream.
 * CollectionSampleGenerator::fill() creates a SampleFill and calls its write steps in a fixed
 * order: currencies and settings, folders and box sets, DVDs with discs and cast, then purchases,
 * loans and custom values. Each step writes one or more tables inside Batch scopes and records ids
 * in SampleFill vectors that later steps read. Every value comes from the same Random, so one seed
 * always gives the same data, but adding, removing or reordering any draw changes everything
 * written after it.
 */
#include "collection/CollectionSampleGenerator.h"

#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CurrencyRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "collection/rows/SettingsRow.h"

#include "storage/Table.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace shelfwise {

namespace {

// splitmix64: small, fast, and the same everywhere.
class Random {
public:
    // The seed is used as the starting state unchanged, so two generators with equal seeds yield
    // identical sequences.
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= n < bound.
    int below(int bound) { return bound <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    // Inclusive at both ends: between(2, 6) calls below(5) and returns 2 to 6. When high is below
    // low, below() gets a bound of zero or less and returns low without drawing.
    int between(int low, int high) { return low + below(high - low + 1); }
    // below(100) gives 0 to 99, so chance(0) is never true and chance(100) always is. Each call
    // uses one draw either way.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items)
    {
        // Every one of the N entries is equally likely; the array size is fixed at compile time.
        return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

private:
    // The only state: next() adds a fixed step to it and mixes the sum, so the sequence depends on
    // the seed alone.
    std::uint64_t m_state;
};

using Words = std::array<const char*, 16>;

// Joined with a noun and a space to make DVD titles; "The" is the only start that makes a title
// beginning with "The ", which triggers the sort name at the DVD step.
constexpr Words kTitleStarts = {"The", "Return of the", "Night of the", "Beyond the", "A", "Last", "Secret of the",
                                "Rise of the", "Into the", "Under the", "Tales of the", "Escape from the",
                                "Dawn of the", "Fall of the", "Song of the", "Edge of the"};
// Also used alone for box set names, as "<noun> Collection".
constexpr Words kTitleNouns = {"Silent River", "Iron Garden", "Glass Harbour", "Midnight Express", "Red Planet",
                               "Lost Kingdom", "Northern Lights", "Paper Moon", "Winter Soldier", "Hidden Valley",
                               "Broken Arrow", "Crystal Cave", "Sleeping Giant", "Golden Age", "Café Lumière",
                               "Zürich Affair"};
constexpr Words kFirstNames = {"Anna", "James", "Zoë", "Michael", "Sofía", "David", "Chloé", "Robert",
                               "Ingrid", "Thomas", "Björn", "Emma", "Luis", "Grace", "Jürgen", "Mei"};
constexpr Words kLastNames = {"Smith", "Jones", "Müller", "García", "Dubois", "Rossi", "Johansson", "O'Brien",
                              "Kowalski", "Nakamura", "Brown", "Dvořák", "Taylor", "Fernández", "Novak", "Wilson"};
// Roles for cast members; crew members take a job from kCrewJobs instead.
constexpr Words kRoles = {"Detective", "The Captain", "Dr. Hale", "Mother", "Young Sam", "Narrator (voice)",
                          "Bartender", "Agent Cole", "The Stranger", "Lucy", "Professor", "Guard #2",
                          "Mayor", "Pilot", "Herself", "Señor López"};
constexpr std::array<const char*, 8> kCrewJobs = {"Director", "Producer", "Screenplay", "Music",
                                                  "Cinematography", "Editor", "Production Design", "Costumes"};
constexpr std::array<const char*, 12> kGenres = {"Action", "Adventure", "Animation", "Comedy", "Crime",
                                                 "Documentary", "Drama", "Family", "Fantasy", "Horror",
                                                 "Science Fiction", "Thriller"};
constexpr std::array<const char*, 10> kStudios = {"Northlight Pictures", "Harbour Films", "Blue Fern Studios",
                                                  "Meridian", "Old Mill Productions", "Starling Entertainment",
                                                  "Granite Media", "Lumen & Co", "Castle Rock Lane",
                                                  "Kite Animation"};
constexpr std::array<const char*, 6> kDistributors = {"Harbour Home Video", "Meridian Home Entertainment",
                                                      "Starling Video", "Granite Distribution", "Arrowhead",
                                                      "Second Sight Media"};
constexpr std::array<const char*, 6> kEditions = {"Standard Edition", "Special Edition", "Collector's Edition",
                                                  "Director's Cut", "Limited Edition", "Anniversary Edition"};
constexpr std::array<const char*, 5> kCases = {"Keep Case", "Snapper", "Digipak", "Steelbook", "Slim Case"};
constexpr std::array<const char*, 6> kCountries = {"United Kingdom", "United States", "Germany", "France",
                                                   "Australia", "Japan"};
constexpr std::array<const char*, 6> kRatings = {"U", "PG", "12", "15", "18", "E"};
// Picked one or two at a time through multiValue, so a region field may hold two values joined by
// '|'.
constexpr std::array<const char*, 6> kRegions = {"0", "1", "2", "3", "4", "5"};
constexpr std::array<const char*, 8> kAudio = {"English Dolby Digital 5.1", "English DTS 5.1",
                                               "English Dolby Digital 2.0", "French Dolby Digital 5.1",
                                               "German Dolby Digital 5.1", "Spanish Dolby Digital 2.0",
                                               "Commentary Dolby Digital 2.0", "Japanese Dolby Digital 5.1"};
constexpr std::array<const char*, 8> kSubtitles = {"English", "English (HoH)", "French", "German",
                                                   "Spanish", "Italian", "Dutch", "Japanese"};
constexpr std::array<const char*, 5> kAspects = {"1.33:1", "1.78:1", "1.85:1", "2.35:1", "2.40:1"};
constexpr std::array<const char*, 8> kFeatures = {"Audio Commentary", "Deleted Scenes", "Making Of",
                                                  "Theatrical Trailer", "Photo Gallery", "Interviews",
                                                  "Storyboards", "Isolated Score"};
constexpr std::array<const char*, 4> kLayers = {"DVD-5 (SS/SL)", "DVD-9 (SS/DL)", "DVD-10 (DS/SL)",
                                                "DVD-18 (DS/DL)"};
constexpr std::array<const char*, 5> kStores = {"High Street Video", "Online Shop", "Market Stall",
                                                "Import Specialist", "Charity Shop"};
constexpr std::array<const char*, 4> kPurchaseTypes = {"Retail", "Online", "Second Hand", "Gift"};
// A borrower's position plus one is written as the loan name id, giving ids 1 to 8.
constexpr std::array<const char*, 8> kBorrowers = {"Alice Green", "Ben Carter", "Chloé Martin", "Dan Evans",
                                                   "Eva Novak", "Frank Hill", "Gita Rao", "Hugo Weber"};
// Its size caps the number of top-level folders, whose names are taken by position, not at random.
constexpr std::array<const char*, 8> kShelves = {"Classics", "Family Night", "Cult & Midnight", "World Cinema",
                                                 "Documentaries", "TV Series", "Animation", "Musicals"};
// Second-level names are chosen by (shelf + sub) % 8, so sibling sub-folders under one shelf never
// share a name.
constexpr std::array<const char*, 8> kSubShelves = {"1970s", "1980s", "1990s", "2000s", "Favourites",
                                                    "To Watch", "Imports", "Signed"};

struct SampleCurrency {
    const char* name;
    const char* notation;
    const char* symbol;
    double rate;
};
// The order matters: rateOf() maps a currency id back to its rate by position in this array, and
// the first entry becomes the settings row's default currency.
constexpr std::array<SampleCurrency, 4> kCurrencies = {{{"Pound Sterling", "GBP", "£", 1.0},
                                                        {"US Dollar", "USD", "$", 1.27},
                                                        {"Euro", "EUR", "€", 1.17},
                                                        {"Japanese Yen", "JPY", "¥", 187.5}}};

// Day numbers of 1998-01-01 and 2024-12-31.
constexpr int kFirstDay = 729390;
constexpr int kLastDay = 739251;

// Begins a batch on a cursor and ends it however the scope is left.
class Batch {
public:
    // Pairs beginBatch() with endBatch() on the same table; copying is disabled so endBatch() runs
    // once per Batch.
    explicit Batch(tome::Table& table) : m_table(table) { m_table.beginBatch(); }
    ~Batch() { m_table.endBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    tome::Table& m_table;
};

// Draws a count in [low, high], then picks that many distinct indices by retrying duplicates, and
// joins the chosen strings with '|' in the order drawn. A count of zero yields an empty string.
template <std::size_t N>
QString multiValue(Random& random, const std::array<const char*, N>& items, int low, int high)
{
    const int count = random.between(low, high);
    std::vector<int> chosen;
    // The size() < N test ends the loop when the count exceeds the number of items, so
    // multiValue(r, kAspects, 1, 9) stops after all five aspects are chosen.
    while (static_cast<int>(chosen.size()) < count && chosen.size() < N) {
        const int i = random.below(static_cast<int>(N));
        if (std::find(chosen.begin(), chosen.end(), i) == chosen.end())
            chosen.push_back(i);
    }
    QStringList values;
    for (int i : chosen)
        values << QString::fromUtf8(items[static_cast<std::size_t>(i)]);
    return values.join(QLatin1Char('|'));
}

// A first and a last name picked independently, so the same full name can repeat.
QString personName(Random& random)
{
    return QString::fromUtf8(random.pick(kFirstNames)) + QLatin1Char(' ') + QString::fromUtf8(random.pick(kLastNames));
}

// Each character is an independent decimal digit, so leading zeros occur and the result is a
// string of exactly count characters.
QString digits(Random& random, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QLatin1Char(static_cast<char>('0' + random.below(10)));
    return out;
}

// Day, then month, then year, zero-padded to two digits, e.g. "07/03/2011". Days stop at 28 so
// every month gives a real date.
QString releaseDate(Random& random)
{
    return QStringLiteral("%1/%2/%3")
        .arg(random.between(1, 28), 2, 10, QLatin1Char('0'))
        .arg(random.between(1, 12), 2, 10, QLatin1Char('0'))
        .arg(random.between(1998, 2024));
}

// Starts with the title and a colon, then 1 to 4 sentences separated by CRLF; sentences are picked
// with replacement and may repeat.
QString paragraph(Random& random, const QString& title)
{
    static const std::array<const char*, 8> sentences = {
        "A story of friendship tested by distance and time.", "Filmed on location over three winters.",
        "Restored from the original negative.", "The director's first feature in a decade.",
        "Winner of several festival prizes.", "Based on the novel of the same name.",
        "Features an acclaimed orchestral score.", "Includes the extended ending."};
    QString out = title + QStringLiteral(": ");
    const int count = random.between(1, 4);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        out += QString::fromUtf8(random.pick(sentences));
    }
    return out;
}

// A folder as later steps need it: its id, its depth, whether it is the Next to Buy wishlist
// folder and whether it is a box set.
struct Container {
    int id;
    int level;
    bool wishlist;
    bool box;
};

// A purchasable item: a DVD or a box set.
struct Item {
    // Exactly one of dvd and folder holds an id; purchases, loans and custom values copy both
    // fields straight into their rows.
    int dvd;       // or -1
    int folder;    // box set, or -1
};

// One run of CollectionSampleGenerator::fill(), table by table. What one step hands to the next
// (currency ids, folders, owned items, disc ids) lives here; the members keep the names the steps'
// code has always used.
class SampleFill {
public:
    // The cover maker and progress callbacks are held by reference, so the generator must outlive
    // this object; fill() guarantees that by creating it locally.
    SampleFill(CollectionData& target, int dvds, std::uint64_t seed, const CollectionSampleGenerator::CoverMaker& coverMaker,
               const CollectionSampleGenerator::Progress& progress)
        : data(target), random(seed), m_dvds(dvds), m_coverMaker(coverMaker), m_progress(progress)
    {
    }

    // The write steps must run in the declared order, since each reads vectors filled by the ones
    // before it.
    void writeCurrenciesAndSettings();
    void writeFoldersAndBoxSets();
    void writeDvdsDiscsAndCast();
    void writePurchases();
    void writeLoans();
    void writeCustomValues();

    // Tallies of every row and image written, returned by fill().
    SampleCounts counts;

private:
    // A uniformly chosen id among the currencies already written; writeCurrenciesAndSettings()
    // must have run first.
    int currency() { return currencyIds[static_cast<std::size_t>(random.below(static_cast<int>(currencyIds.size())))]; }
    // Finds the id's position in currencyIds, which matches kCurrencies because both were filled
    // in the same order; an unknown id gets rate 1.0.
    double rateOf(int id) const
    {
        for (std::size_t i = 0; i < currencyIds.size(); ++i)
            if (currencyIds[i] == id)
                return kCurrencies[i].rate;
        return 1.0;
    }

    CollectionData& data;
    Random random;
    // Number of DVD rows to write; also scales the folder and box set counts.
    const int m_dvds;
    const CollectionSampleGenerator::CoverMaker& m_coverMaker;
    const CollectionSampleGenerator::Progress& m_progress;
    // Ids of the written currencies, in kCurrencies order.
    std::vector<int> currencyIds;
    // Ends with the Next to Buy folder, which later steps rely on when they take back() or skip
    // the last entry.
    std::vector<Container> folders;        // plain folders
    std::vector<Container> boxes;
    // Non-wishlist DVDs first, then box sets, in the order written.
    std::vector<Item> owned;               // purchasable items
    // Every disc id written, used for disc-level custom values.
    std::vector<int> discIds;
};

} // namespace

// A negative count becomes zero; even then fill() still writes currencies, settings, folders and
// one box set.
CollectionSampleGenerator::CollectionSampleGenerator(int dvds, std::uint64_t seed)
    : m_dvds(std::max(0, dvds)), m_seed(seed)
{
}

// A fresh SampleFill per call restarts the random stream from m_seed, so calling fill() twice with
// one generator repeats the same collection.
SampleCounts CollectionSampleGenerator::fill(CollectionData& data)
{
    SampleFill sample(data, m_dvds, m_seed, m_coverMaker, m_progress);
    sample.writeCurrenciesAndSettings();
    sample.writeFoldersAndBoxSets();
    sample.writeDvdsDiscsAndCast();
    sample.writePurchases();
    sample.writeLoans();
    sample.writeCustomValues();
    // A final progress report with the full count, after the every-thousand reports made while
    // writing DVDs.
    if (m_progress)
        m_progress(m_dvds);
    return sample.counts;
}

// Currencies and the settings row.
void SampleFill::writeCurrenciesAndSettings()
{
    {
        // Only the currency table is batched here; the settings row below is a single append
        // outside any batch.
        Batch batch(data.ttCurrency);
        CurrencyRow row(data.ttCurrency);
        for (const SampleCurrency& c : kCurrencies) {
            data.ttCurrency.append();
            row.setName(QString::fromUtf8(c.name));
            row.setNotation(QString::fromUtf8(c.notation));
            row.setSymbol(QString::fromUtf8(c.symbol));
            row.setRate(c.rate);
            data.ttCurrency.post();
            // The id is read from the row after post() and kept for currency() and rateOf().
            currencyIds.push_back(row.currencyId());
            ++counts.currencies;
        }
    }
    {
        SettingsRow row(data.ttSettings);
        data.ttSettings.append();
        row.setImageSaveMode(1);
        row.setCurrencyMultipleMode(true);
        // The first currency written, Pound Sterling, becomes the default.
        row.setCurrencyDefault(currencyIds.front());
        row.setCustomDataMode(true);
        row.setCustomGeneralTabName(QStringLiteral("My Details"));
        row.setCustomDiscTabName(QStringLiteral("Disc Details"));
        // The first four general names line up with the four values writeCustomValues() gives
        // owned items, and the disc names with the four disc values.
        const std::array<const char*, 5> general = {"Shelf", "Condition", "Signed By", "Language", "Source"};
        const std::array<const char*, 5> disc = {"Disc Condition", "Bitrate", "Transfer", "Checked", "Notes"};
        for (std::size_t i = 0; i < 5; ++i) {
            row.setCustomGeneralField(i, QString::fromUtf8(general[i]));
            row.setCustomDiscField(i, QString::fromUtf8(disc[i]));
        }
        data.ttSettings.post();
    }
}

// Folders three deep, a wishlist folder, and box sets.
void SampleFill::writeFoldersAndBoxSets()
{
    {
        Batch batch(data.ttFolder);
        FolderRow w(data.ttFolder);
        // Writes one plain folder, records it in folders and returns its id so sub-folders can
        // name it as parent. Glyph 0 in 80% of cases, otherwise 1 to 3.
        auto addFolder = [&](int parent, int level, const QString& name, bool wishlist, bool locked) {
            data.ttFolder.append();
            w.setParentId(parent);
            w.setGlyphId(random.chance(80) ? 0 : random.between(1, 3));
            w.setName(name);
            w.setCountPurchaseInfo(true);
            w.setLocked(locked);
            w.setLevel(level);
            w.setBox(false);
            w.setFilter(0);
            data.ttFolder.post();
            const int id = w.folderId();
            folders.push_back({id, level, wishlist, false});
            ++counts.folders;
            if (locked)
                ++counts.lockedFolders;
            return id;
        };
        // One top-level shelf per 400 DVDs, at least 2 and at most 8: 1000 DVDs give 2, 2000 give
        // 5, 5000 give 8.
        const int shelves = std::clamp(m_dvds / 400, 2, static_cast<int>(kShelves.size()));
        for (int s = 0; s < shelves; ++s) {
            // The second shelf is always locked, so every collection has at least one locked
            // folder.
            const int top = addFolder(0, 1, QString::fromUtf8(kShelves[static_cast<std::size_t>(s)]), false, s == 1);
            const int subs = random.between(2, 3);
            for (int t = 0; t < subs; ++t) {
                const int sub = addFolder(top, 2, QString::fromUtf8(kSubShelves[static_cast<std::size_t>((s + t) % 8)]),
                                          false, random.chance(10));
                // About 60% of sub-shelves get a third-level "Box n" folder.
                if (random.chance(60))
                    addFolder(sub, 3, QStringLiteral("Box %1").arg(random.between(1, 99)), false, random.chance(15));
            }
        }
        // Parent -1 and the wishlist flag set this folder apart; it is pushed last so it is
        // folders.back() for the DVD step.
        addFolder(-1, 1, QStringLiteral("Next to Buy"), true, false);

        // One box set per 40 DVDs and never fewer than one: 1000 DVDs give 25.
        const int boxCount = std::max(1, m_dvds / 40);
        for (int b = 0; b < boxCount; ++b) {
            // In My Collection or one of its plain folders.
            const Container* parent = nullptr;
            // The random pick may land on the wishlist folder; then parent stays null and the box
            // set goes to My Collection at level 1.
            if (random.chance(60)) {
                const Container& f = folders[static_cast<std::size_t>(random.below(static_cast<int>(folders.size())))];
                if (!f.wishlist)
                    parent = &f;
            }
            const QString name = QStringLiteral("%1 Collection").arg(QString::fromUtf8(random.pick(kTitleNouns)));
            data.ttFolder.append();
            w.setParentId(parent ? parent->id : 0);
            // Box sets use -1 rather than the 0 plain folders use when no glyph is chosen.
            w.setGlyphId(random.chance(80) ? -1 : random.between(1, 3));
            w.setName(name);
            w.setCountPurchaseInfo(true);
            w.setLocked(false);
            w.setLevel(parent ? parent->level + 1 : 1);
            w.setBox(true);
            w.setEdition(QString::fromUtf8(random.pick(kEditions)));
            w.setReleaseDate(releaseDate(random));
            w.setRegion(multiValue(random, kRegions, 1, 2));
            w.setCountry(QString::fromUtf8(random.pick(kCountries)));
            w.setBarcode(digits(random, 13));
            w.setCaseName(QString::fromUtf8(random.pick(kCases)));
            w.setNotes(paragraph(random, name));
            w.setFilter(0);
            const int rrpCurrency = currency();
            // RRP from 19.99 to 99.99 in whole cents.
            w.setRrpPrice(random.between(1999, 9999) / 100.0);
            w.setRrpCurrency(rrpCurrency);
            w.setRrpRate(rateOf(rrpCurrency));
            data.ttFolder.post();
            // Box sets go into boxes, not folders, so DVDs never choose one as a plain folder.
            boxes.push_back({w.folderId(), 0, false, true});
            ++counts.boxSets;
        }
    }
}

// DVDs with their discs and cast; the box sets join the owned items after them.
void SampleFill::writeDvdsDiscsAndCast()
{
    // The three batches stay open for the whole loop; destructors end them in reverse order on
    // return.
    Batch dvdBatch(data.ttDVD);
    Batch discBatch(data.ttDisc);
    Batch castBatch(data.ttCastCrew);
    DvdRow dvd(data.ttDVD);
    DiscRow disc(data.ttDisc);
    CastCrewRow cast(data.ttCastCrew);
    // nextBox and boxFill track which box set is being filled and how many DVDs it has so far.
    std::size_t nextBox = 0;
    int boxFill = 0;
    for (int n = 0; n < m_dvds; ++n) {
        // Where it goes: a box set being filled, the wishlist, a folder, or My Collection.
        int container = 0;
        bool wishlist = false;
        // A 10% draw starts filling the next box set; once boxFill is above zero every DVD goes to
        // that box until it is full, and nothing more goes into boxes once all are used.
        if (nextBox < boxes.size() && (boxFill > 0 || random.chance(10))) {
            container = boxes[nextBox].id;
            // A new limit is drawn each time, and after the first DVD boxFill is 1, which never
            // reaches 2, so a box gets at least two DVDs; at 6 any limit is met, so at most six.
            if (++boxFill >= random.between(2, 6)) {
                boxFill = 0;
                ++nextBox;
            }
        } else if (random.chance(5)) {
            wishlist = true;
            // Wishlist DVDs go either to container -1 or to the Next to Buy folder, half each.
            container = random.chance(50) ? -1 : folders.back().id;
        } else if (random.chance(55)) {
            // Draws below size() - 1, leaving out the Next to Buy folder at the end so owned DVDs
            // never land in it.
            const Container& f = folders[static_cast<std::size_t>(random.below(static_cast<int>(folders.size()) - 1))];
            container = f.id;
        }
        const QString title = QString::fromUtf8(random.pick(kTitleStarts)) + QLatin1Char(' ')
            + QString::fromUtf8(random.pick(kTitleNouns))
            + (random.chance(15) ? QStringLiteral(" %1").arg(random.between(2, 4)) : QString());
        // 1% of DVDs get twenty discs; of the rest, 55% get one and the others two to four.
        const int discCount = random.chance(1) ? 20 : (random.chance(55) ? 1 : random.between(2, 4));

        data.ttDVD.append();
        dvd.setFolderId(container);
        dvd.setGlyphId(random.chance(85) ? -1 : random.between(1, 3));
        dvd.setTitle(title);
        // "The Silent River" gets the sort name "Silent River, The".
        if (title.startsWith(QStringLiteral("The ")))
            dvd.setSortName(title.mid(4) + QStringLiteral(", The"));
        dvd.setDiscNumber(discCount);
        dvd.setFilter(0);
        if (random.chance(90))
            dvd.setEdition(QString::fromUtf8(random.pick(kEditions)));
        else
            dvd.setEditionLocal(QStringLiteral("Festival Release"));
        dvd.setCaseName(QString::fromUtf8(random.pick(kCases)));
        dvd.setCountry(QString::fromUtf8(random.pick(kCountries)));
        dvd.setDistributor(QString::fromUtf8(random.pick(kDistributors)));
        dvd.setRating(QString::fromUtf8(random.pick(kRatings)));
        dvd.setGenre(multiValue(random, kGenres, 1, 3));
        if (random.chance(10))
            dvd.setGenreLocal(QStringLiteral("Film Noir|Giallo"));
        dvd.setStudio(multiValue(random, kStudios, 1, 2));
        if (random.chance(5))
            dvd.setStudioLocal(QStringLiteral("Tiny Indie Films"));
        dvd.setRegion(multiValue(random, kRegions, 1, 2));
        dvd.setReleaseDate(releaseDate(random));
        dvd.setBarcode(digits(random, 13));
        dvd.setImdb(digits(random, 7));
        dvd.setUrl(QStringLiteral("https://example.org/films/%1").arg(n + 1));
        dvd.setGeneralNotes(paragraph(random, title));
        if (random.chance(20))
            dvd.setAwards(QStringLiteral("Best Picture nominee\r\nBest Score"));
        if (random.chance(10))
            dvd.setEasterEggs(QStringLiteral("Highlight the logo on the menu's second page."));
        if (random.chance(15))
            dvd.setAdditionalNotes(QStringLiteral("Slight scratch on the case."));
        // About 30% are left unreviewed at -1.0; the rest get 0.0 to 10.0 in steps of 0.1.
        dvd.setReview(random.chance(30) ? -1.0 : random.between(0, 100) / 10.0);
        const int rrpCurrency = currency();
        dvd.setRrpPrice(random.between(499, 2999) / 100.0);
        dvd.setRrpCurrency(rrpCurrency);
        dvd.setRrpRate(rateOf(rrpCurrency));
        if (random.chance(10))
            dvd.setSysLastUpdate(random.between(kFirstDay, kLastDay));
        // The cover seed is drawn only when a cover maker is set, so the same seed gives different
        // later data with and without covers.
        if (m_coverMaker) {
            const std::uint64_t coverSeed = random.next();
            for (int slot = 1; slot <= 2; ++slot) {
                // The low bit of the cover seed decides whether a back cover is made.
                if (slot == 2 && (coverSeed & 1u) != 0)
                    continue;   // about half have a back cover
                // Each slot gets its own seed, coverSeed + slot; an empty result skips that slot
                // and adds nothing to the image counts.
                const QByteArray jpeg = m_coverMaker({title, n, slot, coverSeed + static_cast<std::uint64_t>(slot)});
                if (jpeg.isEmpty())
                    continue;
                dvd.setImage(static_cast<std::size_t>(slot - 1),
                             std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
                ++counts.images;
                counts.imageBytes += jpeg.size();
            }
        }
        data.ttDVD.post();
        // Read after post() so discs can point at this DVD; only non-wishlist DVDs become owned
        // items.
        const int dvdId = dvd.dvdId();
        ++counts.dvds;
        if (wishlist)
            ++counts.wishlistDvds;
        else
            owned.push_back({dvdId, -1});

        // Drawn once per DVD so all its discs share one year.
        const int year = random.between(1950, 2024);
        for (int d = 0; d < discCount; ++d) {
            data.ttDisc.append();
            disc.setDvdId(dvdId);
            disc.setGlyphId(-1);
            // Disc numbers start at 0, while names count from 1: disc 0 is "Feature", disc 1 is
            // "Disc 2".
            disc.setDiscNumber(d);
            disc.setName(d == 0 ? QStringLiteral("Feature") : QStringLiteral("Disc %1").arg(d + 1));
            disc.setDiscLayers(QString::fromUtf8(random.pick(kLayers)));
            disc.setFormat(random.chance(70) ? QStringLiteral("PAL") : QStringLiteral("NTSC"));
            disc.setRuntime(QString::number(random.between(20, 200)));
            disc.setYear(QString::number(year));
            disc.setAudioTracks(multiValue(random, kAudio, 1, 4));
            if (random.chance(5))
                disc.setAudioTracksLocal(QStringLiteral("Welsh Dolby Digital 2.0"));
            disc.setSubtitles(multiValue(random, kSubtitles, 0, 5));
            // Low and high of 1 give exactly one aspect ratio.
            disc.setAspectRatio(multiValue(random, kAspects, 1, 1));
            disc.setAspectAnamorphic(random.chance(60));
            disc.setAspectAutoPanScan(false);
            disc.setAspectFullFrame(random.chance(20));
            disc.setAspectPanScan(random.chance(5));
            disc.setFlipper(random.chance(3));
            disc.setStandardFeatures(multiValue(random, kFeatures, 0, 4));
            if (random.chance(10))
                disc.setFeatureNotes(QStringLiteral("Chapter 12 skips on older players."));
            // 40% of discs are unwatched; a last viewed date is set and selected only when the
            // count is above zero.
            const int viewed = random.chance(40) ? 0 : random.between(1, 12);
            disc.setViewed(viewed);
            disc.setLastViewedSelect(viewed > 0);
            if (viewed > 0)
                disc.setLastViewed(random.between(kFirstDay, kLastDay));
            data.ttDisc.post();
            const int discId = disc.discId();
            discIds.push_back(discId);
            ++counts.discs;

            // Ten to thirty people, most discs nearer ten.
            const int people = 10 + std::min(random.below(21), random.below(21));
            for (int p = 0; p < people; ++p) {
                // The last four people on each disc are always crew; earlier ones are crew 10% of
                // the time.
                const bool crew = p >= people - 4 || random.chance(10);
                data.ttCastCrew.append();
                cast.setDiscId(discId);
                cast.setRole(QString::fromUtf8(crew ? random.pick(kCrewJobs) : random.pick(kRoles)));
                cast.setName(personName(random));
                cast.setCrew(crew ? 1 : 0);
                data.ttCastCrew.post();
                ++counts.castCrew;
            }
        }
        // Progress is reported after every thousandth DVD, counting DVDs written so far.
        if (m_progress && (n + 1) % 1000 == 0)
            m_progress(n + 1);
    }
    // Box sets join the owned items only after every DVD, with -1 as their DVD id.
    for (const Container& b : boxes)
        owned.push_back({-1, b.id});
}

// Purchases of about two thirds of the owned items.
void SampleFill::writePurchases()
{
    {
        Batch batch(data.ttPurchase);
        PurchaseRow w(data.ttPurchase);
        for (const Item& item : owned) {
            // Each owned item gets a purchase in 65% of cases, at most one.
            if (!random.chance(65))
                continue;
            const int paid = currency();
            // Order dates stop 30 days before kLastDay so the ship date (+2) and receive date (+5)
            // stay within the range.
            const int ordered = random.between(kFirstDay, kLastDay - 30);
            data.ttPurchase.append();
            w.setDvdId(item.dvd);
            w.setFolderId(item.folder);
            if (random.chance(90))
                w.setStorePurchased(QString::fromUtf8(random.pick(kStores)));
            else
                w.setStorePurchasedLocal(QStringLiteral("Car Boot Sale"));
            w.setPurchasePrice(random.between(99, 4999) / 100.0);
            w.setFreightPrice(random.chance(50) ? 0.0 : random.between(99, 799) / 100.0);
            w.setPurchaseCurrency(paid);
            w.setPurchaseRate(rateOf(paid));
            if (random.chance(15))
                w.setPurchaseNotes(QStringLiteral("Bought with a voucher."));
            w.setOrderDate(ordered);
            w.setOrderDateSelect(true);
            const bool shipped = random.chance(60);
            w.setShipDate(ordered + 2);
            w.setShipDateSelect(shipped);
            w.setReceiveDate(ordered + 5);
            // Ship and receive dates are always written; the select flags decide which count, and
            // receipt is selected only for shipped items.
            w.setReceiveDateSelect(shipped && random.chance(90));
            w.setPurchaseType(QString::fromUtf8(random.pick(kPurchaseTypes)));
            w.setOop(random.chance(10));
            data.ttPurchase.post();
            ++counts.purchases;
        }
    }
}

// Loans of a few owned items.
void SampleFill::writeLoans()
{
    {
        Batch batch(data.ttLoan);
        LoanRow w(data.ttLoan);
        for (const Item& item : owned) {
            // Each owned item is lent in 6% of cases, at most once.
            if (!random.chance(6))
                continue;
            const int borrower = random.below(static_cast<int>(kBorrowers.size()));
            // Loans start at least 60 days before kLastDay, so the due date (+14) and the return
            // date (+3 to +40) stay within the range.
            const int lent = random.between(kFirstDay, kLastDay - 60);
            const bool returned = random.chance(60);
            data.ttLoan.append();
            w.setDvdId(item.dvd);
            w.setFolderId(item.folder);
            w.setLoanName(QString::fromUtf8(kBorrowers[static_cast<std::size_t>(borrower)]));
            w.setLoanNameId(borrower + 1);
            w.setLoanDate(lent);
            w.setLoanDateDue(lent + 14);
            w.setLoanDateDueSelect(random.chance(70));
            // A return date is always written; returned alone decides whether it is selected.
            w.setLoanDateReturned(lent + random.between(3, 40));
            w.setLoanDateReturnedSelect(returned);
            if (random.chance(20))
                w.setLoanNotes(QStringLiteral("Promised back before the holidays."));
            data.ttLoan.post();
            ++counts.loans;
        }
    }
}

// Custom values of some owned items and some discs.
void SampleFill::writeCustomValues()
{
    {
        Batch batch(data.ttCustom);
        CustomRow w(data.ttCustom);
        // Writes one custom row linked to a DVD, a box set or a disc, with -1 for the other two
        // ids; values past the fifth are dropped.
        auto addCustom = [&](int dvdId, int folderId, int discId, const QStringList& values) {
            data.ttCustom.append();
            w.setDvdId(dvdId);
            w.setFolderId(folderId);
            w.setDiscId(discId);
            for (qsizetype i = 0; i < values.size() && i < 5; ++i)
                w.setData(static_cast<std::size_t>(i), values[i]);
            data.ttCustom.post();
            ++counts.customs;
        };
        for (const Item& item : owned) {
            // 30% of owned items get values for Shelf, Condition, Signed By and Language; Signed
            // By holds a name only 5% of the time and is otherwise empty.
            if (random.chance(30))
                addCustom(item.dvd, item.folder, -1,
                          {QStringLiteral("Shelf %1").arg(random.between(1, 40)),
                           random.chance(80) ? QStringLiteral("Mint") : QStringLiteral("Worn"),
                           random.chance(5) ? personName(random) : QString(), QStringLiteral("English")});
        }
        for (int discId : discIds) {
            // 10% of discs get fixed values for the first four disc fields, with only the bitrate
            // varying.
            if (random.chance(10))
                addCustom(-1, -1, discId,
                          {QStringLiteral("Good"), QStringLiteral("%1 Mbit/s").arg(random.between(4, 9)),
                           QStringLiteral("Original"), QStringLiteral("Yes")});
        }
    }
}

} // namespace shelfwise
