// A second start hands its file to the running instance of the same profile, over a socket only this
// user can reach; a leftover socket of a crashed run does not stop the next start.
#include "app/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

using namespace shelfwise;

// Each test makes a fresh temporary profile folder, so every test gets its own socket path.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    // forward() blocks, so it runs on a thread of its own while this one serves the socket.
    static bool forwardFromAnotherStart(const QString& profile, const QString& file)
    {
        // The second instance is built inside the async task, so it lives and dies on that thread.
        std::future<bool> done = std::async(std::launch::async, [profile, file] {
            SingleInstance second(profile);
            return second.forward(file);
        });
        // Polling every 5 ms keeps this thread's event loop running, so the first instance can
        // accept and read the connection.
        while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return done.get();
    }

private slots:
    void aSecondStartHandsItsFileOver_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << QStringLiteral("/home/ann/Films.swl");
        QTest::newRow("blanks and accents") << QStringLiteral("/home/ann/Mes films été/Liste 2.swl");
        // Checks that a newline inside the path arrives unchanged.
        QTest::newRow("line break") << QStringLiteral("/tmp/two\nlines.swl");
        // An empty path still counts as a handover and arrives as an empty string.
        QTest::newRow("only come forward") << QString();
    }
    void aSecondStartHandsItsFileOver()
    {
        QFETCH(QString, file);
        QTemporaryDir profile;
        SingleInstance first(profile.path());
        QVERIFY(first.listen());
        QSignalSpy spy(&first, &SingleInstance::activationRequested);

        QVERIFY(forwardFromAnotherStart(profile.path(), file));
        // The signal may already have fired during the event processing in
        // forwardFromAnotherStart; then wait() times out with the count already at 1.
        QVERIFY(spy.wait(2000) || spy.count() == 1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), file);
    }

    void anotherProfileStartsOnItsOwn()
    {
        QTemporaryDir one;
        QTemporaryDir other;
        SingleInstance first(one.path());
        QVERIFY(first.listen());
        QVERIFY(SingleInstance::socketPath(one.path()) != SingleInstance::socketPath(other.path()));
        QVERIFY(!forwardFromAnotherStart(other.path(), QStringLiteral("/tmp/a.swl")));
    }

    void aCrashedRunsSocketIsReplaced()
    {
        QTemporaryDir profile;
        const QString path = SingleInstance::socketPath(profile.path());
        {
            // An ordinary file at the socket path stands for the leftover of a crashed run.
            QFile leftover(path);
            QVERIFY(leftover.open(QIODevice::WriteOnly));
        }
        SingleInstance next(profile.path());
        // With nothing listening, forward() fails once its 500 ms run out, and listen() must still
        // succeed over the leftover.
        QVERIFY(!next.forward(QStringLiteral("/tmp/a.swl"), 500));
        QVERIFY(next.listen());
        QSignalSpy spy(&next, &SingleInstance::activationRequested);
        QVERIFY(forwardFromAnotherStart(profile.path(), QStringLiteral("/tmp/b.swl")));
        QVERIFY(spy.wait(2000) || spy.count() == 1);
    }

    void aMessageOfAnotherKindIsDropped()
    {
        QTemporaryDir profile;
        SingleInstance first(profile.path());
        QVERIFY(first.listen());
        QSignalSpy spy(&first, &SingleInstance::activationRequested);
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::socketPath(profile.path()));
        QVERIFY(socket.waitForConnected(2000));
        // This line is not a handover message, so the instance must close the connection, emit
        // nothing and send nothing back.
        socket.write("rm -rf /tmp/x\n");
        socket.flush();
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 2000);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(socket.readAll(), QByteArray());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
