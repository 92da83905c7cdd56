// Sessions: names, passwords, lock settings and the acquisition of databases for cursors.
// See Session.h.
#include "storage/Session.h"

#include "storage/DBFileIO.h"
#include "storage/Database.h"
#include "storage/Error.h"
#include "storage/NameText.h"
#include "storage/SessionList.h"

#include <algorithm>

namespace tome {

namespace {

// The other sessions made for the same owner; a session without an owner has none, so the
// AutoSessionName checks never stop it.
std::vector<Session*> siblings(const Session& self)
{
    std::vector<Session*> out;
    if (!self.owner())
        return out;
    for (Session* s : SessionList::instance().sessions()) {
        if (s != &self && s->owner() == self.owner())
            out.push_back(s);
    }
    return out;
}

} // namespace

Session::Session(std::string componentName, const void* owner) : m_componentName(std::move(componentName)), m_owner(owner)
{
    SessionList& list = SessionList::instance();
    // Held across the sibling check and add(), so no sibling can switch AutoSessionName on in
    // between; the mutex is recursive, so the list calls below can lock it again.
    std::lock_guard lock(list.mutex());
    for (Session* s : siblings(*this)) {
        if (s->autoSessionName())
            throw Error("Cannot add a session to the form or data-module while session '" + s->sessionName()
                        + "' has AutoSessionName enabled");
    }
    list.add(this);
}

// Neither locks nor registers: the session list pushes this session into its own vector while it
// is being built.
Session::Session(Unlisted, std::string name) : m_name(name), m_componentName(std::move(name))
{
}

Session::~Session()
{
    SessionList& list = SessionList::instance();
    std::lock_guard lock(list.mutex());
    // Every disconnect is tried even if an earlier one throws; databases() yields those whose
    // session name resolves to this session.
    for (Database* db : databases()) {
        try {
            db->disconnect();
        } catch (...) {
            // A failing event handler must not stop the teardown.
        }
    }
    // The temporary databases this session owns are freed only after all of its databases were
    // disconnected, and only then does the session leave the list.
    m_temporaries.clear();
    list.remove(this);
}

void Session::setSessionName(const std::string& name)
{
    if (m_autoName)
        throw Error("Cannot modify SessionName while AutoSessionName is enabled");
    // Setting the same name again is allowed even on an active session, because the active check
    // comes after this one.
    if (name == m_name)
        return;
    if (m_active)
        throw Error("Cannot perform this operation on an active session");
    SessionList& list = SessionList::instance();
    std::lock_guard lock(list.mutex());
    // An empty name is never a duplicate, so several sessions may be unnamed at once.
    if (!name.empty()) {
        for (Session* s : list.sessions()) {
            if (s != this && sameName(s->sessionName(), name))
                throw Error("Duplicate session name '" + name + "'");
        }
    }
    m_name = name;
}

void Session::setActive(bool active)
{
    if (active == m_active)
        return;
    if (active) {
        if (m_name.empty())
            throw Error("Session name missing");
        // The flag is set before onStartup runs, so the handler sees an active session, and the
        // session stays active if the handler throws.
        m_active = true;
        if (onStartup)
            onStartup(*this);
        return;
    }
    // A disconnect error propagates before m_active is cleared, so a failed deactivation leaves
    // the session active.
    for (Database* db : databases())
        db->disconnect();
    m_active = false;
}

void Session::setLockRetryCount(int count)
{
    // Negative counts are raised to zero, and the setting goes at once to every connected
    // database.
    m_lock.retryCount = std::max(0, count);
    applyLockSettings();
}

void Session::setLockWaitTime(int ms)
{
    m_lock.waitTimeMs = std::max(0, ms);
    applyLockSettings();
}

void Session::applyLockSettings()
{
    for (Database* db : databases()) {
        // Databases that are not connected are skipped.
        if (db->connected())
            db->fileIO().lock().setSettings(m_lock);
    }
}

std::string Session::autoName() const
{
    SessionList& list = SessionList::instance();
    // Tries componentName_1, _2 and so on, and returns the first not used by another session in
    // any letter case. For example, with 'Form1_1' taken, component 'form1' gets 'form1_2'.
    for (int n = 1;; ++n) {
        const std::string candidate = m_componentName + "_" + std::to_string(n);
        bool taken = false;
        for (Session* s : list.sessions()) {
            if (s != this && sameName(s->sessionName(), candidate))
                taken = true;
        }
        if (!taken)
            return candidate;
    }
}

void Session::setAutoSessionName(bool on)
{
    if (on == m_autoName)
        return;
    SessionList& list = SessionList::instance();
    std::lock_guard lock(list.mutex());
    if (on) {
        if (m_active)
            throw Error("Cannot perform this operation on an active session");
        // Any sibling at all blocks this, whether or not it uses an automatic name itself.
        if (!siblings(*this).empty())
            throw Error("Cannot enable AutoSessionName property with more than one session on a form or data-module");
        // Set directly, without setSessionName()'s checks; autoName() already chose a name no
        // other session uses.
        m_name = autoName();
    }
    m_autoName = on;
}

void Session::addPassword(const std::string& password)
{
    // Passwords compare exactly, letter case included, and a duplicate is not added again.
    if (std::find(m_passwords.begin(), m_passwords.end(), password) == m_passwords.end())
        m_passwords.push_back(password);
}

void Session::removePassword(const std::string& password)
{
    // Removes every copy of the password.
    m_passwords.erase(std::remove(m_passwords.begin(), m_passwords.end(), password), m_passwords.end());
}

void Session::removeAllPasswords()
{
    m_passwords.clear();
}

std::vector<std::string> Session::passwords() const
{
    return m_passwords;
}

std::vector<Database*> Session::databases() const
{
    SessionList& list = SessionList::instance();
    std::lock_guard lock(list.mutex());
    std::vector<Database*> out;
    for (Database* db : list.databases()) {
        // A database belongs to the session its session name resolves to, so an empty name lands
        // in the default session.
        if (list.find(db->sessionName()) == this)
            out.push_back(db);
    }
    return out;
}

Database* Session::findDatabase(std::string_view databaseName) const
{
    for (Database* db : databases()) {
        if (sameName(db->databaseName(), databaseName))
            return db;
    }
    return nullptr;
}

Database& Session::openDatabase(const std::string& databaseName, MediumType mediumType, const void* owner)
{
    SessionList& list = SessionList::instance();
    std::lock_guard lock(list.mutex());
    Database* found = nullptr;
    // A database with the same owner wins at once; otherwise the first database of that name is
    // kept as the fallback.
    for (Database* db : databases()) {
        if (!sameName(db->databaseName(), databaseName))
            continue;
        if (owner && db->owner() == owner) {
            found = db;
            break;
        }
        if (!found)
            found = db;
    }
    // No database of that name exists, so a temporary one is made with this session's current
    // name, medium type and KeepConnections setting, and m_temporaries owns it.
    if (!found) {
        auto db = std::make_unique<Database>(databaseName, this);
        db->m_temporary = true;
        db->m_sessionName = m_name;
        db->m_mediumType = mediumType;
        db->m_keepConnection = m_keepConnections;
        found = db.get();
        m_temporaries.push_back(std::move(db));
    }
    try {
        found->checkAccess();
    } catch (...) {
        // If the access check fails, a temporary database that no cursor holds is freed again, so
        // a failed open leaves no database behind; a held or named database stays.
        if (found->temporary() && found->holderCount() == 0)
            dropTemporary(*found);
        throw;
    }
    // Raised only after a successful check, so a failed open never counts as a holder.
    ++found->m_holders;
    return *found;
}

void Session::closeDatabase(Database& database)
{
    SessionList& list = SessionList::instance();
    std::lock_guard lock(list.mutex());
    // The count never drops below zero, so an extra close leaves it at zero.
    if (database.m_holders > 0)
        --database.m_holders;
    // Nothing more happens while the database is still held, keeps its connection or is already
    // disconnecting.
    if (database.m_holders > 0 || database.keepConnection() || database.m_disconnecting)
        return;
    if (database.temporary())
        dropTemporary(database);
    else
        database.disconnect();
}

void Session::dropTemporary(Database& database)
{
    SessionList& list = SessionList::instance();
    std::lock_guard lock(list.mutex());
    auto it = std::find_if(m_temporaries.begin(), m_temporaries.end(),
                           [&](const std::unique_ptr<Database>& p) { return p.get() == &database; });
    if (it == m_temporaries.end())
        return;
    // The pointer leaves the vector before the database is destroyed; a database this session does
    // not own is left alone.
    std::unique_ptr<Database> doomed = std::move(*it);
    m_temporaries.erase(it);
    doomed.reset();
}

} // namespace tome
