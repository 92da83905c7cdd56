// shelfwise-cli filter and group: the tree pane's quick filter and Group By on the command line,
// over the DVDs the tree holds (those in locked folders when --password unlocks them).
#include "CliCollection.h"
#include "CliCommand.h"
#include "CliRegistry.h"
#include "CliUi.h"

#include "browse/GroupBy.h"
#include "browse/QuickFilterIndex.h"
#include "tree/TreeBuilder.h"
#include "tree/TreeNode.h"

#include <QLocale>

#include <unordered_set>

namespace shelfwise {

namespace {

// Prints the error with a pointer to the command's help and returns the usage exit status.
int usage(const QString& command, const QString& error)
{
    cliErr(QStringLiteral("shelfwise-cli: %1\nTry 'shelfwise-cli %2 --help'.").arg(error, command));
    return kCliUsage;
}

// Replaces tabs and line breaks with spaces so each record stays on one tab-separated line.
QString cell(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

// The DVD ids of the tree, in tree order, as `ls` lists them.
std::vector<std::pair<int, QString>> treeDvds(CliCollection& collection, const std::optional<QString>& password)
{
    const QString own = collection.data().security().password;
    TreeBuilder builder(collection.data());
    // Locked folders are shown when a password is given and either matches the collection's or the
    // collection has none; in that second case any --password shows them.
    builder.setShowLockedFolders(password && (own.isEmpty() || *password == own));
    std::vector<std::pair<int, QString>> out;
    const std::unique_ptr<TreeNode> top = builder.build();
    // The root has no parent and is skipped. Returning true keeps the walk going.
    top->walk([&](const TreeNode& n) {
        if (n.parent() && n.data.kind == TreeNodeKind::Dvd)
            out.emplace_back(n.data.itemId, n.data.caption);
        return true;
    });
    return out;
}

int runFilter(const QStringList& args)
{
    const QString name = QStringLiteral("filter");
    QString error;
    // filter defines no options of its own beyond the common ones.
    const std::optional<CliOptions> o = parseCliOptions(name, args, {}, {}, error);
    if (!o)
        return usage(name, error);
    if (o->help) {
        cliOut(CliRegistry::find({name})->help.trimmed());
        return kCliOk;
    }
    // Exactly a collection and a non-empty text are needed.
    if (o->positional.size() != 2 || o->positional.at(1).isEmpty())
        return usage(name, QStringLiteral("filter takes a COLLECTION and a TEXT"));
    CliUi ui(o->password);
    CliCollection collection(ui);
    if (!collection.open(o->positional.first()))
        return kCliFailed;
    const QuickFilterIndex index = QuickFilterIndex::read(collection.data());
    // Looping over the tree's DVDs and testing this key set prints the matches in tree order and
    // leaves out DVDs in locked folders.
    const DvdKeySet keys = index.keys(index.match(o->positional.at(1)));
    for (const auto& [id, title] : treeDvds(collection, o->password))
        if (keys.contains(id))
            cliOut(QString::number(id) + QLatin1Char('\t') + cell(title));
    return kCliOk;
}

int runGroup(const QStringList& args)
{
    const QString name = QStringLiteral("group");
    QString error;
    const std::optional<CliOptions> o = parseCliOptions(name, args, {}, {QStringLiteral("--titles")}, error);
    if (!o)
        return usage(name, error);
    if (o->help) {
        cliOut(CliRegistry::find({name})->help.trimmed());
        return kCliOk;
    }
    if (o->positional.size() != 2)
        return usage(name, QStringLiteral("group takes a COLLECTION and a FIELD"));
    GroupField field = GroupField::Genre;
    // field is only filled when fieldFromName returns true; an unknown name is a usage error.
    if (!GroupBy::fieldFromName(o->positional.at(1), field))
        return usage(name, QStringLiteral("unknown field '%1'").arg(o->positional.at(1)));
    CliUi ui(o->password);
    CliCollection collection(ui);
    if (!collection.open(o->positional.first()))
        return kCliFailed;
    // Group members outside the visible tree are dropped, and a group left with none is not
    // printed.
    std::unordered_set<int> shown;
    for (const auto& dvd : treeDvds(collection, o->password))
        shown.insert(dvd.first);
    const GroupedDvds grouped = GroupBy::group(collection.data(), field);
    const bool titles = o->has(QStringLiteral("--titles"));
    for (const DvdGroup& g : grouped.groups) {
        std::vector<int> ids;
        for (int id : g.dvdIds)
            if (shown.count(id))
                ids.push_back(id);
        if (ids.empty())
            continue;
        // The count is of visible DVDs only, not the group's full size.
        cliOut(QString::number(ids.size()) + QLatin1Char('\t') + cell(g.name));
        if (titles)
            for (int id : ids)
                cliOut(QStringLiteral("  ") + QString::number(id) + QLatin1Char('\t') + cell(grouped.titles.at(id)));
    }
    return kCliOk;
}

QString fieldList()
{
    QStringList names;
    for (GroupField f : GroupBy::fields())
        names << GroupBy::fieldName(f);
    return names.join(QStringLiteral(", "));
}

// Registration runs during static initialisation, and the bool keeps the call alive.
const bool filterRegistered = CliRegistry::add(
    {QStringLiteral("filter"), QStringLiteral("list the DVDs holding a text, as the quick filter does"),
     QStringLiteral("usage: shelfwise-cli filter COLLECTION.swl TEXT [--password TEXT]\n"
                    "\n"
                    "Lists the DVDs whose title, sort name, description, notes, barcode, genres, studios,\n"
                    "disc names or cast and crew names hold TEXT, ignoring case and accents, one line\n"
                    "each in tree order: the DVD's id, a tab, its title. DVDs in locked folders are listed\n"
                    "when --password unlocks them.\n"),
     &runFilter});

const bool groupRegistered = CliRegistry::add(
    {QStringLiteral("group"), QStringLiteral("count the DVDs by the values of a field"),
     QStringLiteral("usage: shelfwise-cli group COLLECTION.swl FIELD [--titles] [--password TEXT]\n"
                    "\n"
                    "Lists the groups of the DVDs by FIELD, one line each: the number of DVDs, a tab, the\n"
                    "value; \"(none)\" last for the DVDs without one. A DVD with several values counts in\n"
                    "each. --titles lists each group's DVDs below it (two blanks, the id, a tab, the\n"
                    "title). FIELD is one of: ")
         + fieldList() + QStringLiteral(".\n"),
     &runGroup});

} // namespace

} // namespace shelfwise
