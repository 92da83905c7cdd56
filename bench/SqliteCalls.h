// The SQLite calls the reference sides of the benchmarks make: any failure ends the program with
// the statement and SQLite's message, since a reference that did not run measures nothing.
#pragma once

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

inline void exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, sql.c_str(), error ? error : "?");
        std::exit(1);
    }
}

inline sqlite3_stmt* prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, sql.c_str(), sqlite3_errmsg(db));
        std::exit(1);
    }
    return statement;
}

} // namespace bench
