// shelfwise-cli import csv and export csv: the CSV import and export of the wizard, run on a
// collection file. The import saves the collection through the program's save when it has imported
// rows; its warning log goes to stderr.
#include "CliCollection.h"
#include "CliCommand.h"
#include "CliRegistry.h"
#include "CliUi.h"

#include "collection/picklists/PickListStore.h"
#include "collection/rows/FolderRow.h"
#include "exchange/CsvExporter.h"
#include "exchange/CsvImportSettings.h"
#include "exchange/CsvImporter.h"
#include "program/AppPaths.h"
#include "program/IniFile.h"
#include "program/ProgramSettings.h"
#include "program/UserFolders.h"

#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <unistd.h>

namespace shelfwise {

namespace {

// The CLI's services, but the questions about a title (already held; its leading article moved)
// are asked on a terminal. Without one a title is kept as it is and not imported again.
class CsvImportUi : public CliUi {
public:
    using CliUi::CliUi;

    // Only two cases are asked here: Confirmations with Yes/No buttons, and Yes/No/All questions.
    // Every other message goes to CliUi. Answers read here do not set told(); only CliUi::message
    // sets it.
    MessageResult message(MessageKind kind, const QString& text, MessageButtons buttons) override
    {
        // Any other message kind with Yes/No buttons falls through and gets No. The loop repeats
        // until the line is exactly "y" or "n"; nothing is trimmed, so "y " asks again. End of
        // input counts as No.
        if (buttons == MessageButtons::YesNo && kind == MessageKind::Confirmation && isatty(STDIN_FILENO)) {
            std::fprintf(stderr, "%s\n", displayText(text).toUtf8().constData());
            for (;;) {
                std::fprintf(stderr, "[y]es or [n]o? ");
                std::fflush(stderr);
                std::string line;
                if (!std::getline(std::cin, line))
                    return MessageResult::No;
                if (line == "y")
                    return MessageResult::Yes;
                if (line == "n")
                    return MessageResult::No;
            }
        }
        // Also reached by a Yes/No Confirmation when stdin is not a terminal, which then gets
        // CliUi's No.
        if (buttons != MessageButtons::YesNoAll)
            return CliUi::message(kind, text, buttons);
        std::fprintf(stderr, "%s\n", displayText(text).toUtf8().constData());
        // The text is still printed, but without a terminal the answer is No for this one
        // question, not NoToAll.
        if (!isatty(STDIN_FILENO))
            return MessageResult::No;
        for (;;) {
            std::fprintf(stderr, "[y]es, [n]o, [a]ll (yes to all), n[o]ne (no to all)? ");
            std::fflush(stderr);
            std::string line;
            // A closed input answers NoToAll rather than No.
            if (!std::getline(std::cin, line))
                return MessageResult::NoToAll;
            if (line == "y")
                return MessageResult::Yes;
            if (line == "n")
                return MessageResult::No;
            if (line == "a")
                return MessageResult::YesToAll;
            if (line == "o")
                return MessageResult::NoToAll;
        }
    }
};

// An empty value or "," gives a comma, "tab" in any case gives a tab, and any other single
// character is used as it is. A double quote and any longer word are refused, so ";" works and
// ";;" fails.
std::optional<QChar> delimiterOf(const QString& value, QString& error)
{
    if (value.isEmpty() || value == QLatin1String(","))
        return QChar(u',');
    if (value.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0)
        return QChar(u'\t');
    if (value.size() == 1 && value != QLatin1String("\""))
        return value.front();
    error = QStringLiteral("--delimiter takes one character or tab, not '%1'").arg(value);
    return std::nullopt;
}

// Usage errors go to stderr and end with status 2.
int usage(const QString& error)
{
    cliErr(error);
    return kCliUsage;
}

// The folder at a path of folder names below My Collection ("Films/Drama"); nothing when one is missing.
std::optional<int> folderAt(CollectionData& data, const QString& path)
{
    tome::Table t(&data);
    t.setDatabaseName(data.ttFolder.databaseName());
    t.setTableName(data.ttFolder.tableName());
    t.open();
    const FolderRow row(t);
    // Parent 0 is the top, My Collection. Each part of the path is looked up among the children of
    // the folder found for the part before it, and empty parts are skipped, so "Films//Drama"
    // equals "Films/Drama".
    int parent = 0;
    for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
        std::optional<int> found;
        // Each name starts a full scan from the first row. Box rows are passed over, names compare
        // case-sensitively, and the first match wins. For "Films/Drama", the first scan finds
        // Films under 0, say id 7; the second finds Drama under 7 and returns its id.
        for (t.first(); !t.eof() && !found; t.next())
            if (!row.box() && row.parentId() == parent && row.name() == name)
                found = row.folderId();
        // One missing part makes the whole path missing.
        if (!found)
            return std::nullopt;
        parent = *found;
    }
    return parent;
}

// Printed by --help and stored as the registry entry's help text.
const QString kImportHelp = QStringLiteral(
    "usage: shelfwise-cli import csv [--password TEXT] COLLECTION.swl IN.csv --map \"0:Title|1:Genre|...\"\n"
    "           [--delimiter C|tab] [--multi %] [--newline ~] [--castcrew ^] [--role-first]\n"
    "           [--skip-first-row] [--into FOLDER_PATH|wishlist] [--if-exists ask|skip|add]\n"
    "\n"
    "Imports one DVD (with one disc) or box set per line of IN.csv and saves the collection.\n"
    "  --map          column number (from 0), a colon and the target label of the import wizard\n"
    "                 (\"Title\", \"Genre\", \"Box Set?\", \"Wishlist?\", \"Cast\", ...); other columns are skipped\n"
    "  --delimiter    the field delimiter (default ,)\n"
    "  --multi        the delimiter between values inside a cell (default %)\n"
    "  --newline      the character standing for a line break inside a cell (default ~)\n"
    "  --castcrew     the separator of name and role in a cast or crew entry (default ^)\n"
    "  --role-first   cast and crew entries give the role first\n"
    "  --skip-first-row  the first line holds column names\n"
    "  --into         a folder path below My Collection (\"Films/Drama\") or wishlist (default My Collection)\n"
    "  --if-exists    a title the collection already holds: add it (default), skip it, or ask\n"
    "A leading article of a title is moved to its end (\"The Thing\" -> \"Thing, The\") when the program's\n"
    "DVD options say so, always or asking on the terminal.\n"
    "Values that do not convert are listed on stderr (row, column, raw value).\n");

// Steps run in this order: check every option, read the CSV, open the collection, resolve --into,
// load the program's options and pick lists, then import and save. Usage errors give status 2;
// failures of the file, collection, folder, import or save give status 1.
int importCsv(const QStringList& args)
{
    QString error;
    const std::optional<CliOptions> o = parseCliOptions(
        QStringLiteral("import csv"), args,
        {"--map", "--delimiter", "--multi", "--newline", "--castcrew", "--into", "--if-exists"},
        {"--role-first", "--skip-first-row"}, error);
    if (!o)
        return usage(error);
    if (o->help) {
        cliOut(kImportHelp);
        return kCliOk;
    }
    // Exactly two positional words are needed, the collection and the CSV, and --map is required.
    if (o->positional.size() != 2 || !o->has(QStringLiteral("--map")))
        return usage(QStringLiteral("usage: shelfwise-cli import csv COLLECTION.swl IN.csv --map \"0:Title|...\""));
    // With no --delimiter the value is empty, which delimiterOf takes as a comma.
    const std::optional<QChar> delimiter = delimiterOf(o->value(QStringLiteral("--delimiter")), error);
    if (!delimiter)
        return usage(error);

    CsvImportOptions options;
    // Each "column:label" pair fills one slot. targets and included grow to the highest column
    // number seen, and unmapped slots stay None and excluded. On empty vectors "3:Title" resizes
    // both to 4 and leaves columns 0 to 2 skipped. A column mapped twice keeps its later label.
    for (const auto& [column, label] : CsvImportSettings::parseColumnHeaders(o->value(QStringLiteral("--map")))) {
        const std::optional<CsvTarget> target = CsvImportTargets::fromLabel(label);
        // A column that did not parse, or is above 10000, is refused; this also bounds the resize.
        if (!column || *column > 10000 || !target)
            return usage(QStringLiteral("--map: '%1' is no column number with a target label of the import").arg(label));
        const auto at = static_cast<std::size_t>(*column);
        if (options.targets.size() <= at) {
            options.targets.resize(at + 1, CsvTarget::None);
            options.included.resize(at + 1, false);
        }
        options.targets[at] = *target;
        options.included[at] = true;
    }
    // The three cell separators are passed on as given, of any length, with the defaults %, ~ and
    // ^.
    options.multiValueDelimiter = o->value(QStringLiteral("--multi"), QStringLiteral("%"));
    options.lineBreakDelimiter = o->value(QStringLiteral("--newline"), QStringLiteral("~"));
    options.castCrewDelimiter = o->value(QStringLiteral("--castcrew"), QStringLiteral("^"));
    // Names come first unless --role-first is given.
    options.nameFirst = !o->has(QStringLiteral("--role-first"));
    // For "add", ifExists is left as CsvImportOptions sets it. Any word other than ask, skip or
    // add is a usage error.
    const QString ifExists = o->value(QStringLiteral("--if-exists"), QStringLiteral("add"));
    if (ifExists == QLatin1String("ask"))
        options.ifExists = CsvImportOptions::IfExists::Ask;
    else if (ifExists == QLatin1String("skip"))
        options.ifExists = CsvImportOptions::IfExists::Skip;
    else if (ifExists != QLatin1String("add"))
        return usage(QStringLiteral("--if-exists takes ask, skip or add, not '%1'").arg(ifExists));

    const QString csvPath = o->positional.at(1);
    // The CSV is read, and --skip-first-row applied, before the collection is opened, so a file
    // that cannot be read fails before the collection is touched.
    std::optional<CsvTable> table = CsvReader::readFile(csvPath, *delimiter);
    if (!table) {
        cliErr(QStringLiteral("%1: There was an error loading the file.").arg(csvPath));
        return kCliFailed;
    }
    // The empty check keeps removeRow(0) from running on a file with no rows.
    if (o->has(QStringLiteral("--skip-first-row")) && !table->rows.empty())
        table->removeRow(0);

    // The import's services carry --password, so a wrong given password ends the open after one
    // try.
    CsvImportUi ui(o->password);
    CliCollection c(ui);
    if (!c.open(o->positional.at(0)))
        return kCliFailed;
    const QString into = o->value(QStringLiteral("--into"));
    // "wishlist" in any case picks the wishlist; any other non-empty value is a folder path. The
    // path can only be resolved after the open, because it reads the collection's folders. Without
    // --into the destination stays at its default.
    if (into.compare(QLatin1String("wishlist"), Qt::CaseInsensitive) == 0) {
        options.destination = CsvImportOptions::Destination::Wishlist;
    } else if (!into.isEmpty()) {
        const std::optional<int> folder = folderAt(c.data(), into);
        if (!folder) {
            cliErr(QStringLiteral("--into: there is no folder '%1' in My Collection").arg(into));
            return kCliFailed;
        }
        options.destination = CsvImportOptions::Destination::Folder;
        options.folderId = *folder;
    }
    const AppPaths paths;
    // Leading articles are moved ("The Thing" -> "Thing, The") as the program's DVD options say.
    const ProgramSettings settings = ProgramSettings::load(IniFile::load(paths.optionsIni()), UserFolders{});
    options.reorder = settings.reorder;
    // reorderAlways is true only when reorderType equals the "always" text. Otherwise a reorder is
    // asked, and CsvImportUi answers that on a terminal.
    options.reorderAlways = settings.reorderType == ProgramSettings::reorderAlwaysText();
    options.fileFolder = QFileInfo(csvPath).absolutePath();
    options.imagesDir = paths.imagesDir();
    PickListStore lists(paths, ui);
    // Regions are filled only when the pick lists open; otherwise options.regions keeps its
    // default.
    if (lists.open())
        options.regions = lists.texts(QStringLiteral("Region"));
    // An exception from the import or the save becomes a message on stderr and status 1.
    try {
        const CsvImportResult result = CsvImporter(c.data(), ui).run(*table, options);
        // Each warning goes to stderr on its own line, before the counts are written to stdout.
        for (const CsvImportWarning& w : result.warnings)
            cliErr(w.text());
        cliOut(QStringLiteral("%1 DVDs and %2 box sets imported, %3 rows skipped as already held.")
                   .arg(result.dvds)
                   .arg(result.boxSets)
                   .arg(result.skippedExisting));
        cliOut(result.summary());
        // The collection is saved only when at least one DVD or box set was imported; a run that
        // only skipped rows leaves the file as it was. A failed save gives status 1 after the
        // counts have been printed.
        if (result.dvds + result.boxSets > 0 && !c.save())
            return kCliFailed;
    } catch (const std::exception& e) {
        cliErr(QString::fromUtf8(e.what()));
        return kCliFailed;
    }
    return kCliOk;
}

// The field list in the help comes from commandNames, the same names fromCommandName accepts for
// --fields.
const QString kExportHelp = QStringLiteral(
    "usage: shelfwise-cli export csv [--password TEXT] COLLECTION.swl OUT.csv [--fields LABEL|LABEL...]\n"
    "           [--delimiter C|tab] [--include collection|wishlist|both] [--protect-formulas]\n"
    "\n"
    "Writes one line per DVD with a header line; every disc has its own block of columns.\n"
    "  --fields    the fields to export (default all): ")
    + CsvExportFields::commandNames().join(u'|') + QStringLiteral(
    "\n"
    "  --delimiter the field delimiter (default ,)\n"
    "  --include   the DVDs of My Collection, My Wishlist or both (default both)\n"
    "  --protect-formulas  cells starting with = + - @ get a leading ' for spreadsheets\n"
    "DVDs in locked folders are left out unless --password unlocks the collection.\n");

// Checks the options, opens the collection, then writes the file; the collection is not saved.
int exportCsv(const QStringList& args)
{
    QString error;
    const std::optional<CliOptions> o = parseCliOptions(QStringLiteral("export csv"), args,
                                                        {"--fields", "--delimiter", "--include"},
                                                        {"--protect-formulas"}, error);
    if (!o)
        return usage(error);
    if (o->help) {
        cliOut(kExportHelp);
        return kCliOk;
    }
    if (o->positional.size() != 2)
        return usage(QStringLiteral("usage: shelfwise-cli export csv COLLECTION.swl OUT.csv [options]"));
    CsvExportOptions options;
    const std::optional<QChar> delimiter = delimiterOf(o->value(QStringLiteral("--delimiter")), error);
    if (!delimiter)
        return usage(error);
    options.delimiter = *delimiter;
    // Without --fields, options.fields keeps its default. With it, the set starts empty and each
    // name adds one field, so "Title|Title" gives just Title. An unknown name is a usage error
    // that lists every name.
    if (o->has(QStringLiteral("--fields"))) {
        options.fields = CsvFieldSet::none();
        for (const QString& name : o->value(QStringLiteral("--fields")).split(u'|', Qt::SkipEmptyParts)) {
            const std::optional<CsvField> field = CsvExportFields::fromCommandName(name);
            if (!field)
                return usage(QStringLiteral("--fields: no field '%1'; the fields are: %2")
                                 .arg(name, CsvExportFields::commandNames().join(u'|')));
            options.fields.set(*field);
        }
        // Reached when --fields holds only separators or is empty, as in "--fields=" or
        // "--fields=|", since splitting then yields no names.
        if (!options.fields.any())
            return usage(QStringLiteral("You must select at least one field before continuing."));
    }
    // "both" leaves options.include at its default; any other word is a usage error.
    const QString include = o->value(QStringLiteral("--include"), QStringLiteral("both"));
    if (include == QLatin1String("collection"))
        options.include = CsvExportOptions::Include::Collection;
    else if (include == QLatin1String("wishlist"))
        options.include = CsvExportOptions::Include::Wishlist;
    else if (include != QLatin1String("both"))
        return usage(QStringLiteral("--include takes collection, wishlist or both, not '%1'").arg(include));
    options.protectFormulas = o->has(QStringLiteral("--protect-formulas"));

    CliUi ui(o->password);
    CliCollection c(ui);
    if (!c.open(o->positional.at(0)))
        return kCliFailed;
    const QString& password = c.data().security().password;
    // Locked folders are exported when the collection has no password or --password matches it
    // exactly. A missing or wrong --password does not fail the export; it leaves those folders
    // out.
    options.showLockedFolders = password.isEmpty() || (o->password && *o->password == password);
    const QString out = o->positional.at(1);
    try {
        // On failure the exporter's error text is added after its standard cannot-create message.
        if (!CsvExporter(c.data()).write(out, options, error)) {
            cliErr(CsvExporter::cannotCreateText(out) + QStringLiteral(": ") + error);
            return kCliFailed;
        }
    } catch (const std::exception& e) {
        cliErr(QString::fromUtf8(e.what()));
        return kCliFailed;
    }
    return kCliOk;
}

// Both commands are registered during static initialization. kImportHelp and kExportHelp are
// defined earlier in this file, so they are already built when the entries copy them.
const bool registeredImport = CliRegistry::add(
    {QStringLiteral("import csv"), QStringLiteral("import DVDs and box sets from a delimited text file"), kImportHelp,
     &importCsv});
const bool registeredExport = CliRegistry::add(
    {QStringLiteral("export csv"), QStringLiteral("export the DVDs to a delimited text file"), kExportHelp, &exportCsv});

} // namespace

} // namespace shelfwise
