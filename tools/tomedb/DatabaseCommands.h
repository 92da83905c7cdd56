// The tomedb commands that work through the database object: listing tables, showing a table's
// definitions, dumping and checking (all four open the file read-only), compacting. Same contract as Commands.h: report on `out` (UTF-8), the engine's
// message on `err`, exit status 0 success, 1 an engine error, 2 a usage error.
#pragma once

#include "Commands.h"

namespace tomedb {

// tomedb tables FILE [--password TEXT | --password-file FILE]
//   one line per table: name, record count, field count, index count, tab-separated.
int runTables(const Args& args, std::ostream& out, std::ostream& err);
// tomedb schema FILE TABLE [--password TEXT | --password-file FILE]
//   "field: NAME TYPE SIZE MODE" per field (type as its ordinal), then
//   "index: NAME KEYFIELDS OPTIONS" per index (key fields joined by ",", options as the letters
//   P U D C, "-" for none).
int runSchema(const Args& args, std::ostream& out, std::ostream& err);
// tomedb compact FILE [--password TEXT | --password-file FILE]
int runCompact(const Args& args, std::ostream& out, std::ostream& err);
// tomedb dump FILE TABLE [--index NAME] [--filter EXPR] [--ci] [--password TEXT | --password-file FILE]
int runDump(const Args& args, std::ostream& out, std::ostream& err);
// tomedb check FILE [--password TEXT | --password-file FILE]: "ok", or one line per damaged table; exit 1 when damaged.
int runCheck(const Args& args, std::ostream& out, std::ostream& err);

} // namespace tomedb
