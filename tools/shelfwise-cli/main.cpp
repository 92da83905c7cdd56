// shelfwise-cli: the command-line companion of Shelfwise.
//
//   shelfwise-cli COMMAND [options] COLLECTION.swl ...
//
// Commands: ls, show, search (see --help). Output is UTF-8 on stdout; errors go to stderr with exit
// status 1, usage errors with status 2.
#include "CliCommand.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("shelfwise-cli"));
    QString error;
    const std::optional<shelfwise::CliArguments> args = shelfwise::CliCommand::parse(app.arguments().mid(1), error);
    if (!args) {
        std::fprintf(stderr, "shelfwise-cli: %s\nTry 'shelfwise-cli --help'.\n", error.toUtf8().constData());
        return shelfwise::kCliUsage;
    }
    return shelfwise::CliCommand::run(*args);
}
