// shelfwise-cli stats: the numbers behind the statistics window -- the DVDs of My Collection by
// genre, year, rating and format, the purchases and money spent per year, the collection's value
// and the most frequent cast members and directors -- as text or as CSV.
#include "CliCollection.h"
#include "CliCommand.h"
#include "CliRegistry.h"
#include "CliUi.h"

#include "browse/stats/CollectionStatistics.h"
#include "storage/Error.h"

#include <QLocale>

#include <algorithm>

namespace shelfwise {

namespace {

const QString kName = QStringLiteral("stats");

// Prints the error and the help hint on stderr and returns the usage status, so callers can write
// `return usage(...)` directly.
int usage(const QString& error)
{
    cliErr(QStringLiteral("shelfwise-cli: %1\nTry 'shelfwise-cli stats --help'.").arg(error));
    return kCliUsage;
}

QString csvField(const QString& text)
{
    // Quotes only a field that contains a comma, a quote, CR or LF. "Drama, Crime" becomes
    // "\"Drama, Crime\"", and each inner quote is doubled.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One line per entry: statistic, label, count, amount (two decimals, a point).
void printCsv(const CollectionStatistics& stats)
{
    cliOut(QStringLiteral("statistic,label,count,amount"));
    // The series are read with the C locale rather than the user's, and `QString::number` always
    // writes a point. An amount of 12.5 becomes "12.50"; non-money series leave the amount empty.
    for (const StatisticSeries& s : stats.allSeries(QLocale::c()))
        for (const StatisticEntry& e : s.entries)
            cliOut(QStringLiteral("%1,%2,%3,%4")
                       .arg(csvField(s.title), csvField(e.label))
                       .arg(e.count)
                       .arg(s.money ? QString::number(e.amount, 'f', 2) : QString()));
}

void printText(const CollectionStatistics& stats)
{
    // A default-constructed QLocale follows the system locale, so text output and money formatting
    // differ from machine to machine, unlike the CSV.
    const QLocale locale;
    cliOut(QStringLiteral("DVDs: %1").arg(stats.dvdCount()));
    cliOut(QStringLiteral("Box sets: %1").arg(stats.boxSetCount()));
    cliOut(QStringLiteral("Purchases: %1").arg(stats.purchaseCount()));
    cliOut(QStringLiteral("Price paid: %1").arg(stats.moneyText(stats.valuePaid(), locale)));
    cliOut(QStringLiteral("Retail price (RRP): %1").arg(stats.moneyText(stats.valueRrp(), locale)));
    for (const StatisticSeries& s : stats.allSeries(locale)) {
        cliOut(QString());
        cliOut(s.title);
        // Width is the longest label in the series. A negative field width in `arg` left-aligns
        // and pads: with "DVD" and "Blu-ray", width is 7 and "DVD" gets four trailing spaces.
        int width = 0;
        for (const StatisticEntry& e : s.entries)
            width = std::max(width, static_cast<int>(e.label.size()));
        if (s.entries.empty())
            cliOut(QStringLiteral("  (nothing)"));
        for (const StatisticEntry& e : s.entries) {
            // Money series show the formatted amount; every other series shows the count.
            const QString value = s.money ? stats.moneyText(e.amount, locale) : QString::number(e.count);
            cliOut(QStringLiteral("  %1  %2").arg(e.label, -width).arg(value));
        }
    }
}

int run(const QStringList& args)
{
    QString error;
    // "--top" is given in the first list and "--csv" in the second; the usage text gives --top a
    // value N and --csv none.
    const std::optional<CliOptions> o =
        parseCliOptions(kName, args, {QStringLiteral("--top")}, {QStringLiteral("--csv")}, error);
    if (!o)
        return usage(error);
    if (o->help) {
        // The help text comes from the registry entry added at the end of this file.
        cliOut(CliRegistry::find({kName})->help.trimmed());
        return kCliOk;
    }
    if (o->positional.size() != 1)
        return usage(QStringLiteral("stats takes one COLLECTION"));
    StatisticsOptions options;
    if (o->has(QStringLiteral("--top"))) {
        bool ok = false;
        // A non-number fails `toInt`, and "0" or "-3" fail the check below. Without --top,
        // `topCount` keeps its StatisticsOptions default.
        options.topCount = o->value(QStringLiteral("--top")).toInt(&ok);
        if (!ok || options.topCount < 1)
            return usage(QStringLiteral("--top takes a number of 1 or more"));
    }

    CliUi ui(o->password);
    CliCollection collection(ui);
    // When the file does not open, this command prints nothing of its own and just returns the
    // failure status.
    if (!collection.open(o->positional.first()))
        return kCliFailed;
    const QString own = collection.data().security().password;
    // Locked items count only when --password is given and the collection has no password or it
    // matches. With no --password, locked items stay out even in an unprotected collection, and a
    // wrong password silently leaves them out.
    options.showLocked = o->password && (own.isEmpty() || *o->password == own);
    // A `tome::Error` thrown while reading or printing the statistics is reported on stderr and
    // returns the failure status.
    try {
        const CollectionStatistics stats = CollectionStatistics::read(collection.data(), options);
        if (o->has(QStringLiteral("--csv")))
            printCsv(stats);
        else
            printText(stats);
    } catch (const tome::Error& e) {
        cliErr(QStringLiteral("shelfwise-cli: ") + QString::fromStdString(e.what()));
        return kCliFailed;
    }
    return kCliOk;
}

// Registration runs during static initialisation of this file, before `run` looks the entry up
// again by name for --help.
const bool registered = CliRegistry::add(
    {kName, QStringLiteral("show the statistics of the collection"),
     QStringLiteral("usage: shelfwise-cli stats COLLECTION.swl [--csv] [--top N] [--password TEXT]\n"
                    "\n"
                    "Shows the statistics of My Collection, as the Statistics window charts them: the\n"
                    "DVDs by genre (a DVD with several genres counts in each), by year of release, by\n"
                    "rating and by video format; the purchases and the money spent per year and the\n"
                    "value of the collection, in the local currency; and the cast members and\n"
                    "directors met most often (the top 10, or N with --top). --csv writes one line\n"
                    "per entry: statistic,label,count,amount. Items in locked folders count when\n"
                    "--password unlocks them.\n"),
     &run});

} // namespace

} // namespace shelfwise
