// shelfwise-cli loans: every loan of a collection, one line each, as the Loan Manager lists them.
#include "CliCollection.h"
#include "CliCommand.h"
#include "CliRegistry.h"
#include "CliUi.h"

#include "loans/LoanService.h"

#include <QDate>

namespace shelfwise {

namespace {

const QString kName = QStringLiteral("loans");

int usage(const QString& error)
{
    cliErr(QStringLiteral("shelfwise-cli: %1\nTry 'shelfwise-cli loans --help'.").arg(error));
    return kCliUsage;
}

// A cell of a tab-separated line: tabs and line breaks become blanks.
QString cell(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

QString isoDate(const QDate& date) { return date.isValid() ? date.toString(Qt::ISODate) : QString(); }

int run(const QStringList& args)
{
    QString error;
    const std::optional<CliOptions> o = parseCliOptions(kName, args, {QStringLiteral("--today")},
                                                        {QStringLiteral("--overdue")}, error);
    if (!o)
        return usage(error);
    if (o->help) {
        cliOut(CliRegistry::find({kName})->help.trimmed());
        return kCliOk;
    }
    if (o->positional.size() != 1)
        return usage(QStringLiteral("loans takes one COLLECTION"));
    QDate today = QDate::currentDate();
    if (o->has(QStringLiteral("--today"))) {
        today = QDate::fromString(o->value(QStringLiteral("--today")), Qt::ISODate);
        if (!today.isValid())
            return usage(QStringLiteral("--today takes a date YYYY-MM-DD"));
    }

    CliUi ui(o->password);
    CliCollection collection(ui);
    if (!collection.open(o->positional.first()))
        return kCliFailed;
    // Items in locked folders are listed when the password that unlocks them was given.
    const QString own = collection.data().security().password;
    const bool showLocked = o->password && (own.isEmpty() || *o->password == own);
    const bool overdueOnly = o->has(QStringLiteral("--overdue"));
    for (const LoanEntry& e : LoanService(collection.data()).loans(showLocked, today)) {
        if (overdueOnly && !e.overdue)
            continue;
        const QString kind = e.item.kind == LoanItem::Kind::Dvd ? QStringLiteral("DVD") : QStringLiteral("BOX");
        QStringList line{kind + QLatin1Char(' ') + QString::number(e.item.id), cell(e.title), cell(e.name),
                         isoDate(e.date), isoDate(e.due)};
        if (e.overdue)
            line << QStringLiteral("overdue");
        cliOut(line.join(QLatin1Char('\t')));
    }
    return kCliOk;
}

const bool registered = CliRegistry::add(
    {kName, QStringLiteral("list the items on loan"),
     QStringLiteral("usage: shelfwise-cli loans COLLECTION.swl [--overdue] [--today YYYY-MM-DD] [--password TEXT]\n"
                    "\n"
                    "Lists every loan, one line each, tab-separated: the item (DVD or BOX and its id),\n"
                    "its title, the borrower, the loan date and the due date (YYYY-MM-DD, empty when\n"
                    "none), and \"overdue\" when the due date has passed. --overdue lists only those;\n"
                    "--today counts from another day than today. Items in locked folders are listed\n"
                    "when --password unlocks them.\n"),
     &run});

} // namespace

} // namespace shelfwise
