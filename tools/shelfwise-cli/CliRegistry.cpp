/*
 * Keeps one process-wide list of commands, which files fill at start-up. The list can be searched
 * by the first one or two words of the arguments, or copied in name order for the help.
 * parseCliOptions does not use the list; each command's run function calls it on the words after
 * the command's name. add only appends, so a name added twice is held twice, and find returns the
 * entry added first.
 */
#include "CliRegistry.h"

#include <algorithm>

namespace shelfwise {

namespace {

// A function-local static is built on first use, so an add from another file's static initializer
// never meets an unbuilt list, whatever order the files are initialized in.
std::vector<CliCommandEntry>& entries()
{
    static std::vector<CliCommandEntry> list;
    return list;
}

} // namespace

bool CliRegistry::add(CliCommandEntry entry)
{
    entries().push_back(std::move(entry));
    // Always true; the result only gives a registration a value to store in a namespace-scope
    // const bool.
    return true;
}

const CliCommandEntry* CliRegistry::find(const QStringList& args, qsizetype* words)
{
    // Tries the two-word name before the one-word name, so "export csv" beats a command named
    // "export". With {"loans"} the loop starts at n = 1; with no arguments it does not run and
    // nullptr is returned.
    for (qsizetype n = std::min<qsizetype>(2, args.size()); n >= 1; --n) {
        const QString name = args.mid(0, n).join(QLatin1Char(' '));
        for (const CliCommandEntry& e : entries()) {
            if (e.name == name) {
                if (words)
                    *words = n;
                return &e;
            }
        }
    }
    return nullptr;
}

std::vector<CliCommandEntry> CliRegistry::all()
{
    // Sorts a copy, so the registration order, which decides between duplicates in find, is kept.
    std::vector<CliCommandEntry> list = entries();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return list;
}

std::optional<CliOptions> parseCliOptions(const QString& command, const QStringList& args, const QStringList& valued,
                                          const QStringList& flags, QString& error)
{
    CliOptions o;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A word is positional after options have ended, when it lacks a leading "--" (so "-x" is
        // positional), or when it is exactly "--". Only the first "--" ends the options; a later
        // one is kept as a positional word.
        if (optionsEnded || !arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            if (arg == QLatin1String("--") && !optionsEnded)
                optionsEnded = true;
            else
                o.positional << arg;
            continue;
        }
        QString option = arg;
        std::optional<QString> value;
        // Splits at the first '=' only, so "--fields=a=b" gives "--fields" and "a=b".
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); eq > 0) {
            option = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        // --password takes a value and --help takes none for every command, whatever lists the
        // caller passes.
        const bool takesValue = valued.contains(option) || option == QLatin1String("--password");
        if (!takesValue && !flags.contains(option) && option != QLatin1String("--help")) {
            error = QStringLiteral("%1 has no option %2").arg(command, option);
            return std::nullopt;
        }
        // A valued option without '=' takes the next word even when it starts with "--": "--map
        // --into" gives --map the value "--into".
        if (takesValue && !value) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(option);
                return std::nullopt;
            }
            value = args.at(++i);
        } else if (!takesValue && value) {
            error = QStringLiteral("%1 takes no value").arg(option);
            return std::nullopt;
        }
        // A repeated --password keeps the last value. A repeated valued option keeps every value
        // in the multi-hash, and value() returns the one inserted last. A flag is stored with an
        // empty value.
        if (option == QLatin1String("--password"))
            o.password = *value;
        else if (option == QLatin1String("--help"))
            o.help = true;
        else
            o.values.insert(option, value.value_or(QString()));
    }
    return o;
}

} // namespace shelfwise
