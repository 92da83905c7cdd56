// shelfwise-cli print: one of the six reports of a collection written to a PDF file, through the
// same report engine the program prints and previews with.
#include "CliCollection.h"
#include "CliCommand.h"
#include "CliRegistry.h"
#include "CliUi.h"

#include "reports/ReportBuilder.h"
#include "reports/ReportPages.h"

#include <QDate>
#include <QFileInfo>

#include <optional>

namespace shelfwise {

namespace {

const QString kName = QStringLiteral("print");

std::optional<ReportKind> kindOf(const QString& name)
{
    if (name == QLatin1String("titles"))
        return ReportKind::Titles;
    if (name == QLatin1String("mini"))
        return ReportKind::Mini;
    if (name == QLatin1String("detailed"))
        return ReportKind::Detailed;
    if (name == QLatin1String("loans"))
        return ReportKind::Loans;
    if (name == QLatin1String("value"))
        return ReportKind::Value;
    if (name == QLatin1String("rrp"))
        return ReportKind::ValueAndRrp;
    return std::nullopt;
}

std::optional<ReportInclude> includeOf(const QString& name)
{
    if (name == QLatin1String("collection"))
        return ReportInclude::Collection;
    if (name == QLatin1String("wishlist"))
        return ReportInclude::Wishlist;
    if (name == QLatin1String("both"))
        return ReportInclude::Both;
    return std::nullopt;
}

// The default title of each report's opener.
QString defaultTitle(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Loans: return QStringLiteral("My DVD loan list");
    case ReportKind::Value:
    case ReportKind::ValueAndRrp: return QStringLiteral("My DVD purchase list");
    default: return QStringLiteral("My DVD Collection");
    }
}

int usage(const QString& error)
{
    cliErr(QStringLiteral("shelfwise-cli: %1\nTry 'shelfwise-cli print --help'.").arg(error));
    return kCliUsage;
}

int run(const QStringList& args)
{
    QString error;
    const std::optional<CliOptions> o =
        parseCliOptions(kName, args, {QStringLiteral("--report"), QStringLiteral("--include"),
                                      QStringLiteral("--title"), QStringLiteral("--pdf")},
                        {QStringLiteral("--no-header"), QStringLiteral("--no-footer")}, error);
    if (!o)
        return usage(error);
    if (o->help) {
        cliOut(CliRegistry::find({kName})->help.trimmed());
        return kCliOk;
    }
    if (o->positional.size() != 1)
        return usage(QStringLiteral("print takes one COLLECTION"));
    const std::optional<ReportKind> kind = kindOf(o->value(QStringLiteral("--report")));
    if (!kind)
        return usage(QStringLiteral("--report takes titles, mini, detailed, loans, value or rrp"));
    const std::optional<ReportInclude> include = includeOf(o->value(QStringLiteral("--include"), QStringLiteral("both")));
    if (!include)
        return usage(QStringLiteral("--include takes collection, wishlist or both"));
    const QString pdf = o->value(QStringLiteral("--pdf"));
    if (pdf.isEmpty())
        return usage(QStringLiteral("print needs --pdf OUT.pdf"));

    CliUi ui(o->password);
    CliCollection collection(ui);
    if (!collection.open(o->positional.first()))
        return kCliFailed;
    ReportRequest request;
    request.kind = *kind;
    request.include = *include;
    request.title = o->has(QStringLiteral("--title")) ? o->value(QStringLiteral("--title")) : defaultTitle(*kind);
    request.collectionPath = QFileInfo(collection.path()).absoluteFilePath();
    request.date = QDate::currentDate();
    request.header = !o->has(QStringLiteral("--no-header"));
    request.footer = !o->has(QStringLiteral("--no-footer"));
    // Items in locked folders are listed when the password that unlocks them was given.
    const QString own = collection.data().security().password;
    request.showLocked = o->password && (own.isEmpty() || *o->password == own);

    std::optional<ReportData> report = ReportBuilder(collection.data()).build(request);
    if (!report)
        return kCliFailed;
    ReportPages pages(std::move(*report), ReportPages::defaultPageLayout());
    pages.paginate();
    if (!pages.writePdf(pdf, &error)) {
        cliErr(error);
        return kCliFailed;
    }
    return kCliOk;
}

const bool registered = CliRegistry::add(
    {kName, QStringLiteral("write a report of the collection to a PDF file"),
     QStringLiteral("usage: shelfwise-cli print COLLECTION.swl --report titles|mini|detailed|loans|value|rrp\n"
                    "                          [--include collection|wishlist|both] [--title TEXT]\n"
                    "                          [--no-header] [--no-footer] [--password TEXT] --pdf OUT.pdf\n"
                    "\n"
                    "Writes one of the reports to OUT.pdf: the list of titles, the mini or detailed\n"
                    "descriptions (of My Collection, My Wishlist or both), the loan list, or the purchase\n"
                    "lists (collection value, with RRP). --no-header leaves out the title box, --no-footer\n"
                    "the page numbers. The purchase lists leave out items in locked folders unless\n"
                    "--password unlocks them.\n"),
     &run});

} // namespace

} // namespace shelfwise
