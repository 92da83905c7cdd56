// The commands of the tomedb tool. Each takes the arguments after the command name, writes its
// report to `out` and its errors (the engine's message, one line) to `err`, and returns the exit
// status: 0 success, 1 an engine error, 2 a usage error.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tomedb {

using Args = std::vector<std::string>;

// The usage text of every command, one line each (the tool prints it all for an unknown command).
extern const char* const kUsage;

// tomedb create FILE [--force] [--compress] [--encrypt MODULE [--password TEXT | --password-file FILE]]
//   refuses an existing file unless --force, and a file another connection has open even then.
int runCreate(const Args& args, std::ostream& out, std::ostream& err);
// tomedb info FILE [--password TEXT | --password-file FILE]; opens the file read-only.
int runInfo(const Args& args, std::ostream& out, std::ostream& err);

// The first line of FILE, without its line end ("Cannot open file %s" when it cannot be read): a
// password given this way is not shown to other users as a command line is.
std::string passwordFromFile(const std::string& path);
// Asks for a password on the terminal, without echo; nothing when standard input is no terminal.
std::optional<std::string> askPassword(std::ostream& err, const std::string& prompt);

} // namespace tomedb
