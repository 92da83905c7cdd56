// The process-wide session list. See SessionList.h.
#include "storage/SessionList.h"

#include "storage/NameText.h"
#include "storage/Session.h"

#include <algorithm>

namespace tome {

SessionList& SessionList::instance()
{
    // A function-local static, built on the first call, safely even when several threads make that
    // call, and destroyed at process exit.
    static SessionList list;
    return list;
}

SessionList::SessionList()
{
    // The Unlisted constructor is used because the ordinary one calls instance(), which would
    // re-enter the initialisation of this very static; the default session is pushed directly
    // instead.
    m_default = new Session(Session::Unlisted{}, kDefaultSessionName);
    m_sessions.push_back(m_default);
}

SessionList::~SessionList()
{
    // Cleared before the delete, so while the session's destructor runs, find("") returns null
    // rather than the dying session.
    Session* session = m_default;
    m_default = nullptr;
    delete session;
}

Session& SessionList::defaultSession()
{
    return *m_default;
}

Session* SessionList::find(std::string_view name)
{
    std::lock_guard lock(m_mutex);
    // An empty name always means the default session; unnamed sessions in the list are skipped, so
    // no name ever finds them.
    if (name.empty())
        return m_default;
    for (Session* s : m_sessions) {
        if (!s->sessionName().empty() && sameName(s->sessionName(), name))
            return s;
    }
    return nullptr;
}

std::vector<Session*> SessionList::sessions()
{
    std::lock_guard lock(m_mutex);
    return m_sessions;
}

void SessionList::add(Session* session)
{
    std::lock_guard lock(m_mutex);
    m_sessions.push_back(session);
}

void SessionList::remove(Session* session)
{
    std::lock_guard lock(m_mutex);
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), session), m_sessions.end());
}

void SessionList::addDatabase(Database* database)
{
    std::lock_guard lock(m_mutex);
    m_databases.push_back(database);
}

void SessionList::removeDatabase(Database* database)
{
    std::lock_guard lock(m_mutex);
    m_databases.erase(std::remove(m_databases.begin(), m_databases.end(), database), m_databases.end());
}

std::vector<Database*> SessionList::databases()
{
    std::lock_guard lock(m_mutex);
    return m_databases;
}

} // namespace tome
