// Session: a named group of database objects with the file-lock settings they share.
//
// Cursors find their database through a session: openDatabase() looks for a database object of
// that name (case-insensitive) in the session, preferring one owned by the cursor's owner, and
// otherwise creates a temporary one owned by the session. The holder count of the database goes up
// for each open cursor; closeDatabase() brings it down and, at zero, frees a temporary database or
// disconnects any other one unless it keeps its connection.
//
// A session also keeps a list of passwords that every database of it tries before it asks the user
// (through the login handler) for one.
//
// Invariants:
//   1. Session names are unique in the session list, compared without regard to letter case.
//   2. Acquisition and release of databases run under the session list's lock.
//   3. The lock settings handed to a database's file lock are never negative.
#pragma once

#include "storage/DatabaseLogin.h"
#include "storage/FileLock.h"
#include "storage/Medium.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tome {

class Database;

class Session {
public:
    // `componentName` and `owner` stand for the component that holds the session (AutoSessionName
    // builds the name from the former; the latter groups sessions of one form or data module).
    explicit Session(std::string componentName = {}, const void* owner = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& sessionName() const { return m_name; }
    // "Duplicate session name '%s'", "Cannot perform this operation on an active session",
    // "Cannot modify SessionName while AutoSessionName is enabled".
    void setSessionName(const std::string& name);

    bool active() const { return m_active; }
    // Activating needs a name ("Session name missing") and runs onStartup.
    void setActive(bool active);

    bool keepConnections() const { return m_keepConnections; }
    void setKeepConnections(bool keep) { m_keepConnections = keep; }
    bool sqlHourGlass() const { return m_sqlHourGlass; }
    void setSqlHourGlass(bool on) { m_sqlHourGlass = on; }
    int lockRetryCount() const { return m_lock.retryCount; }
    void setLockRetryCount(int count);
    int lockWaitTime() const { return m_lock.waitTimeMs; }
    void setLockWaitTime(int ms);
    LockSettings lockSettings() const { return m_lock; }

    bool autoSessionName() const { return m_autoName; }
    void setAutoSessionName(bool on);
    const std::string& componentName() const { return m_componentName; }
    const void* owner() const { return m_owner; }

    std::function<void(Session&)> onStartup;

    // Passwords tried before asking the user.
    void addPassword(const std::string& password);
    void removePassword(const std::string& password);
    void removeAllPasswords();
    std::vector<std::string> passwords() const;

    // Asked for a password when no password of the list or of the database is accepted.
    void setLoginHandler(LoginHandler handler) { m_login = std::move(handler); }
    const LoginHandler& loginHandler() const { return m_login; }

    // The database objects of this session, in the order they were made.
    std::vector<Database*> databases() const;
    // A database object of this session with that DatabaseName (any letter case), or null.
    Database* findDatabase(std::string_view databaseName) const;

    // The database a cursor of `owner` uses under that name: connected, access checked, its holder
    // count raised. May raise any connection error, "Access denied" or LoginCancelled.
    Database& openDatabase(const std::string& databaseName, MediumType mediumType = MediumType::Disk,
                           const void* owner = nullptr);
    // The cursor is done with the database.
    void closeDatabase(Database& database);

    // Frees a temporary database of this session (used when a named database takes its name).
    void dropTemporary(Database& database);

private:
    friend class SessionList;
    struct Unlisted {};
    // The default session, built by the session list itself before it can take registrations.
    Session(Unlisted, std::string name);
    std::string autoName() const;
    void applyLockSettings();

    std::string m_name;
    std::string m_componentName;
    const void* m_owner = nullptr;
    bool m_active = false;
    bool m_keepConnections = false;
    bool m_sqlHourGlass = true;
    bool m_autoName = false;
    LockSettings m_lock;
    std::vector<std::string> m_passwords;
    LoginHandler m_login;
    std::vector<std::unique_ptr<Database>> m_temporaries;
};

} // namespace tome
