/*
 * Computes the collection's statistics in one pass per table, each pass feeding the next. Folders
 * give every container its place and lock. DVDs are kept only when their folder counts, and each
 * gets a position in parallel vectors. Discs are mapped to those positions to add formats and
 * fallback years, cast and crew rows reach their DVD through that disc map, and purchases are kept
 * for counted DVDs or box sets. Tally and YearTally gather counts and amounts per label or year,
 * and LocalMoney turns each price into the local currency. read() runs the passes in that fixed
 * order and then sorts, trims and rounds; series() lays one result out for drawing.
 */
#include "browse/stats/CollectionStatistics.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/FolderPlaces.h"
#include "collection/Money.h"
#include "collection/OwnCursor.h"
#include "collection/TextCodec.h"
#include "collection/picklists/MultiValueText.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace shelfwise {

namespace {

// Reads a text field of the cursor's current row, decoded from its stored bytes.
QString textAt(tome::Table& table, int field) { return TextCodec::decode(table.field(field).bytesView()); }

// Reads an integer field of the current row, narrowed to int.
int intAt(tome::Table& table, int field) { return static_cast<int>(table.field(field).asInt()); }

// The year of a date field's day number (0001-01-01 is day 1); nothing for an unset date.
std::optional<int> yearOfDay(const tome::Value& v)
{
    // Other field types, and day numbers of zero or less, count as an unset date.
    if (v.type() != tome::FieldType::Date || v.asInteger() <= 0)
        return std::nullopt;
    // Day n is n-1 days after 0001-01-01, so day 1 falls in year 1 and so does day 365, which is
    // 0001-12-31.
    return QDate(1, 1, 1).addDays(v.asInteger() - 1).year();
}

// The first run of exactly four digits in `text` that reads as a year from 1800 to 2999.
std::optional<int> yearIn(const QString& text)
{
    // Scans digit runs left to right: "12/25/1999" gives the runs 12, 25 and 1999, and 1999 is
    // returned; "1700, 2005" skips 1700 as out of range and returns 2005.
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text.at(i).isDigit()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        // A longer run such as 19995 is skipped whole and never read as 1999.
        if (end - i == 4) {
            const int year = text.mid(i, 4).toInt();
            if (year >= 1800 && year <= 2999)
                return year;
        }
        // Resumes after the whole run, so no year is ever taken from inside a longer number.
        i = end;
    }
    return std::nullopt;
}

// Counts per label; a label is matched ignoring case and keeps the spelling met first.
class Tally {
public:
    // Adds to the entry found or made by indexOf; every caller here leaves `amount` at 0.
    void add(const QString& label, int count = 1, double amount = 0.0)
    {
        StatisticEntry& e = m_entries[static_cast<std::size_t>(indexOf(label))];
        e.count += count;
        e.amount += amount;
    }
    // The entry of `label`, made with a count of 0 when there is none yet.
    int indexOf(const QString& label)
    {
        // Case folding makes "Drama" and "DRAMA" one key, and the entry keeps the spelling passed
        // first.
        const QString key = label.toCaseFolded();
        auto it = m_index.constFind(key);
        if (it == m_index.cend())
            it = m_index.insert(key, addEntry(label));
        return *it;
    }
    // Counts one for an index from indexOf, for callers that decide separately whether a row
    // counts, as the cast and crew pass does.
    void bump(int index) { ++m_entries[static_cast<std::size_t>(index)].count; }

    // By count, most first, then by label ignoring case; `last` (when present) at the end.
    std::vector<StatisticEntry> byCount(const QString& last, int keep = -1) const
    {
        // Works on a copy, so the tally can be read more than once.
        std::vector<StatisticEntry> out = m_entries;
        // Moves the entries labelled `last` behind all the others, keeping their order; only the
        // front part is sorted.
        const auto none = std::stable_partition(out.begin(), out.end(),
                                                [&](const StatisticEntry& e) { return e.label != last; });
        std::sort(out.begin(), none, [](const StatisticEntry& a, const StatisticEntry& b) {
            if (a.count != b.count)
                return a.count > b.count;
            const int c = a.label.compare(b.label, Qt::CaseInsensitive);
            // Labels that are equal ignoring case fall back to exact comparison, so the order
            // stays strict.
            return c != 0 ? c < 0 : a.label < b.label;
        });
        // A `keep` below zero keeps everything; otherwise the list is cut after sorting, e.g. to
        // 10 of 40 cast names.
        if (keep >= 0 && static_cast<int>(out.size()) > keep)
            out.resize(static_cast<std::size_t>(keep));
        return out;
    }

private:
    int addEntry(const QString& label)
    {
        // New entries start at 0, so calling indexOf alone counts nothing.
        m_entries.push_back({label, 0, 0.0});
        return static_cast<int>(m_entries.size()) - 1;
    }

    // Folded label -> index into m_entries.
    QHash<QString, int> m_index;
    // Entries in the order their labels were first met.
    std::vector<StatisticEntry> m_entries;
};

// Counts per year, in ascending order, with the entry for no year last.
class YearTally {
public:
    void add(std::optional<int> year, int count = 1, double amount = 0.0)
    {
        // A missing year goes to m_none; std::map keeps the years ascending without a sort.
        StatisticEntry& e = year ? m_years[*year] : m_none;
        e.count += count;
        e.amount += amount;
    }
    std::vector<StatisticEntry> entries(const QString& noneLabel) const
    {
        std::vector<StatisticEntry> out;
        for (const auto& [year, e] : m_years)
            out.push_back({QString::number(year), e.count, e.amount});
        // The no-year entry appears only when something fell into it.
        if (m_none.count > 0)
            out.push_back({noneLabel, m_none.count, m_none.amount});
        return out;
    }

private:
    std::map<int, StatisticEntry> m_years;
    StatisticEntry m_none{};
};

// The collection's money rules with the currency list read once.
class LocalMoney {
public:
    // Reads the multiple-currencies setting and the currency list once, so each conversion is a
    // hash lookup.
    explicit LocalMoney(CollectionData& data) : m_multiple(data.settings().multipleCurrencies)
    {
        for (const Currency& c : CollectionSettingsStore(data).currencies())
            if (!m_currencies.contains(c.id))
                m_currencies.insert(c.id, c);
        const auto local = m_currencies.constFind(data.settings().defaultCurrency);
        // m_local stays empty when the default currency id is not in the list.
        if (local != m_currencies.cend())
            m_local = *local;
    }
    double local(const Price& p) const
    {
        // Passes the price's currency (null when its id is unknown) and the local currency to the
        // shared money rules.
        return money::localAmount(p, m_multiple, find(p.currency), m_local ? &*m_local : nullptr);
    }
    QString symbol() const
    {
        // A single-currency collection always writes "$", and so does one whose default currency
        // is not found.
        if (!m_multiple)
            return QStringLiteral("$");
        return m_local ? m_local->symbol : QStringLiteral("$");
    }
    // Empty unless several currencies are in use and the local one is known.
    QString notation() const { return m_multiple && m_local ? m_local->notation : QString(); }

private:
    const Currency* find(int id) const
    {
        const auto it = m_currencies.constFind(id);
        return it == m_currencies.cend() ? nullptr : &*it;
    }

    bool m_multiple = false;
    QHash<int, Currency> m_currencies;
    std::optional<Currency> m_local;
};

// A folder's box-set flag and, for box sets only, its retail price.
struct FolderInfo {
    bool box = false;
    Price rrp{};
};

// Distinct trimmed values, matched ignoring case, in the order met.
void addDistinct(QStringList& values, QSet<QString>& seen, const QString& value)
{
    // Blank values are dropped, and folded keys make "DVD" and "dvd" one value, kept as first
    // spelled.
    const QString v = value.trimmed();
    if (v.isEmpty())
        return;
    const QString key = v.toCaseFolded();
    if (seen.contains(key))
        return;
    seen.insert(key);
    values << v;
}

} // namespace

// The walk over the tables, one step per table.
struct CollectionStatistics::Reader {
    CollectionData& data;
    const StatisticsOptions& options;
    CollectionStatistics& out;
    // Built from `data` when the Reader is made, so it must stay declared after `data`.
    LocalMoney money{data};

    // Folder id -> its box flag and price; the first row of an id wins.
    QHash<int, FolderInfo> folders{};
    // Holds every folder's parent, lock and box flag, so counted() can walk a container chain.
    FolderPlaces places{};
    // The DVDs counted: their id -> position in `dvdYears`/`discFormats`.
    QHash<int, int> dvds{};
    // hasYear, discYear and formats are parallel vectors indexed by the position stored in `dvds`;
    // this one records whether RELEASE_DATE gave a year.
    std::vector<bool> hasYear{};
    // The year of the DVD's first disc that has one, filled only for DVDs without a release year.
    std::vector<std::optional<int>> discYear{};
    // The DVD's distinct disc formats, in disc order.
    std::vector<QStringList> formats{};
    QHash<int, int> discDvd{};   // disc id -> position of its DVD
    // Each counted DVD ends up in exactly one year entry: its own year, a disc's year, or none.
    YearTally years{};

    // Whether an item in `container` counts: in My Collection, and in no locked folder unless
    // locked folders are shown.
    bool counted(int container) const
    {
        // Uses the chains built by readFolders, so its answer holds only after every folder has
        // been read.
        const FolderPlaces::Place place = places.place(container);
        return !place.inWishlist() && (!place.locked || options.showLocked);
    }

    void readFolders()
    {
        const auto table = ownCursor(data, data.ttFolder);
        const FolderRow row(*table);
        const int id = TableRow::fieldIndex(*table, FolderRow::kFolderId);
        const int parent = TableRow::fieldIndex(*table, FolderRow::kParentId);
        const int locked = TableRow::fieldIndex(*table, FolderRow::kLocked);
        const int box = TableRow::fieldIndex(*table, FolderRow::kBox);
        for (table->first(); !table->eof(); table->next()) {
            const int key = intAt(*table, id);
            // Duplicate folder ids are skipped, and the first row stands.
            if (folders.contains(key))
                continue;
            FolderInfo f;
            f.box = table->field(box).asBool();
            if (f.box)
                f.rrp = CollectionSettingsStore::price(row);
            folders.insert(key, f);
            // Parent and lock go to FolderPlaces so that chains can be walked later.
            places.add(key, intAt(*table, parent), table->field(locked).asBool(), f.box);
        }
        // Box sets are counted only after the loop, because a box's chain may run through folders
        // that come later in the table.
        for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
            if (it->box && counted(it.key())) {
                ++out.m_boxSets;
                // Each counted box set adds its RRP in the local currency.
                out.m_rrp += money.local(it->rrp);
            }
        }
    }

    void readDvds(Tally& genres, Tally& ratings)
    {
        const auto table = ownCursor(data, data.ttDVD);
        const DvdRow row(*table);
        const int id = TableRow::fieldIndex(*table, DvdRow::kDvdId);
        const int folder = TableRow::fieldIndex(*table, DvdRow::kFolderId);
        const int genre = TableRow::fieldIndex(*table, DvdRow::kGenre);
        const int genreLocal = TableRow::fieldIndex(*table, DvdRow::kGenreLocal);
        const int rating = TableRow::fieldIndex(*table, DvdRow::kRating);
        const int ratingLocal = TableRow::fieldIndex(*table, DvdRow::kRatingLocal);
        const int released = TableRow::fieldIndex(*table, DvdRow::kReleaseDate);
        for (table->first(); !table->eof(); table->next()) {
            const int key = intAt(*table, id);
            // A repeated DVD id is skipped, and so is a DVD whose folder is in the wishlist or is
            // a hidden locked folder.
            if (dvds.contains(key) || !counted(intAt(*table, folder)))
                continue;
            // The DVD's position is the current length of the parallel vectors, which all grow by
            // one below.
            const int at = static_cast<int>(hasYear.size());
            dvds.insert(key, at);
            ++out.m_dvds;
            // Every counted DVD adds its converted RRP.
            out.m_rrp += money.local(CollectionSettingsStore::price(row));

            QStringList values;
            QSet<QString> seen;
            // Takes GENRE values first and then GENRE_LOCAL, split into single values, so a genre
            // in both fields counts once.
            for (int field : {genre, genreLocal})
                for (const QString& v : MultiValueText::split(textAt(*table, field)))
                    addDistinct(values, seen, v);
            // Counts (none) only when both fields give nothing; otherwise each genre adds one, so
            // a DVD can count in several genres.
            if (values.isEmpty())
                genres.add(noneLabel());
            for (const QString& v : values)
                genres.add(v);

            // RATING and RATING_LOCAL are joined with nothing between and trimmed, and both blank
            // gives (none).
            const QString r = (textAt(*table, rating) + textAt(*table, ratingLocal)).trimmed();
            ratings.add(r.isEmpty() ? noneLabel() : r);

            const std::optional<int> year = yearIn(textAt(*table, released));
            // Years from RELEASE_DATE are counted now; the rest wait for readDiscs.
            if (year)
                years.add(year);
            hasYear.push_back(year.has_value());
            // Keeps the parallel vectors the same length even when nothing is known yet.
            discYear.emplace_back();
            formats.emplace_back();
        }
    }

    // Discs in table order: the first disc with a year gives a DVD without a release year its year.
    void readDiscs()
    {
        const auto table = ownCursor(data, data.ttDisc);
        const int id = TableRow::fieldIndex(*table, DiscRow::kDiscId);
        const int dvd = TableRow::fieldIndex(*table, DiscRow::kDvdId);
        const int format = TableRow::fieldIndex(*table, DiscRow::kFormat);
        const int year = TableRow::fieldIndex(*table, DiscRow::kYear);
        // Format keys per DVD, so a format repeated across the discs of one DVD counts once.
        std::vector<QSet<QString>> seen(formats.size());
        for (table->first(); !table->eof(); table->next()) {
            const auto owner = dvds.constFind(intAt(*table, dvd));
            // Discs of DVDs that are not counted are skipped, and through discDvd so are their
            // cast and crew.
            if (owner == dvds.cend())
                continue;
            const auto at = static_cast<std::size_t>(*owner);
            // Maps each disc to its DVD's position for readCastCrew.
            discDvd.insert(intAt(*table, id), *owner);
            addDistinct(formats[at], seen[at], textAt(*table, format));
            // Only DVDs without a release year look at disc years, and only until one disc gives a
            // year; a disc whose YEAR holds none leaves the slot empty for the next disc.
            if (!hasYear[at] && !discYear[at])
                discYear[at] = yearIn(textAt(*table, year));
        }
        // Runs after all discs, so a DVD whose discs give no year is counted once under (none).
        for (std::size_t i = 0; i < hasYear.size(); ++i)
            if (!hasYear[i])
                years.add(discYear[i]);
    }

    void readCastCrew(Tally& cast, Tally& directors)
    {
        const auto table = ownCursor(data, data.ttCastCrew);
        const int disc = TableRow::fieldIndex(*table, CastCrewRow::kDiscId);
        const int name = TableRow::fieldIndex(*table, CastCrewRow::kName);
        const int crew = TableRow::fieldIndex(*table, CastCrewRow::kCrew);
        const int role = TableRow::fieldIndex(*table, CastCrewRow::kRole);
        // A person once per DVD: the (DVD, person) pairs met so far, per list.
        QSet<qint64> castSeen;
        QSet<qint64> directorSeen;
        const QString director = QStringLiteral("director");
        for (table->first(); !table->eof(); table->next()) {
            const auto owner = discDvd.constFind(intAt(*table, disc));
            // Rows of discs not mapped in readDiscs belong to no counted DVD.
            if (owner == discDvd.cend())
                continue;
            const QString person = textAt(*table, name).trimmed();
            if (person.isEmpty())
                continue;
            // A nonzero CREW marks a crew row, and crew rows whose role is not director are
            // dropped.
            const bool isCrew = intAt(*table, crew) != 0;
            if (isCrew && textAt(*table, role).trimmed().compare(director, Qt::CaseInsensitive) != 0)
                continue;
            Tally& tally = isCrew ? directors : cast;
            // indexOf creates the person's entry, with count 0, before the check, so the index can
            // key the pair.
            const int who = tally.indexOf(person);
            // Packs the DVD position into the high 32 bits and the person index into the low bits:
            // position 3 and person 5 give 3·2^32 + 5, so the same person on two discs of one DVD
            // meets the same key.
            const qint64 pair = (static_cast<qint64>(*owner) << 32) | static_cast<quint32>(who);
            // Cast and directors keep separate sets, so one person can count in both lists for the
            // same DVD.
            QSet<qint64>& seen = isCrew ? directorSeen : castSeen;
            if (seen.contains(pair))
                continue;
            seen.insert(pair);
            tally.bump(who);
        }
    }

    void readPurchases()
    {
        const auto table = ownCursor(data, data.ttPurchase);
        const PurchaseRow row(*table);
        const int dvd = TableRow::fieldIndex(*table, PurchaseRow::kDvdId);
        const int box = TableRow::fieldIndex(*table, PurchaseRow::kFolderId);
        const std::pair<int, int> dates[] = {
            {TableRow::fieldIndex(*table, PurchaseRow::kOrderDate),
             TableRow::fieldIndex(*table, PurchaseRow::kOrderDateSelect)},
            {TableRow::fieldIndex(*table, PurchaseRow::kReceiveDate),
             TableRow::fieldIndex(*table, PurchaseRow::kReceiveDateSelect)},
            {TableRow::fieldIndex(*table, PurchaseRow::kShipDate),
             TableRow::fieldIndex(*table, PurchaseRow::kShipDateSelect)},
        };
        YearTally bought;
        for (table->first(); !table->eof(); table->next()) {
            const int dvdId = intAt(*table, dvd);
            const int boxId = intAt(*table, box);
            bool belongs = false;
            // A purchase names either a DVD or, when the DVD id is -1, a box set; one with both
            // ids at -1 never counts.
            if (dvdId != -1) {
                belongs = dvds.contains(dvdId);
            } else if (boxId != -1) {
                const auto f = folders.constFind(boxId);
                // A box purchase counts only for a folder that is a box set in My Collection and,
                // when locked, is shown.
                belongs = f != folders.cend() && f->box && counted(boxId);
            }
            if (!belongs)
                continue;
            std::optional<int> year;
            // Tries the order, receive and ship dates in turn: the first whose set flag is on and
            // whose day number is a real date gives the year, and the assignment inside the
            // condition stops the loop there.
            for (const auto& [date, set] : dates) {
                if (table->field(set).asBool() && (year = yearOfDay(table->field(date).value())))
                    break;
            }
            // The freight is in the purchase's currency, at its rate.
            const Price price = CollectionSettingsStore::price(row);
            // Price and freight are converted separately and then added.
            const double spent = money.local(price) + money.local({row.freightPrice(), price.currency, price.rate});
            // The year tally carries count and money together, so purchases and spending per year
            // share one entry.
            bought.add(year, 1, spent);
            ++out.m_purchases;
            // m_paid is summed unrounded and rounded once in read().
            out.m_paid += spent;
        }
        // Purchases with no usable date land in (no date), which comes last.
        out.m_purchaseYears = bought.entries(noDateLabel());
    }
};

CollectionStatistics CollectionStatistics::read(CollectionData& data, const StatisticsOptions& options)
{
    CollectionStatistics out;
    // The Reader holds references to data, options and out, and its passes write totals straight
    // into `out`.
    Reader reader{data, options, out};
    // Symbol and notation are kept so that moneyText works without the collection.
    out.m_symbol = reader.money.symbol();
    out.m_notation = reader.money.notation();

    Tally genres;
    Tally ratings;
    Tally formats;
    Tally cast;
    Tally directors;
    // The order is required, because each pass uses what the earlier ones built: folders for
    // counted(), dvds for discs and purchases, discDvd for cast and crew.
    reader.readFolders();
    reader.readDvds(genres, ratings);
    reader.readDiscs();
    // Formats are tallied once per DVD here, after all discs are read, and a DVD with no disc
    // format counts under (none).
    for (const QStringList& values : reader.formats) {
        if (values.isEmpty())
            formats.add(noneLabel());
        for (const QString& v : values)
            formats.add(v);
    }
    reader.readCastCrew(cast, directors);
    reader.readPurchases();

    // (none) goes last in each of these lists.
    out.m_genre = genres.byCount(noneLabel());
    out.m_rating = ratings.byCount(noneLabel());
    out.m_format = formats.byCount(noneLabel());
    out.m_year = reader.years.entries(noneLabel());
    // A topCount of zero or below keeps no names at all.
    const int top = std::max(0, options.topCount);
    // An empty label puts nothing last, since every name was trimmed and is non-empty.
    out.m_cast = cast.byCount(QString(), top);
    out.m_directors = directors.byCount(QString(), top);
    // Totals are rounded to cents only after summing.
    out.m_paid = money::roundToCents(out.m_paid);
    out.m_rrp = money::roundToCents(out.m_rrp);
    for (StatisticEntry& e : out.m_purchaseYears)
        e.amount = money::roundToCents(e.amount);
    return out;
}

QString CollectionStatistics::moneyText(double amount, const QLocale& locale) const
{
    // The amount text is trimmed before the symbol goes in front; with "$" and no notation the
    // result is "$" plus the locale's amount.
    QString text = m_symbol + money::amountText(amount, locale).trimmed();
    if (!m_notation.isEmpty())
        text += QLatin1Char(' ') + m_notation;
    return text;
}

StatisticSeries CollectionStatistics::series(StatisticKind kind, const QLocale& locale) const
{
    // How each statistic is named and drawn, and the counts it shows; the value of the collection
    // has none of its own: it adds up the money spent year by year.
    struct Layout {
        StatisticKind kind;
        const char* title;
        const char* labelHeading;
        const char* valueHeading;
        bool money;
        ChartShape shape;
        // Points at the member that holds this statistic's entries; it is null for the value
        // statistic, which is built below.
        std::vector<StatisticEntry> CollectionStatistics::*entries;
    };
    // One row per kind, found by `kind` and not by position.
    static constexpr Layout kLayouts[] = {
        {StatisticKind::Genre, "DVDs by genre", "Genre", "DVDs", false, ChartShape::HorizontalBars,
         &CollectionStatistics::m_genre},
        {StatisticKind::Year, "DVDs by year of release", "Year", "DVDs", false, ChartShape::Bars,
         &CollectionStatistics::m_year},
        {StatisticKind::Rating, "DVDs by rating", "Rating", "DVDs", false, ChartShape::Pie, &CollectionStatistics::m_rating},
        {StatisticKind::Format, "DVDs by video format", "Format", "DVDs", false, ChartShape::Pie,
         &CollectionStatistics::m_format},
        {StatisticKind::PurchasesPerYear, "Purchases per year", "Year", "Purchases", false, ChartShape::Bars,
         &CollectionStatistics::m_purchaseYears},
        {StatisticKind::SpentPerYear, "Money spent per year", "Year", "Spent", true, ChartShape::Bars,
         &CollectionStatistics::m_purchaseYears},
        {StatisticKind::Value, "Value of the collection", "Year", "Spent to date", true, ChartShape::Line, nullptr},
        {StatisticKind::Cast, "Most frequent cast members", "Cast member", "DVDs", false, ChartShape::HorizontalBars,
         &CollectionStatistics::m_cast},
        {StatisticKind::Directors, "Most frequent directors", "Director", "DVDs", false, ChartShape::HorizontalBars,
         &CollectionStatistics::m_directors},
    };
    StatisticSeries s;
    s.kind = kind;
    // This default heading remains when no layout matches, as for StatisticKind::Count.
    s.valueHeading = QStringLiteral("DVDs");
    const auto layout = std::find_if(std::begin(kLayouts), std::end(kLayouts), [kind](const Layout& l) { return l.kind == kind; });
    // An unknown kind returns a series with no title and no entries.
    if (layout == std::end(kLayouts))
        return s;
    s.title = QString::fromLatin1(layout->title);
    s.labelHeading = QString::fromLatin1(layout->labelHeading);
    s.valueHeading = QString::fromLatin1(layout->valueHeading);
    s.money = layout->money;
    s.shape = layout->shape;
    if (layout->entries) {
        // PurchasesPerYear and SpentPerYear share m_purchaseYears, and value() picks count or
        // amount through `money`.
        s.entries = this->*(layout->entries);
        return s;
    }
    // The note's totals include undated purchases.
    s.note = QStringLiteral("Price paid: %1 · Retail price (RRP): %2 · Purchases: %3")
                 .arg(moneyText(m_paid, locale), moneyText(m_rrp, locale))
                 .arg(m_purchases);
    double total = 0.0;
    // Builds a running total over the dated years: 2019 spending 10.00 and 2020 spending 5.50 give
    // 10.00 then 15.50, and each count stays that year's purchases.
    for (const StatisticEntry& e : m_purchaseYears) {
        // Undated money appears only in the note, never on the time line.
        if (e.label == noDateLabel())
            continue;
        total += e.amount;
        // Each point is rounded, while the running total itself stays unrounded.
        s.entries.push_back({e.label, e.count, money::roundToCents(total)});
    }
    return s;
}

std::vector<StatisticSeries> CollectionStatistics::allSeries(const QLocale& locale) const
{
    std::vector<StatisticSeries> out;
    // Position k holds kind k, which the window's list rows rely on.
    for (int k = 0; k < static_cast<int>(StatisticKind::Count); ++k)
        out.push_back(series(static_cast<StatisticKind>(k), locale));
    return out;
}

} // namespace shelfwise
