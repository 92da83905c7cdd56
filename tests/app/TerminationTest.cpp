// Ending the program with a signal, as a desktop does at logout and a system at shutdown: the real
// program binary (SHELFWISE_PROGRAM) is started off screen on a small collection, sent the signal,
// and what it leaves on disk is checked. The signal plumbing is also driven inside this process.
#include "app/TerminationSignals.h"
#include "collection/CollectionData.h"
#include "collection/WorkingCopyLock.h"
#include "program/AppPaths.h"
#include "support/ScriptedUi.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace shelfwise;

namespace {

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A profile with the welcome wizard switched off, and a saved collection beside it.
struct Setup {
    QTemporaryDir dir;
    AppPaths paths{dir.filePath(QStringLiteral("profile"))};
    QString file = dir.filePath(QStringLiteral("films.swl"));
    QString workingCopy = CollectionData::workingCopyPath(file);

    bool make()
    {
        if (!dir.isValid() || !paths.ensureWritableDirs())
            return false;
        QFile options(paths.optionsIni());
        if (!options.open(QIODevice::WriteOnly) || options.write("[Run]\nRunWizard=0\n") < 0)
            return false;
        options.close();
        test::ScriptedUi ui;
        CollectionData maker(ui);
        if (!maker.createNewCollection(dir.path()))
            return false;
        const bool saved = maker.saveCollectionFile(file);
        maker.closeCollectionFile();
        return saved;
    }
};

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

const char* signalName(int number)
{
    switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    }
    return "?";
}

} // namespace

class TerminationTest : public QObject {
    Q_OBJECT

private slots:
    void programEndsThroughTheClosePath_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("staleWorkingCopy");
        for (int number : {SIGTERM, SIGHUP, SIGINT}) {
            // An unchanged collection: closed, its working copy removed.
            QTest::addRow("%s, unchanged collection", signalName(number)) << number << false;
            // A working copy left by a crash: the recovery question is open when the signal comes; it
            // is closed unanswered and the working copy stays for the next start.
            QTest::addRow("%s, recovery question open", signalName(number)) << number << true;
        }
    }

    void programEndsThroughTheClosePath()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, staleWorkingCopy);
        const QString program = qEnvironmentVariable("SHELFWISE_PROGRAM");
        if (program.isEmpty())
            QSKIP("SHELFWISE_PROGRAM does not name the program");
        Setup setup;
        QVERIFY(setup.make());
        if (staleWorkingCopy)
            QVERIFY(QFile::copy(setup.file, setup.workingCopy));
        const QByteArray fileBefore = digest(setup.file);
        const QByteArray staleBefore = digest(setup.workingCopy);

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // Whatever the test runner ignores, the program starts with the default dispositions.
        process.setChildProcessModifier([] {
            for (int number : {SIGTERM, SIGHUP, SIGINT})
                std::signal(number, SIG_DFL);
        });
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {QStringLiteral("--profile"), setup.paths.dataDir(), setup.file});
        QVERIFY(process.waitForStarted());

        // The working copy is locked once the open has claimed it; the handlers are in place by then.
        const bool claimed = waitFor([&] { return WorkingCopyLock::isHeld(setup.workingCopy); }, 60000);
        if (!claimed)
            process.kill();
        QVERIFY(claimed);
        QTest::qWait(200);
        QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signalNumber), 0);
        const bool finished = process.waitForFinished(60000);
        if (!finished)
            process.kill();
        QVERIFY2(finished, "the program did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        QCOMPARE(digest(setup.file), fileBefore);
        QVERIFY(!WorkingCopyLock::isHeld(setup.workingCopy));
        if (staleWorkingCopy)
            QCOMPARE(digest(setup.workingCopy), staleBefore);
        else
            QVERIFY2(!QFile::exists(setup.workingCopy), "the working copy was left behind");
        // The window's close ran to its end: the layout was written.
        QVERIFY(QFile::exists(setup.paths.uiIni()));
    }

    void signalsArriveThroughTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        for (int number : {SIGTERM, SIGHUP, SIGINT})
            QTest::newRow(signalName(number)) << number;
    }

    void signalsArriveThroughTheEventLoop()
    {
        QFETCH(int, signalNumber);
        struct sigaction before {};
        QCOMPARE(::sigaction(signalNumber, nullptr, &before), 0);
        {
            TerminationSignals watcher;
            QVERIFY(watcher.installed());
            QSignalSpy spy(&watcher, &TerminationSignals::terminationRequested);
            // Two signals before the loop runs: both wait in the socket, nothing is lost or run early.
            QCOMPARE(::raise(signalNumber), 0);
            QCOMPARE(::raise(signalNumber), 0);
            QCOMPARE(spy.count(), 0);
            QTRY_COMPARE(spy.count(), 2);
            QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
        }
        // The previous disposition is back.
        struct sigaction after {};
        QCOMPARE(::sigaction(signalNumber, nullptr, &after), 0);
        QVERIFY(after.sa_handler == before.sa_handler);
    }

    void ignoredSignalStaysIgnored()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction before {};
        QCOMPARE(::sigaction(SIGHUP, &ignore, &before), 0);
        {
            TerminationSignals watcher;
            struct sigaction now {};
            QCOMPARE(::sigaction(SIGHUP, nullptr, &now), 0);
            QVERIFY(now.sa_handler == SIG_IGN);
            QSignalSpy spy(&watcher, &TerminationSignals::terminationRequested);
            QCOMPARE(::raise(SIGHUP), 0);
            QTest::qWait(50);
            QCOMPARE(spy.count(), 0);
        }
        ::sigaction(SIGHUP, &before, nullptr);
    }
};

QTEST_MAIN(TerminationTest)
#include "TerminationTest.moc"
