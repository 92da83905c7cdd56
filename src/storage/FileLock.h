// FileLock: the database's file lock -- the exclusive lock on byte 1 of the file that every
// operation touching the directory, a table header, tabs or records holds while it runs.
//
// acquire() tries up to 1 + retryCount times, sleeping waitTimeMs after each failed attempt but the
// last, then raises "Wait for unlock time out". A retry count of 0 means "keep trying", but never
// for ever: after kUnboundedWait it gives up with the same error rather than freeze the program.
//
// The lock nests: an operation that already holds it may call another that takes it; only the
// outermost release drops it. Use Guard for exception safety. The owner may ask to be told just
// before the outermost release drops the lock (setBeforeRelease): whatever it read straight from the
// file meanwhile is valid only while the lock is held.
#pragma once

#include <chrono>
#include <functional>

namespace tome {

class Medium;

struct LockSettings {
    int retryCount = 20;     // negative values count as 0
    int waitTimeMs = 100;    // negative values count as 0
};

class FileLock {
public:
    static constexpr std::chrono::seconds kUnboundedWait{60};

    explicit FileLock(Medium& medium, LockSettings settings = {}) : m_medium(medium), m_settings(settings) {}
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void setSettings(LockSettings settings) { m_settings = settings; }
    LockSettings settings() const { return m_settings; }

    void acquire();
    void release();
    bool held() const { return m_depth > 0; }
    // Called (while still holding the lock) each time the outermost release is about to drop it.
    void setBeforeRelease(std::function<void()> hook) { m_beforeRelease = std::move(hook); }

    class Guard {
    public:
        explicit Guard(FileLock& lock) : m_lock(lock) { m_lock.acquire(); }
        ~Guard() { m_lock.release(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        FileLock& m_lock;
    };

private:
    Medium& m_medium;
    LockSettings m_settings;
    int m_depth = 0;
    std::function<void()> m_beforeRelease;
};

} // namespace tome
