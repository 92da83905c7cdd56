// Self-checks of the invariants the engine's headers state. They are compiled in where
// TOME_DEBUG_CHECKS is defined -- the test build defines it -- and vanish elsewhere, so release code
// pays nothing. A class with stated invariants offers checkInvariants() (always there, so a test may
// call it) and calls TOME_CHECK_INVARIANTS(*this) after each operation that changes it, never per
// byte or per item.
//
// A broken invariant is a fault of the engine, not of a file: it names the class and the rule,
// then aborts. Damaged files still raise ordinary errors before any invariant can break.
#pragma once

namespace tome::debug {

[[noreturn]] void invariantBroken(const char* where, const char* rule);

inline void require(bool holds, const char* where, const char* rule)
{
    if (!holds)
        invariantBroken(where, rule);
}

} // namespace tome::debug

#ifdef TOME_DEBUG_CHECKS
#define TOME_CHECK_INVARIANTS(object) (object).checkInvariants()
#else
#define TOME_CHECK_INVARIANTS(object) static_cast<void>(0)
#endif
