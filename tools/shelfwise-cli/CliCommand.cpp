/*
 * Parses and runs the built-in ls, show and search commands, and hands any command found in
 * CliRegistry to its own runner. parse turns the arguments into CliArguments, checking each option
 * against the command and then the positional arguments. run opens the collection through
 * CliCollection, builds the tree with the password, and prints the tree, one DVD's details, or the
 * DVDs a search found. Help comes from the registry first, then from the built-in texts.
 */
#include "CliCommand.h"

#include "CliCollection.h"
#include "CliRegistry.h"
#include "CliUi.h"
#include "PlainText.h"

#include "details/DetailsBuilder.h"
#include "search/AdvancedSearch.h"
#include "search/BasicSearch.h"
#include "search/SearchResultView.h"
#include "search/SearchSections.h"
#include "tree/TreeNode.h"

#include <memory>

namespace shelfwise {

namespace {

void out(const QString& line) { cliOut(line); }
void err(const QString& line) { cliErr(line); }

// Only checked after CliRegistry::find fails, so a registered command with the same name would
// take precedence.
const QStringList kCommands = {QStringLiteral("ls"), QStringLiteral("show"), QStringLiteral("search")};

// Options that take a value, and the commands that accept each option.
bool takesValue(const QString& option)
{
    // These options take a value, given either as --opt=value or as the next argument.
    return option == QLatin1String("--password") || option == QLatin1String("--in")
           || option == QLatin1String("--section");
}

bool acceptedBy(const QString& option, const QString& command)
{
    // --password and --help are accepted by every command; the rest only by search.
    if (option == QLatin1String("--password") || option == QLatin1String("--help"))
        return true;
    return command == QLatin1String("search")
           && (option == QLatin1String("--in") || option == QLatin1String("--advanced")
               || option == QLatin1String("--only") || option == QLatin1String("--including")
               || option == QLatin1String("--section"));
}

bool applyOption(CliArguments& a, const QString& option, const QString& value, QString& error)
{
    if (option == QLatin1String("--password")) {
        a.password = value;
    } else if (option == QLatin1String("--help")) {
        a.help = true;
    } else if (option == QLatin1String("--in")) {
        if (value != QLatin1String("title") && value != QLatin1String("description")) {
            error = QStringLiteral("--in takes title or description, not '%1'").arg(value);
            return false;
        }
        a.in = value;
    } else if (option == QLatin1String("--advanced")) {
        a.advanced = true;
    } else if (option == QLatin1String("--only") || option == QLatin1String("--including")) {
        const MatchRule rule = option == QLatin1String("--only") ? MatchRule::Only : MatchRule::Including;
        // Repeating the same rule is allowed; mixing --only and --including is an error.
        if (a.rule && *a.rule != rule) {
            error = QStringLiteral("--only and --including exclude each other");
            return false;
        }
        a.rule = rule;
    } else if (option == QLatin1String("--section")) {
        // For "Genre=Action|Drama" the caption is "Genre" and the entries are Action and Drama.
        // Without '=', eq is -1 and the check below fails, whatever left() returned.
        const qsizetype eq = value.indexOf(QLatin1Char('='));
        const QString caption = value.left(eq);
        if (eq < 0 || !SearchSections::find(caption)) {
            QStringList captions;
            for (const SearchSection& s : SearchSections::all())
                captions << s.caption;
            error = QStringLiteral("--section takes CAPTION=ENTRY|ENTRY..., CAPTION one of: ") + captions.join(u", ");
            return false;
        }
        // Empty entries are skipped, so "Genre=Action||" yields only Action. A repeated caption
        // adds another pair instead of replacing the first.
        a.sections.emplace_back(caption, value.mid(eq + 1).split(QLatin1Char('|'), Qt::SkipEmptyParts));
    }
    return true;
}

// The positional arguments each command takes, and the checks of the search's two forms.
bool checkArguments(const CliArguments& a, QString& error)
{
    const qsizetype n = a.positional.size();
    if (a.command == QLatin1String("ls") && n != 1) {
        error = QStringLiteral("ls takes one collection file");
        return false;
    }
    if (a.command == QLatin1String("show")) {
        bool ok = false;
        // The comma expression runs toInt only to set ok; a non-numeric id fails.
        if (n != 2 || (a.positional.at(1).toInt(&ok), !ok)) {
            error = QStringLiteral("show takes a collection file and a DVD id (a number)");
            return false;
        }
    }
    if (a.command == QLatin1String("search")) {
        if (a.advanced) {
            if (n != 1) {
                error = QStringLiteral("search --advanced takes one collection file and --section options");
                return false;
            }
        } else if (a.rule || !a.sections.empty()) {
            error = QStringLiteral("--only, --including and --section need --advanced");
            return false;
        } else if (n != 2 || a.positional.at(1).isEmpty()) {
            error = QStringLiteral("search takes a collection file and the text to look for");
            return false;
        }
    }
    return true;
}

int listTree(const TreeNode& top)
{
    top.walk([](const TreeNode& n) {
        // The root is skipped; each level is indented two spaces more than its parent.
        if (n.parent())
            out(QString(2 * n.level(), QLatin1Char(' ')) + n.data.kindText() + QLatin1Char(' ')
                + QString::number(n.data.itemId) + QLatin1Char(' ') + n.data.caption);
        return true;
    });
    return kCliOk;
}

void printGrid(const DetailsGrid& grid)
{
    for (const QList<DetailsCell>& row : grid.rows) {
        // Cells come in label and value pairs; a single cell left over at the end is printed after
        // the loop.
        for (qsizetype i = 0; i + 1 < row.size(); i += 2) {
            const QString label = plainText(row.at(i).markup);
            const QString value = plainText(row.at(i + 1).markup);
            QStringList lines = value.split(QLatin1Char('\n'));
            // Blank lines are dropped and any further lines are indented four spaces. Label
            // "Genre" with value "Action\n\nDrama" prints "  Genre Action" and then "    Drama".
            lines.removeAll(QString());
            if (!label.isEmpty() || !lines.isEmpty())
                out(QStringLiteral("  ") + label + (lines.isEmpty() || label.isEmpty() ? QString() : QStringLiteral(" "))
                    + lines.join(QStringLiteral("\n    ")));
        }
        if (row.size() % 2 == 1 && !plainText(row.last().markup).isEmpty())
            out(QStringLiteral("  ") + plainText(row.last().markup));
    }
}

int showDvd(CliCollection& c, const TreeNode& top, int dvdId)
{
    // Looking the DVD up in the built tree rejects one hidden in a locked folder, even though the
    // details could be read. find is not const, hence the cast.
    if (!const_cast<TreeNode&>(top).find(TreeNodeKind::Dvd, dvdId)) {
        err(QStringLiteral("No DVD with the id %1 in this collection (or it lies in a locked folder).").arg(dvdId));
        return kCliFailed;
    }
    DetailsBuilder builder(c.data());
    DetailsBuilder::Options options;
    options.locale = QLocale::system();
    builder.setOptions(options);
    const std::optional<DetailsPage> page = builder.dvdPage(dvdId);
    if (!page) {
        err(QStringLiteral("The DVD %1 cannot be read.").arg(dvdId));
        return kCliFailed;
    }
    out(plainText(page->header));
    out(plainText(page->detailsCaption));
    printGrid(page->details);
    // Hidden disc buttons and discs whose details cannot be read are skipped without an error.
    for (const DiscButton& button : page->discButtons) {
        if (!button.visible)
            continue;
        const std::optional<DiscDetails> disc = builder.discDetails(button.discId);
        if (!disc)
            continue;
        out(button.name);
        printGrid(disc->disc);
        if (!disc->cast.rows.isEmpty()) {
            out(QStringLiteral("Cast and crew"));
            printGrid(disc->cast);
        }
    }
    if (!page->additional.rows.isEmpty()) {
        out(QStringLiteral("Additional"));
        printGrid(page->additional);
    }
    return kCliOk;
}

int search(CliCollection& c, const CliArguments& a)
{
    if (a.advanced) {
        // Without --only or --including the rule is Including.
        AdvancedSearch query(a.rule.value_or(MatchRule::Including));
        for (const auto& [caption, entries] : a.sections)
            query.setTicked(caption, query.ticked(caption) + entries);
        query.run(c.data());
    } else {
        const auto field = a.in == QLatin1String("description") ? BasicSearch::Field::Description
                                                                 : BasicSearch::Field::Title;
        BasicSearch(a.positional.at(1), field).run(c.data());
    }
    // The output is every DVD node of the tree built after this call.
    SearchResultView::show(c.data());
    const std::unique_ptr<TreeNode> top = c.tree(a.password);
    top->walk([](const TreeNode& n) {
        if (n.parent() && n.data.kind == TreeNodeKind::Dvd)
            out(QString::number(n.data.itemId) + QLatin1Char('\t') + n.data.caption);
        return true;
    });
    return kCliOk;
}

// The program help's lines for the commands that live in files of their own.
QString registeredSummaries()
{
    QString lines;
    for (const CliCommandEntry& e : CliRegistry::all())
        lines += QStringLiteral("  %1 %2\n").arg(e.name.leftJustified(14), e.summary);
    return lines;
}

} // namespace

std::optional<CliArguments> CliCommand::parse(const QStringList& args, QString& error)
{
    CliArguments a;
    if (args.isEmpty()) {
        error = QStringLiteral("no command given");
        return std::nullopt;
    }
    // --help or -h as the first word means program help, with no command set.
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        a.help = true;
        return a;
    }
    a.command = args.first();
    qsizetype words = 0;
    // A registered command may span several words. Everything after them goes unparsed to its own
    // runner.
    if (const CliCommandEntry* entry = CliRegistry::find(args, &words)) {
        a.command = entry->name;
        a.external = entry;
        a.rest = args.mid(words);
        return a;
    }
    if (!kCommands.contains(a.command)) {
        error = QStringLiteral("unknown command '%1'").arg(a.command);
        return std::nullopt;
    }
    bool optionsEnded = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // After "--", every argument is positional, even one starting with "--". Single-dash words
        // are always positional here.
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            a.positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString option = arg;
        std::optional<QString> value;
        // "--in=title" is split into the option "--in" and the value "title".
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); eq > 0) {
            option = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        if (!acceptedBy(option, a.command)) {
            error = QStringLiteral("%1 has no option %2").arg(a.command, option);
            return std::nullopt;
        }
        // A value-taking option without '=' uses the next argument, and that argument is skipped
        // by the loop.
        if (takesValue(option) && !value) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(option);
                return std::nullopt;
            }
            value = args.at(++i);
        } else if (!takesValue(option) && value) {
            error = QStringLiteral("%1 takes no value").arg(option);
            return std::nullopt;
        }
        if (!applyOption(a, option, value.value_or(QString()), error))
            return std::nullopt;
    }
    // With --help the positional checks are skipped, so "ls --help" works without a file.
    if (!a.help && !checkArguments(a, error))
        return std::nullopt;
    return a;
}

QString CliCommand::programHelp()
{
    return QStringLiteral(
        "usage: shelfwise-cli COMMAND [options] COLLECTION.swl ...\n"
        "\n"
        "Reads a Shelfwise collection through a working copy; only a command that changes the\n"
        "collection (such as an import) saves it back.\n"
        "\n"
        "Commands:\n"
        "  ls             the collection tree as indented lines\n"
        "  show           the details of one DVD\n"
        "  search         the DVDs a basic or advanced search finds\n"
        "%1"
        "\n"
        "Options of every command:\n"
        "  --password TEXT  the collection's password; without it a protected collection asks for it\n"
        "                   on a terminal. It also shows the folders the password locks.\n"
        "  --help           this text, or a command's own\n"
        "\n"
        "Exit status: 0 done, 1 the collection could not be read, 2 a usage error.\n")
        .arg(registeredSummaries());
}

std::optional<QString> CliCommand::commandHelp(const QString& command)
{
    for (const CliCommandEntry& e : CliRegistry::all()) {
        if (e.name == command)
            return e.help;
    }
    if (command == QLatin1String("ls"))
        return QStringLiteral(
            "usage: shelfwise-cli ls [--password TEXT] COLLECTION.swl\n"
            "\n"
            "Prints the collection tree, one node a line, indented two spaces a level:\n"
            "KIND ID CAPTION, KIND one of MYCOL, MYWISH, FOLDER, BOX, DVD, DISC.\n"
            "Locked folders are left out unless --password unlocks them.\n");
    if (command == QLatin1String("show"))
        return QStringLiteral(
            "usage: shelfwise-cli show [--password TEXT] COLLECTION.swl DVD_ID\n"
            "\n"
            "Prints the details of the DVD with that id as the details display shows them: the\n"
            "header, the DVD details, each disc with its cast and crew, the additional details.\n");
    if (command == QLatin1String("search"))
        return QStringLiteral(
            "usage: shelfwise-cli search [--password TEXT] COLLECTION.swl TEXT [--in title|description]\n"
            "       shelfwise-cli search [--password TEXT] COLLECTION.swl --advanced [--only|--including]\n"
            "                            --section \"CAPTION=ENTRY|ENTRY...\" ...\n"
            "\n"
            "Prints DVD_ID<TAB>TITLE for every DVD found, in tree order.\n"
            "\n"
            "Basic search: TEXT anywhere in the title (default) or the description, ignoring case.\n"
            "Advanced search: the entries ticked in each section, by its caption (Genre, Aspect Ratio,\n"
            "Audio, Subtitles, Standard Features, Edition, Rating, Studio, Region, Case, Layers, Store,\n"
            "Purchase Type, Country, Distributor, Format); every section must pass.\n"
            "  --only        a value holds exactly the ticked entries\n"
            "  --including   a value holds at least one ticked entry (default)\n");
    return std::nullopt;
}

int CliCommand::run(const CliArguments& a)
{
    if (a.external)
        return a.external->run(a.rest);
    if (a.help) {
        // Help for an unknown command falls back to the program help.
        out(a.command.isEmpty() ? programHelp() : commandHelp(a.command).value_or(programHelp()));
        return kCliOk;
    }
    CliUi ui(a.password);
    CliCollection c(ui);
    // checkArguments has already required a collection file for every built-in command.
    if (!c.open(a.positional.first()))
        return kCliFailed;
    // An exception from reading or printing becomes the failure exit status, with its message on
    // stderr.
    try {
        if (a.command == QLatin1String("search"))
            return search(c, a);
        const std::unique_ptr<TreeNode> top = c.tree(a.password);
        if (a.command == QLatin1String("ls"))
            return listTree(*top);
        // Only show is left here, and its id was already checked to be a number.
        return showDvd(c, *top, a.positional.at(1).toInt());
    } catch (const std::exception& e) {
        err(QString::fromUtf8(e.what()));
        return kCliFailed;
    }
}

} // namespace shelfwise
