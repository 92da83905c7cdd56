// CollectionStatistics: the numbers behind the statistics window and `shelfwise-cli stats` -- how
// the DVDs of My Collection spread over genres, release years, ratings and video formats, what was
// bought and spent per year in the local currency, what the collection is worth, and the cast
// members and directors met most often.
//
// Rules:
//   - Only My Collection counts: a DVD, box set or purchase whose container chain ends in My
//     Wishlist is left out. Items inside a locked folder (at any depth) count only when locked
//     folders are shown. A chain that loops or names a missing folder counts as My Collection.
//   - Genres: the values of GENRE followed by those of GENRE_LOCAL, trimmed, blanks dropped, each
//     value once per DVD (ignoring case); a DVD with several genres counts in each of them.
//   - Rating: RATING followed by RATING_LOCAL, trimmed.
//   - Year: the first four-digit number (1800 to 2999) in the DVD's RELEASE_DATE; when it has
//     none, that of its first disc's YEAR that has one.
//   - Format: each distinct FORMAT of the DVD's discs, trimmed, once per DVD.
//   - A DVD with no value of a statistic counts under "(none)", which always comes last.
//   - Counted groups are ordered by count, most first, then by label ignoring case; years go in
//     ascending order.
//   - Purchases: the purchase rows of the DVDs and box sets counted. A purchase's year is that of
//     its order date when set, else of its receive date, else of its ship date (each only when its
//     "is set" flag is on); "(no date)" otherwise. Money is the price paid plus the freight (both
//     in the purchase's currency) in the local currency by the collection's money rules (Money.h:
//     foreign prices divided by their stored rate, unknown currencies and unusable rates taken as
//     they are, each amount's cents rounded half to even).
//   - Value: the money paid summed over every purchase counted, and the recommended retail price
//     (RRP) of every DVD and box set counted, both in the local currency; the value over time is
//     the running total of the money spent, year by year (purchases without a date count in the
//     totals only).
//   - Cast and directors: the names of the cast rows (CREW 0) and of the crew rows whose role is
//     "Director" (ignoring case and blanks around it) of the discs of the DVDs counted, trimmed; a
//     person counts once per DVD whatever the number of discs or roles. The top entries are kept
//     (topCount, 10 by default).
//
// The tables are read once each, through cursors of their own: the shared cursors' filters and
// positions are never touched. Engine errors are raised to the caller.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

namespace shelfwise {

class CollectionData;

// One bar or slice: a label, how many, and (for money) an amount in the local currency.
struct StatisticEntry {
    QString label{};
    int count = 0;
    double amount = 0.0;

    friend bool operator==(const StatisticEntry&, const StatisticEntry&) = default;
};

// The statistics, in the order the window lists them.
enum class StatisticKind { Genre, Year, Rating, Format, PurchasesPerYear, SpentPerYear, Value, Cast, Directors, Count };

// How a statistic is best drawn.
enum class ChartShape { Bars, HorizontalBars, Pie, Line };

// One statistic laid out for a chart, a table or the command line.
struct StatisticSeries {
    StatisticKind kind = StatisticKind::Genre;
    QString title{};           // "DVDs by genre"
    QString labelHeading{};    // "Genre"
    QString valueHeading{};    // "DVDs", "Spent"
    bool money = false;        // the values are amounts, not counts
    ChartShape shape = ChartShape::Bars;
    QString note{};            // a line under the title (the value's totals)
    std::vector<StatisticEntry> entries{};

    double value(const StatisticEntry& e) const { return money ? e.amount : e.count; }
};

struct StatisticsOptions {
    bool showLocked = false;   // count the items of locked folders
    int topCount = 10;         // cast members and directors kept
};

class CollectionStatistics {
public:
    static CollectionStatistics read(CollectionData& data, const StatisticsOptions& options = {});

    static QString noneLabel() { return QStringLiteral("(none)"); }
    static QString noDateLabel() { return QStringLiteral("(no date)"); }

    int dvdCount() const { return m_dvds; }
    int boxSetCount() const { return m_boxSets; }
    int purchaseCount() const { return m_purchases; }
    double valuePaid() const { return m_paid; }
    double valueRrp() const { return m_rrp; }

    const std::vector<StatisticEntry>& byGenre() const { return m_genre; }
    const std::vector<StatisticEntry>& byYear() const { return m_year; }
    const std::vector<StatisticEntry>& byRating() const { return m_rating; }
    const std::vector<StatisticEntry>& byFormat() const { return m_format; }
    // count = purchases, amount = money spent, per purchase year.
    const std::vector<StatisticEntry>& purchasesByYear() const { return m_purchaseYears; }
    const std::vector<StatisticEntry>& topCast() const { return m_cast; }
    const std::vector<StatisticEntry>& topDirectors() const { return m_directors; }

    // The local currency as amounts are written: symbol + amount + " " + notation, or "$" + amount
    // with a single currency.
    QString moneyText(double amount, const QLocale& locale = QLocale()) const;

    StatisticSeries series(StatisticKind kind, const QLocale& locale = QLocale()) const;
    // Every statistic, in StatisticKind order.
    std::vector<StatisticSeries> allSeries(const QLocale& locale = QLocale()) const;

private:
    struct Reader;

    int m_dvds = 0;
    int m_boxSets = 0;
    int m_purchases = 0;
    double m_paid = 0.0;
    double m_rrp = 0.0;
    QString m_symbol = QStringLiteral("$");
    QString m_notation{};
    std::vector<StatisticEntry> m_genre;
    std::vector<StatisticEntry> m_year;
    std::vector<StatisticEntry> m_rating;
    std::vector<StatisticEntry> m_format;
    std::vector<StatisticEntry> m_purchaseYears;
    std::vector<StatisticEntry> m_cast;
    std::vector<StatisticEntry> m_directors;
};

} // namespace shelfwise
