// tomedb: inspect and create TomeDB databases from the command line (kUsage in Commands.cpp lists
// the commands). Only create and compact write; the others open the file read-only.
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
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << tomedb::kUsage;
        return 0;
    }
    if (argc < 2 || !commands.count(argv[1])) {
        std::cerr << tomedb::kUsage;
        return 2;
    }
    const tomedb::Args args(argv + 2, argv + argc);
    return commands.at(argv[1])(args, std::cout, std::cerr);
}
