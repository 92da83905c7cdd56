// FileLock: bounded retries around Medium::tryLock. See FileLock.h.
#include "storage/FileLock.h"

#include "storage/Error.h"
#include "storage/Medium.h"

#include <algorithm>
#include <thread>

namespace tome {

void FileLock::acquire()
{
    // When the lock is already held, acquire only deepens the count; the medium is locked once, by
    // the outermost call.
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    const int retries = std::max(0, m_settings.retryCount);
    const auto wait = std::chrono::milliseconds(std::max(0, m_settings.waitTimeMs));
    if (retries > 0) {
        // With a retry count of 2 this makes three attempts and sleeps twice; there is no sleep
        // after the last failure.
        for (int attempt = 0; attempt <= retries; ++attempt) {
            if (m_medium.tryLock()) {
                m_depth = 1;
                return;
            }
            if (attempt < retries)
                std::this_thread::sleep_for(wait);
        }
    } else {
        // A retry count of 0 polls until kUnboundedWait with pauses of at least 10 ms, and stops
        // once the next pause would pass the deadline.
        const auto deadline = std::chrono::steady_clock::now() + kUnboundedWait;
        const auto pause = std::max<std::chrono::milliseconds>(wait, std::chrono::milliseconds(10));
        for (;;) {
            if (m_medium.tryLock()) {
                m_depth = 1;
                return;
            }
            if (std::chrono::steady_clock::now() + pause > deadline)
                break;
            std::this_thread::sleep_for(pause);
        }
    }
    throw Error("Wait for unlock time out");
}

void FileLock::release()
{
    // A release with nothing held is ignored.
    if (m_depth == 0)
        return;
    // The hook runs only on the outermost release, while the lock is still held.
    if (m_depth == 1 && m_beforeRelease)
        m_beforeRelease();
    if (--m_depth == 0)
        m_medium.unlock();
}

} // namespace tome
