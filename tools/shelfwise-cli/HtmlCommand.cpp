// shelfwise-cli export html: writes the collection's static web site into a folder, as the wizard's
// HTML pages do.
#include "CliCollection.h"
#include "CliCommand.h"
#include "CliRegistry.h"
#include "CliUi.h"

#include "exchange/HtmlSiteWriter.h"
#include "program/AppPaths.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <exception>

#include <unistd.h>

namespace shelfwise {

namespace {

const QString kName = QStringLiteral("export html");

const QString kHelp = QStringLiteral(
    "usage: shelfwise-cli export html [options] COLLECTION.swl OUTDIR\n"
    "\n"
    "Writes a static web site of the collection into OUTDIR (made when missing): index.html, one page\n"
    "per DVD and per box set, the style sheet and, with --images, thumbnails. Files of the same names\n"
    "in OUTDIR are replaced; other files are left alone.\n"
    "\n"
    "Options:\n"
    "  --include collection|wishlist|both   which items the site holds (default: collection)\n"
    "  --style blue-gray|yellow-orange|grayscale   the colours (default: blue-gray)\n"
    "  --frames             a page with frames: the menu is written once, not on every page\n"
    "  --images             thumbnails of the covers (150 pixels high)\n"
    "  --title TEXT         the site's title (default: the collection file's name)\n"
    "  --templates DIR      the template folder (default: the installed HTemplate)\n"
    "  --password TEXT      the collection's password; also shows what locked folders hold\n"
    "\n"
    "Exit status: 0 written, 1 the collection could not be read or the site not written, 2 a usage error.\n");

int usage(const QString& error)
{
    cliErr(QStringLiteral("shelfwise-cli: ") + error + QStringLiteral("\nTry 'shelfwise-cli export html --help'."));
    return kCliUsage;
}

int run(const QStringList& args)
{
    QString error;
    const std::optional<CliOptions> o = parseCliOptions(
        kName, args, {QStringLiteral("--include"), QStringLiteral("--style"), QStringLiteral("--templates"), QStringLiteral("--title")},
        {QStringLiteral("--frames"), QStringLiteral("--images")}, error);
    if (!o)
        return usage(error);
    if (o->help) {
        cliOut(kHelp.trimmed());
        return kCliOk;
    }
    if (o->positional.size() != 2)
        return usage(QStringLiteral("export html needs a collection file and an output folder"));

    HtmlExportOptions options;
    const std::optional<HtmlExportOptions::Include> include =
        HtmlExportOptions::includeFromName(o->value(QStringLiteral("--include"), QStringLiteral("collection")));
    if (!include)
        return usage(QStringLiteral("--include takes collection, wishlist or both"));
    const std::optional<HtmlExportOptions::Style> style =
        HtmlExportOptions::styleFromName(o->value(QStringLiteral("--style"), QStringLiteral("blue-gray")));
    if (!style)
        return usage(QStringLiteral("--style takes blue-gray, yellow-orange or grayscale"));
    const AppPaths paths;
    options.include = *include;
    options.style = *style;
    options.frames = o->has(QStringLiteral("--frames"));
    options.images = o->has(QStringLiteral("--images"));
    options.templatesDir = o->value(QStringLiteral("--templates"), paths.templatesDir());
    options.imagesDir = paths.imagesDir();
    options.title = o->value(QStringLiteral("--title"), QFileInfo(o->positional.at(0)).completeBaseName());
    options.date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);

    const QString outDir = o->positional.at(1);
    if (!QDir().mkpath(outDir)) {
        cliErr(QStringLiteral("Could not make the folder ") + outDir);
        return kCliFailed;
    }
    options.outputDir = QFileInfo(outDir).absoluteFilePath();

    CliUi ui(o->password);
    CliCollection c(ui);
    if (!c.open(o->positional.at(0)))
        return kCliFailed;
    const QString own = c.data().security().password;
    options.showLockedFolders = o->password && (own.isEmpty() || *o->password == own);

    try {
        HtmlSiteWriter writer(c.data(), options);
        if (const std::optional<QString> failure = writer.prepare()) {
            cliErr(*failure);
            return kCliFailed;
        }
        if (writer.suggestsFrames())
            cliErr(QStringLiteral("Note: without frames every page carries the whole menu; this site takes about %1. "
                                  "--frames writes the menu once.")
                       .arg(QLocale().formattedDataSize(writer.estimatedBytes())));
        const bool terminal = isatty(STDERR_FILENO) != 0;
        if (terminal)
            writer.setProgress([](int done, int total) { std::fprintf(stderr, "\r%d/%d", done, total); });
        const HtmlSiteWriter::Result result = writer.write();
        if (terminal && writer.itemCount() > 0)
            std::fputc('\n', stderr);
        if (result.outcome != HtmlSiteWriter::Outcome::Done) {
            cliErr(result.message);
            return kCliFailed;
        }
        cliOut(QStringLiteral("%1 item pages written to %2").arg(result.itemsWritten).arg(QDir::toNativeSeparators(options.outputDir)));
        return kCliOk;
    } catch (const std::exception& e) {
        cliErr(QString::fromUtf8(e.what()));
        return kCliFailed;
    }
}

const bool registered = CliRegistry::add({kName, QStringLiteral("write a static web site of the collection"), kHelp, &run});

} // namespace

} // namespace shelfwise
