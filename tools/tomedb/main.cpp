// tomedb: inspect and create TomeDB databases from the command line.
//
//   tomedb create FILE [--compress] [--encrypt MODULE --password TEXT]
//   tomedb info FILE [--password TEXT]
//   tomedb tables FILE [--password TEXT]
//   tomedb schema FILE TABLE [--password TEXT]
//   tomedb compact FILE [--password TEXT]
//   tomedb dump FILE TABLE [--index NAME] [--filter EXPR] [--ci] [--password TEXT]
//   tomedb check FILE [--password TEXT]
#include "Commands.h"
#include "DatabaseCommands.h"

#include <iostream>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    using Command = int (*)(const tomedb::Args&, std::ostream&, std::ostream&);
    const std::map<std::string, Command> commands = {
        {"create", tomedb::runCreate},
        {"info", tomedb::runInfo},
        {"tables", tomedb::runTables},
        {"schema", tomedb::runSchema},
        {"compact", tomedb::runCompact},
        {"dump", tomedb::runDump},
        {"check", tomedb::runCheck},
    };
    if (argc < 2 || !commands.count(argv[1])) {
        std::cerr << "usage: tomedb create FILE [--compress] [--encrypt MODULE --password TEXT]\n"
                     "       tomedb info FILE [--password TEXT]\n"
                     "       tomedb tables FILE [--password TEXT]\n"
                     "       tomedb schema FILE TABLE [--password TEXT]\n"
                     "       tomedb compact FILE [--password TEXT]\n"
                     "       tomedb dump FILE TABLE [--index NAME] [--filter EXPR] [--ci] [--password TEXT]\n"
                     "       tomedb check FILE [--password TEXT]\n";
        return 2;
    }
    const tomedb::Args args(argv + 2, argv + argc);
    return commands.at(argv[1])(args, std::cout, std::cerr);
}
