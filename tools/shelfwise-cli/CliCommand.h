// CliCommand: one run of shelfwise-cli -- the parsed command line, the collection opened through the
// program's collection layer (CliCollection), the three reading commands, and the dispatch to the
// commands of CliRegistry.
#pragma once

#include "search/EntryMatcher.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace shelfwise {

struct CliCommandEntry;

struct CliArguments {
    QString command;
    const CliCommandEntry* external = nullptr;   // a command of CliRegistry, run with `rest`
    QStringList rest;
    QStringList positional;
    std::optional<QString> password;
    bool help = false;
    QString in = QStringLiteral("title");   // search: title | description
    bool advanced = false;
    std::optional<MatchRule> rule;          // search --advanced: --only | --including
    std::vector<std::pair<QString, QStringList>> sections;   // search --section "Caption=a|b"
};

// Exit statuses.
enum CliStatus { kCliOk = 0, kCliFailed = 1, kCliUsage = 2 };

class CliCommand {
public:
    // Parses argv[1..]; on a usage error returns nothing and sets `error`.
    static std::optional<CliArguments> parse(const QStringList& args, QString& error);
    static QString programHelp();
    // The help of a command, or nothing for a command that does not exist.
    static std::optional<QString> commandHelp(const QString& command);

    // Runs a parsed command line; the exit status.
    static int run(const CliArguments& args);
};

} // namespace shelfwise
