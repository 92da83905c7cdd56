// CliRegistry: the commands of shelfwise-cli that live in files of their own. Each such file
// registers its command once at start-up:
//
//     const bool registered = CliRegistry::add({QStringLiteral("export csv"), summary, help, &run});
//
// A name is one word ("loans") or two ("export csv"); the command's function gets the arguments after
// the name and parses them with parseCliOptions, so every command reads its options the same way.
#pragma once

#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace shelfwise {

struct CliCommandEntry {
    QString name;       // "loans", "export csv"
    QString summary;    // one line for the program's help
    QString help;       // the command's own --help text
    int (*run)(const QStringList& args) = nullptr;   // the exit status (CliStatus)
};

class CliRegistry {
public:
    static bool add(CliCommandEntry entry);
    // The command the arguments start with (two words before one), and how many words its name has.
    static const CliCommandEntry* find(const QStringList& args, qsizetype* words = nullptr);
    // In the order of their names.
    static std::vector<CliCommandEntry> all();
};

// The options and positional arguments of one command line.
struct CliOptions {
    QStringList positional;
    QMultiHash<QString, QString> values;   // "--fields" -> "Title|Genre"; flags map to ""
    std::optional<QString> password;
    bool help = false;

    bool has(const QString& option) const { return values.contains(option); }
    QString value(const QString& option, const QString& fallback = {}) const { return values.value(option, fallback); }
};

// Splits `args` by the command's options: `valued` take a value ("--x V" or "--x=V"), `flags` none.
// --password TEXT and --help are accepted by every command; "--" ends the options. On a usage error
// returns nothing and sets `error`.
std::optional<CliOptions> parseCliOptions(const QString& command, const QStringList& args, const QStringList& valued,
                                          const QStringList& flags, QString& error);

} // namespace shelfwise
