// SessionList: the process-wide list of sessions and of the database objects that belong to them.
//
// It exists from first use to the end of the process and starts with one session, "Default", which
// a database or cursor with an empty session name uses. One recursive lock guards the list and the
// acquisition and release of databases (see Session).
#pragma once

#include <mutex>
#include <string_view>
#include <vector>

namespace tome {

class Database;
class Session;

class SessionList {
public:
    static constexpr const char* kDefaultSessionName = "Default";

    static SessionList& instance();

    std::recursive_mutex& mutex() { return m_mutex; }

    Session& defaultSession();
    // The session of that name (any letter case; empty = the default session), or null.
    Session* find(std::string_view name);
    std::vector<Session*> sessions();

    // Called by Session and Database on construction and destruction.
    void add(Session* session);
    void remove(Session* session);
    void addDatabase(Database* database);
    void removeDatabase(Database* database);
    std::vector<Database*> databases();

private:
    SessionList();
    ~SessionList();

    std::recursive_mutex m_mutex;
    std::vector<Session*> m_sessions;
    std::vector<Database*> m_databases;
    Session* m_default = nullptr;
};

} // namespace tome
