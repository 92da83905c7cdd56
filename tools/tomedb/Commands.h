// The commands of the tomedb tool. Each takes the arguments after the command name, writes its
// report to `out` and its errors (the engine's message, one line) to `err`, and returns the exit
// status: 0 success, 1 an engine error, 2 a usage error.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tomedb {

using Args = std::vector<std::string>;

// tomedb create FILE [--compress] [--encrypt MODULE --password TEXT]
int runCreate(const Args& args, std::ostream& out, std::ostream& err);
// tomedb info FILE [--password TEXT]
int runInfo(const Args& args, std::ostream& out, std::ostream& err);

} // namespace tomedb
