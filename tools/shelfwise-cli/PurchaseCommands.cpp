// shelfwise-cli purchases: the purchase totals of a collection, as the Purchase Manager's summary
// shows them when it opens (every purchase of the collection).
#include "CliCollection.h"
#include "CliCommand.h"
#include "CliRegistry.h"
#include "CliUi.h"

#include "purchases/PurchaseSummary.h"

namespace shelfwise {

namespace {

const QString kName = QStringLiteral("purchases");

int usage(const QString& error)
{
    cliErr(QStringLiteral("shelfwise-cli: %1\nTry 'shelfwise-cli purchases --help'.").arg(error));
    return kCliUsage;
}

int run(const QStringList& args)
{
    QString error;
    const std::optional<CliOptions> o = parseCliOptions(kName, args, {}, {QStringLiteral("--all-items")}, error);
    if (!o)
        return usage(error);
    if (o->help) {
        cliOut(CliRegistry::find({kName})->help.trimmed());
        return kCliOk;
    }
    if (o->positional.size() != 1)
        return usage(QStringLiteral("purchases takes one COLLECTION"));

    CliUi ui(o->password);
    CliCollection collection(ui);
    if (!collection.open(o->positional.first()))
        return kCliFailed;
    const QString own = collection.data().security().password;
    const bool showLocked = o->password && (own.isEmpty() || *o->password == own);
    PurchaseQuery query;
    query.allItems = o->has(QStringLiteral("--all-items"));
    const PurchaseSummary summary =
        PurchaseSummary::read(collection.data(), showLocked, QLocale(),
                              query.allItems ? PurchaseSummary::Reading::EveryItem : PurchaseSummary::Reading::Purchased);
    const std::vector<PurchaseListRow> rows = summary.rows(query);
    cliOut((query.allItems ? QStringLiteral("Total movies : ") : QStringLiteral("Total purchase records : ")) +
           QString::number(rows.size()));
    for (const QString& line : PurchaseSummary::summaryLines(PurchaseSummary::totals(rows), summary.currencySymbol()))
        cliOut(line);
    return kCliOk;
}

const bool registered = CliRegistry::add(
    {kName, QStringLiteral("show the purchase totals"),
     QStringLiteral("usage: shelfwise-cli purchases COLLECTION.swl [--all-items] [--password TEXT]\n"
                    "\n"
                    "Shows the totals of the purchases of My Collection: the records, titles and box\n"
                    "sets counted, and the total spent, the average, the most expensive and the\n"
                    "cheapest item, of the price paid and of the RRP, in the local currency. By default\n"
                    "the purchase records are counted; --all-items counts every item, bought or not.\n"
                    "Items in locked folders count when --password unlocks them.\n"),
     &run});

} // namespace

} // namespace shelfwise
