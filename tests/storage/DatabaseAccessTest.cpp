// Connecting and disconnecting a database, the properties that need a closed database, and the
// access check of encrypted databases: the session's password list, the given password, and the
// login handler that stands in for a dialog.
#include "DatabaseTestSupport.h"

#include "storage/DBFileIO.h"
#include "storage/DatabaseClient.h"
#include "storage/Session.h"

#include <gtest/gtest.h>

namespace tome {
namespace {

using testing::errorOf;

// Each test gets a fresh unencrypted file and an encrypted one whose password is Sesame. The
// session is named AccessTest so that databases can pick it by name.
class DatabaseAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plain = folder.file("plain.tdb");
        secret = folder.file("secret.tdb");
        testing::createPlainDatabase(plain);
        // creator only writes the encrypted file; the tests open it through their own Database
        // objects.
        Database creator;
        ASSERT_TRUE(creator.createDatabase(secret, false, 1, "ZLIB", true, "Blowfish", "Sesame", false));
        session.setSessionName("AccessTest");
    }

    testing::ScratchFolder folder;
    std::string plain, secret;
    Session session;
};

TEST_F(DatabaseAccessTest, ConnectAndDisconnectRunTheEvents)
{
    Database db("plain");
    db.setFileName(plain);
    std::vector<std::string> events;
    db.beforeConnect = [&](Database& d) { events.push_back(d.connected() ? "before-connect:on" : "before-connect:off"); };
    db.afterConnect = [&](Database& d) { events.push_back(d.connected() ? "after-connect:on" : "after-connect:off"); };
    db.beforeDisconnect = [&](Database&) { events.push_back("before-disconnect"); };
    db.afterDisconnect = [&](Database& d) { events.push_back(d.connected() ? "after-disconnect:on" : "after-disconnect:off"); };
    // Connect and disconnect each run twice, yet the expected list holds each event once, so a
    // repeat on an already connected or disconnected database fires nothing. The before-handlers
    // see the old state and the after-handlers see the new one.
    db.connect();
    EXPECT_TRUE(db.accessGranted()) << "a database that is not encrypted needs no password";
    db.connect();
    db.disconnect();
    db.disconnect();
    EXPECT_EQ(events, (std::vector<std::string>{"before-connect:off", "after-connect:on", "before-disconnect",
                                                "after-disconnect:off"}));
}

TEST_F(DatabaseAccessTest, DatabaseNameIsTheFileWhenNoFileNameIsGiven)
{
    // No file name is set, so the name given to the constructor is used as the path.
    Database db(plain);
    db.connect();
    EXPECT_EQ(db.fileIO().fileName(), plain);
}

TEST_F(DatabaseAccessTest, ConnectFailures)
{
    // Each failure has its own message. A database whose open failed stays disconnected, and
    // encrypted and writeVerify then throw.
    Database unnamed;
    EXPECT_EQ(errorOf([&] { unnamed.connect(); }), "Database name missing");

    Database lost("lost");
    lost.setSessionName("NoSuchSession");
    lost.setFileName(plain);
    EXPECT_EQ(errorOf([&] { lost.connect(); }), "Invalid session name NoSuchSession");

    Database missing("missing");
    missing.setFileName(folder.file("none.tdb"));
    EXPECT_EQ(errorOf([&] { missing.connect(); }), "Cannot open file " + folder.file("none.tdb"));
    EXPECT_FALSE(missing.connected());
    EXPECT_EQ(errorOf([&] { missing.encrypted(); }), "Cannot perform this operation on a closed database");
    EXPECT_EQ(errorOf([&] { missing.writeVerify(); }), "Cannot perform this operation on a closed database");
}

// While connected, the name, file, medium, exclusivity and session are refused, but keepConnection
// may change. After disconnect the file name can be set again.
TEST_F(DatabaseAccessTest, PropertiesNeedAClosedDatabase)
{
    Database db("props");
    db.setFileName(plain);
    db.connect();
    const std::string open = "Cannot perform this operation on an open database";
    EXPECT_EQ(errorOf([&] { db.setDatabaseName("other"); }), open);
    EXPECT_EQ(errorOf([&] { db.setFileName(secret); }), open);
    EXPECT_EQ(errorOf([&] { db.setMediumType(MediumType::Memory); }), open);
    EXPECT_EQ(errorOf([&] { db.setExclusive(true); }), open);
    EXPECT_EQ(errorOf([&] { db.setSessionName("AccessTest"); }), open);
    db.setKeepConnection(true);
    EXPECT_EQ(db.databaseName(), "props");
    EXPECT_EQ(db.fileIO().fileName(), plain);
    EXPECT_TRUE(db.writeVerify());
    EXPECT_FALSE(db.encrypted());
    db.disconnect();
    db.setFileName(secret);
    db.connect();
    EXPECT_TRUE(db.encrypted());
}

TEST_F(DatabaseAccessTest, EncryptedDatabaseWithoutPasswordIsDenied)
{
    Database db("secret");
    db.setSessionName("AccessTest");
    db.setFileName(secret);
    // Connecting succeeds without a password; only calls that need access are refused.
    db.connect();
    EXPECT_FALSE(db.accessGranted());
    EXPECT_EQ(errorOf([&] { db.getComments(); }), "Access denied");
    EXPECT_EQ(errorOf([&] { db.createTable("T", testing::integerFields(1)); }), "Access denied");
    db.setPassword("sesame");
    EXPECT_EQ(errorOf([&] { db.getComments(); }), "Access denied") << "the digest compares letter case";
    db.setPassword("Sesame");
    EXPECT_TRUE(db.accessGranted());
    db.setComments("locked away");
    EXPECT_EQ(db.getComments(), "locked away");

    db.disconnect();
    EXPECT_EQ(errorOf([&] { db.getComments(); }), "Access denied") << "the password lasts until disconnection";
}

TEST_F(DatabaseAccessTest, SessionPasswordsAreTriedFirst)
{
    Database db("secret");
    db.setSessionName("AccessTest");
    db.setFileName(secret);
    int asked = 0;
    // The handler counts its calls and always answers wrong, so any call means the password list
    // did not suffice.
    db.setLoginHandler([&](const std::string&) { ++asked; return std::optional<std::string>("wrong"); });
    session.addPassword("nope");
    session.addPassword("Sesame");
    // There is no explicit connect: setComments connects on demand and tries the session's
    // passwords. Sesame matches, so the handler is never asked.
    db.setComments("from the list");
    EXPECT_EQ(asked, 0);
    // With Sesame removed and the connection dropped, the next access finds only nope. It asks the
    // handler once and is denied because the answer is wrong.
    session.removePassword("Sesame");
    db.disconnect();
    EXPECT_EQ(errorOf([&] { db.getComments(); }), "Access denied");
    EXPECT_EQ(asked, 1);
}

TEST_F(DatabaseAccessTest, LoginHandlerStandsInForTheDialog)
{
    Database db("secret");
    db.setSessionName("AccessTest");
    db.setFileName(secret);

    std::vector<std::string> asked;
    std::optional<std::string> answer;
    // answer is captured by reference, so each step below sets what the dialog replies; asked
    // records the database name offered.
    session.setLoginHandler([&](const std::string& name) { asked.push_back(name); return answer; });

    answer = std::nullopt;
    // A nullopt reply raises LoginCancelled instead of the Access denied error.
    EXPECT_THROW(db.getComments(), LoginCancelled) << "Cancel aborts without a message";
    answer = "Sesame";
    db.setComments("typed");
    EXPECT_EQ(db.getComments(), "typed");
    EXPECT_EQ(asked, (std::vector<std::string>{"secret", "secret"})) << "asked once more, then remembered";

    // A password given to the database replaces the dialog.
    db.disconnect();
    // A password set on the database is used in place of the handler, so asked stays at 2 even
    // though this password is wrong.
    db.setPassword("wrong");
    EXPECT_EQ(errorOf([&] { db.getComments(); }), "Access denied");
    EXPECT_EQ(asked.size(), 2u);

    // The database's own handler comes before the session's.
    db.disconnect();
    Database other("secret2");
    other.setSessionName("AccessTest");
    other.setFileName(secret);
    other.setLoginHandler([](const std::string&) { return std::optional<std::string>("Sesame"); });
    EXPECT_EQ(other.getComments(), "typed");
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(DatabaseAccessTest, PlainDatabaseAcceptsAnyPassword)
{
    Database db("plain");
    db.setFileName(plain);
    // Without encryption the password is never checked.
    db.setPassword("anything at all");
    db.setComments("x");
    EXPECT_EQ(db.getComments(), "x");
}

// Registers itself on construction and unregisters on destruction, so it must not outlive the
// Database it holds by reference. It logs each notification in order.
class RecordingClient : public DatabaseClient {
public:
    explicit RecordingClient(Database& db) : m_db(db) { db.registerClient(this); }
    ~RecordingClient() override { m_db.unregisterClient(this); }
    void databaseConnected(Database&) override { events.push_back("connected"); }
    void databaseDisconnecting(Database&) override { events.push_back("disconnecting"); }
    // Logs whether the database still reports connected when the client is asked to close.
    void closeForDisconnect(Database& db) override
    {
        events.push_back(db.connected() ? "close:file-open" : "close:file-closed");
    }
    std::vector<std::string> events;

private:
    Database& m_db;
};

TEST_F(DatabaseAccessTest, RegisteredCursorsHearOfConnections)
{
    Database db("plain");
    db.setFileName(plain);
    RecordingClient client(db);
    db.connect();
    // Disconnect sends disconnecting before closeForDisconnect, and the connected check inside
    // closeForDisconnect still sees the file open.
    db.disconnect();
    EXPECT_EQ(client.events, (std::vector<std::string>{"connected", "disconnecting", "close:file-open"}))
        << "cursors close while the file is still open";
}

} // namespace
} // namespace tome
