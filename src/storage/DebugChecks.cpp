// Self-checks: the one place a broken invariant is reported. See DebugChecks.h.
#include "storage/DebugChecks.h"

#include <cstdio>
#include <cstdlib>

namespace tome::debug {

void invariantBroken(const char* where, const char* rule)
{
    std::fprintf(stderr, "tome: invariant broken in %s: %s\n", where, rule);
    std::fflush(stderr);
    std::abort();
}

} // namespace tome::debug
