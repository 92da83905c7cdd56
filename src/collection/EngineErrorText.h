// engineErrorText: what the user is told when a read or write of the collection fails in the engine.
// A database error carries the engine's own message; anything else the engine let through (running
// out of memory on a damaged size, an index out of range) gets a plain statement that the
// collection could not be read.
#pragma once

#include "storage/Error.h"

#include <QString>

#include <exception>

namespace shelfwise {

inline QString engineErrorText(const std::exception& e)
{
    if (dynamic_cast<const tome::Error*>(&e))
        return QString::fromStdString(e.what());
    return QStringLiteral("The collection could not be read, it may be corrupt.");
}

} // namespace shelfwise
