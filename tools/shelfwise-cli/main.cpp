// shelfwise-cli: the command-line companion of Shelfwise.
//
//   shelfwise-cli COMMAND [options] COLLECTION.swl ...
//
// Commands: ls, show, search (see --help). Output is UTF-8 on stdout; errors go to stderr with exit
// status 1, usage errors with status 2.
#include "CliCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    // Printing lays text out with fonts, which needs the GUI application (off screen: no window is
    // ever shown); the other commands stay on the core application.
    std::unique_ptr<QCoreApplication> application;
    if (argc > 1 && std::strcmp(argv[1], "print") == 0) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("shelfwise-cli"));
    QString error;
    const std::optional<shelfwise::CliArguments> args = shelfwise::CliCommand::parse(app.arguments().mid(1), error);
    if (!args) {
        std::fprintf(stderr, "shelfwise-cli: %s\nTry 'shelfwise-cli --help'.\n", error.toUtf8().constData());
        return shelfwise::kCliUsage;
    }
    return shelfwise::CliCommand::run(*args);
}
