// Sessions: names, activation, automatic names, lock settings, and handing databases to cursors
// (temporary databases made on demand, holder counts, KeepConnection).
#include "DatabaseTestSupport.h"

#include "storage/DBFileIO.h"
#include "storage/Session.h"
#include "storage/SessionList.h"

#include <gtest/gtest.h>

namespace tome {
namespace {

using testing::errorOf;

// The default session comes from the process-wide list; an empty name and any letter case of
// "Default" both find it, and it starts with these lock settings.
TEST(SessionTest, DefaultSessionExists)
{
    Session& def = SessionList::instance().defaultSession();
    EXPECT_EQ(def.sessionName(), "Default");
    EXPECT_EQ(SessionList::instance().find(""), &def);
    EXPECT_EQ(SessionList::instance().find("DEFAULT"), &def);
    EXPECT_FALSE(def.keepConnections());
    EXPECT_TRUE(def.sqlHourGlass());
    EXPECT_EQ(def.lockRetryCount(), 20);
    EXPECT_EQ(def.lockWaitTime(), 100);
}

// Session names clash regardless of letter case, also with the default session's name; a second
// setActive(true) does not run onStartup again, and an active session refuses a new name until it
// is deactivated.
TEST(SessionTest, NamesAndActivation)
{
    Session a, b;
    EXPECT_EQ(errorOf([&] { a.setActive(true); }), "Session name missing");
    a.setSessionName("Reports");
    EXPECT_EQ(errorOf([&] { b.setSessionName("REPORTS"); }), "Duplicate session name 'REPORTS'");
    EXPECT_EQ(errorOf([&] { b.setSessionName("default"); }), "Duplicate session name 'default'");
    int started = 0;
    a.onStartup = [&](Session&) { ++started; };
    a.setActive(true);
    a.setActive(true);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(errorOf([&] { a.setSessionName("Other"); }), "Cannot perform this operation on an active session");
    a.setActive(false);
    a.setSessionName("Other");
    EXPECT_EQ(SessionList::instance().find("other"), &a);
}

// Negative lock settings are stored as zero, and lockSettings() reports the stored values.
TEST(SessionTest, LockSettingsAreNeverNegative)
{
    Session s;
    s.setLockRetryCount(-5);
    s.setLockWaitTime(-1);
    EXPECT_EQ(s.lockRetryCount(), 0);
    EXPECT_EQ(s.lockWaitTime(), 0);
    s.setLockRetryCount(3);
    EXPECT_EQ(s.lockSettings().retryCount, 3);
}

// The database connects before the settings change, so this checks that the new values reach the
// file lock of a database that is already connected to the session.
TEST(SessionTest, LockSettingsReachConnectedDatabases)
{
    testing::ScratchFolder folder;
    testing::createPlainDatabase(folder.file("a.tdb"));
    Session s;
    s.setSessionName("LockTest");
    Database db("a");
    db.setSessionName("LockTest");
    db.setFileName(folder.file("a.tdb"));
    db.connect();
    s.setLockRetryCount(7);
    s.setLockWaitTime(5);
    EXPECT_EQ(db.fileIO().lock().settings().retryCount, 7);
    EXPECT_EQ(db.fileIO().lock().settings().waitTimeMs, 5);
}

// Sessions built with the same owner pointer share a form. "Session_1" is held by an unowned
// session, so the auto name takes the lowest free number, 2. While the auto name is on, renaming
// is refused and a second session cannot join the form; with two sessions on the form, the auto
// name cannot be turned on again.
TEST(SessionTest, AutoSessionName)
{
    int form = 0;
    Session first("Session", &form);
    Session taken;
    taken.setSessionName("Session_1");
    first.setAutoSessionName(true);
    EXPECT_EQ(first.sessionName(), "Session_2") << "the lowest free number";
    EXPECT_EQ(errorOf([&] { first.setSessionName("Mine"); }), "Cannot modify SessionName while AutoSessionName is enabled");
    EXPECT_EQ(errorOf([&] { Session second("Session", &form); }),
              "Cannot add a session to the form or data-module while session 'Session_2' has AutoSessionName enabled");
    first.setAutoSessionName(false);

    Session second("Other", &form);
    EXPECT_EQ(errorOf([&] { first.setAutoSessionName(true); }),
              "Cannot enable AutoSessionName property with more than one session on a form or data-module");
}

// A plain database file in a scratch folder, and a session named CursorTest that databases join by
// setting that session name.
class SessionDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.file("cursor.tdb");
        testing::createPlainDatabase(path);
        session.setSessionName("CursorTest");
    }

    testing::ScratchFolder folder;
    std::string path;
    Session session;
};

// Opening by path makes a temporary database with one holder; opening the same path again returns
// it and adds a holder. Each closeDatabase drops one holder, and the last one frees the database,
// so db must not be used after that.
TEST_F(SessionDatabaseTest, TemporaryDatabaseLivesWhileCursorsHoldIt)
{
    EXPECT_EQ(session.findDatabase(path), nullptr);
    Database& db = session.openDatabase(path);
    EXPECT_TRUE(db.temporary());
    EXPECT_TRUE(db.connected());
    EXPECT_EQ(db.holderCount(), 1);
    EXPECT_EQ(&session.openDatabase(path), &db) << "found again by name";
    EXPECT_EQ(db.holderCount(), 2);
    EXPECT_EQ(session.findDatabase(path), &db);
    session.closeDatabase(db);
    EXPECT_EQ(session.findDatabase(path), &db);
    session.closeDatabase(db);
    EXPECT_EQ(session.findDatabase(path), nullptr) << "freed with its last holder";
}

// A named database is found ignoring case and is not temporary. When its last holder lets go it
// disconnects, unless KeepConnection is set; then it stays connected with no holders.
TEST_F(SessionDatabaseTest, NamedDatabaseDisconnectsWithItsLastHolderUnlessKept)
{
    int owner = 0;
    Database db("Collection", &owner);
    db.setSessionName("CursorTest");
    db.setFileName(path);
    Database& held = session.openDatabase("COLLECTION", MediumType::Disk, &owner);
    EXPECT_EQ(&held, &db);
    EXPECT_FALSE(db.temporary());
    session.closeDatabase(db);
    EXPECT_FALSE(db.connected()) << "KeepConnection is off by default";

    db.setKeepConnection(true);
    session.openDatabase("Collection");
    session.closeDatabase(db);
    EXPECT_TRUE(db.connected());
    EXPECT_EQ(db.holderCount(), 0);
}

// The session's KeepConnections is copied to the temporary it makes, so the temporary outlives its
// last holder, still registered and connected.
TEST_F(SessionDatabaseTest, KeepConnectionsIsGivenToTemporaries)
{
    session.setKeepConnections(true);
    Database& db = session.openDatabase(path);
    EXPECT_TRUE(db.keepConnection());
    session.closeDatabase(db);
    EXPECT_EQ(session.findDatabase(path), &db);
    EXPECT_TRUE(db.connected());
}

// A file that cannot be opened raises the error and leaves no temporary database registered under
// its path.
TEST_F(SessionDatabaseTest, FailedAcquisitionLeavesNoTemporary)
{
    EXPECT_EQ(errorOf([&] { session.openDatabase(folder.file("none.tdb")); }), "Cannot open file " + folder.file("none.tdb"));
    EXPECT_EQ(session.findDatabase(folder.file("none.tdb")), nullptr);
}

// Database names clash within one session regardless of letter case.
TEST_F(SessionDatabaseTest, DuplicateDatabaseNames)
{
    Database first("Books");
    first.setSessionName("CursorTest");
    Database second("Films");
    second.setSessionName("CursorTest");
    EXPECT_EQ(errorOf([&] { second.setDatabaseName("BOOKS"); }), "Duplicate database name 'BOOKS'");

    // A temporary database nobody holds gives way.
    Database& temp = session.openDatabase(path);
    // KeepConnection on the temporary alone keeps it registered with no holders, so the rename
    // below must displace it.
    session.setKeepConnections(false);
    temp.setKeepConnection(true);
    session.closeDatabase(temp);
    ASSERT_EQ(session.findDatabase(path), &temp);
    second.setDatabaseName(path);
    EXPECT_EQ(session.findDatabase(path), &second);

    // This database never joins CursorTest, so "Books" being taken there is no conflict.
    Database elsewhere("Books");   // another session: no conflict
    elsewhere.setDatabaseName("Books");
}

} // namespace
} // namespace tome
