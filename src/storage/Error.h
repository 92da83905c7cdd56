// Errors raised by the TomeDB engine.
//
// Every failure the engine reports to its callers is a tome::Error carrying the exact, user-visible
// message text. Damaged files are an ordinary error like any other: they never crash the process.
#pragma once

#include <stdexcept>
#include <string>

namespace tome {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error raised whenever a structure read from a database file points outside the file or breaks
// the format's limits.
inline Error damagedFileError(const std::string& fileName)
{
    return Error("Database file '" + fileName + "' is damaged");
}

} // namespace tome
