// The upload job against a fake server: the title post, then each disc with the id the service
// gave, and where it stops when a post fails or an answer is refused.
#include "online/client/FakeTitleServer.h"

#include "online/UploadJob.h"

#include <QSignalSpy>
#include <QtTest>

using namespace shelfwise;
using shelfwise::test::FakeTitleServer;

// Lets QSignalSpy hold UploadJob::finished's Result argument so it can be read back with
// value<Result>().
Q_DECLARE_METATYPE(shelfwise::UploadJob::Result)

namespace {

// One title post with two fields plus two discs of one field each, so a full upload makes three
// posts.
UploadData twoDiscs()
{
    UploadData data;
    data.title = QStringLiteral("Heat");
    data.titleFields = {{QStringLiteral("TITLE"), QStringLiteral("Heat")}, {QStringLiteral("DISC_NO"), QStringLiteral("2")}};
    data.discFields = {{{QStringLiteral("NAME"), QStringLiteral("Feature")}},
                       {{QStringLiteral("NAME"), QStringLiteral("Extras")}}};
    return data;
}

// The body is everything after the blank line that ends the headers.
QByteArray bodyOf(const QByteArray& request) { return request.mid(request.indexOf("\r\n\r\n") + 4); }

} // namespace

class UploadJobTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<UploadJob::Result>(); }

    void posts_data()
    {
        QTest::addColumn<QList<QByteArray>>("answers");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("posts");

        // The answers are served in order: title first, then each disc. "OK|57|" is accepted with
        // id 57 despite the trailing bar, and the disc answers "OK" and "OK|" both count as
        // accepted.
        QTest::newRow("all accepted") << QList<QByteArray>{"OK|57|", "OK", "OK|"} << true << 2 << 3;
        // A title answer needs "OK|" followed by a numeric id. "OK|x" and a bare "OK" both stop
        // the job after the single title post.
        QTest::newRow("title refused") << QList<QByteArray>{"OK|x"} << false << 0 << 1;
        QTest::newRow("title answered OK alone") << QList<QByteArray>{"OK"} << false << 0 << 1;
        // Lowercase "ok" is refused, so the job stops after the first disc post with none
        // accepted.
        QTest::newRow("first disc refused") << QList<QByteArray>{"OK|57", "ok"} << false << 0 << 2;
        // A disc answer with text after the bar is refused, leaving one of the two discs accepted
        // after three posts.
        QTest::newRow("second disc refused") << QList<QByteArray>{"OK|57", "OK", "OK|1"} << false << 1 << 3;
    }

    void posts()
    {
        QFETCH(QList<QByteArray>, answers);
        QFETCH(bool, succeeded);
        QFETCH(int, accepted);
        QFETCH(int, posts);
        FakeTitleServer server;
        for (const QByteArray& answer : answers)
            server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(200, answer)));
        ServiceOptions options;
        options.base = server.base();
        TitleClient client(options);
        UploadJob job(client, twoDiscs());
        QSignalSpy spy(&job, &UploadJob::finished);
        QVERIFY(job.start());
        QVERIFY(spy.wait(10000));
        const auto result = spy.takeFirst().at(0).value<UploadJob::Result>();
        QCOMPARE(result.succeeded, succeeded);
        QCOMPARE(result.discsAccepted, accepted);
        QCOMPARE(result.discsTotal, 2);
        QCOMPARE(server.requests.size(), posts);
        // The title post goes to upload/dvd.php with its fields in list order.
        QVERIFY(server.requests[0].startsWith("POST /upload/dvd.php HTTP/1.1\r\n"));
        QCOMPARE(bodyOf(server.requests[0]), QByteArray("TITLE=Heat&DISC_NO=2"));
        if (posts > 1) {
            QVERIFY(server.requests[1].startsWith("POST /upload/disc.php HTTP/1.1\r\n"));
            // Each disc post goes to upload/disc.php with SHLF_DVD_ID set to the id from the title
            // answer, placed before the disc's own fields.
            QCOMPARE(bodyOf(server.requests[1]), QByteArray("SHLF_DVD_ID=57&NAME=Feature"));
        }
        if (posts > 2)
            QCOMPARE(bodyOf(server.requests[2]), QByteArray("SHLF_DVD_ID=57&NAME=Extras"));
        // The job reaches Done whether it succeeded or stopped early.
        QCOMPARE(job.step(), UploadJob::Step::Done);
    }

    void aDvdWithoutDiscsSucceedsAfterItsTitle()
    {
        FakeTitleServer server;
        server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(200, "OK|9")));
        ServiceOptions options;
        options.base = server.base();
        TitleClient client(options);
        UploadData data = twoDiscs();
        // With no discs, the job succeeds as soon as the title is accepted, after one post.
        data.discFields.clear();
        UploadJob job(client, data);
        QSignalSpy spy(&job, &UploadJob::finished);
        QVERIFY(job.start());
        QVERIFY(spy.wait(10000));
        QVERIFY(spy.takeFirst().at(0).value<UploadJob::Result>().succeeded);
        QCOMPARE(server.requests.size(), 1);
    }

    void aFailedPostStopsTheUploadWithItsReply()
    {
        FakeTitleServer server;
        server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(200, "OK|57")));
        // The 503 on the first disc post ends the job. Its Http reply is kept in failedReply, and
        // the second disc is never posted.
        server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(503, "busy")));
        ServiceOptions options;
        options.base = server.base();
        TitleClient client(options);
        UploadJob job(client, twoDiscs());
        QSignalSpy spy(&job, &UploadJob::finished);
        QVERIFY(job.start());
        QVERIFY(spy.wait(10000));
        const auto result = spy.takeFirst().at(0).value<UploadJob::Result>();
        QVERIFY(!result.succeeded);
        QCOMPARE(result.failedReply.failure, TitleClient::Failure::Http);
        QCOMPARE(result.discsAccepted, 0);
        QCOMPARE(server.requests.size(), 2);
    }
};

QTEST_GUILESS_MAIN(UploadJobTest)
#include "UploadJobTest.moc"
