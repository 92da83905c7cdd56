// The title-service client against a fake server on 127.0.0.1: the exact request bytes, and every
// way a request can end.
#include "online/client/FakeTitleServer.h"

#include "online/SearchAnswer.h"
#include "online/TitleAnswer.h"
#include "online/TitleClient.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace shelfwise;
using shelfwise::test::FakeTitleServer;

Q_DECLARE_METATYPE(shelfwise::TitleClient::Reply)

namespace {

ServiceOptions optionsFor(const FakeTitleServer& server)
{
    ServiceOptions o;
    o.base = server.base();
    return o;
}

// Runs one request and waits for its end; the reply.
TitleClient::Reply await(TitleClient& client, const std::function<bool()>& start, int waitMs = 10000)
{
    // The spy is created before start() runs, so a finished signal emitted from inside start()
    // itself is still recorded.
    QSignalSpy spy(&client, &TitleClient::finished);
    // A refused start, such as a second request while one is running, comes back as a Socket
    // failure marked with -1, and a wait that runs out comes back marked with -2. Either way the
    // caller's comparisons fail visibly instead of reading an empty spy.
    if (!start())
        return {TitleClient::Failure::Socket, -1, -1, {}};
    if (!spy.wait(waitMs))
        return {TitleClient::Failure::Socket, -2, -2, {}};
    // Only the first finished emission is read; its argument 0 is the Reply, which is extractable
    // because of the meta-type declaration and registration.
    return spy.takeFirst().at(0).value<TitleClient::Reply>();
}

// The request line is everything before the first CRLF, for example "GET /x HTTP/1.1". With no
// CRLF, indexOf gives -1 and left(-1) returns the whole array, and an empty array stays empty.
QByteArray requestLine(const QByteArray& request) { return request.left(request.indexOf("\r\n")); }

QList<QByteArray> headerLines(const QByteArray& request)
{
    // Headers are the lines before the blank line. Splitting on LF alone and then trimming strips
    // each line's trailing CR, and removeFirst drops the request line, so contains() matches whole
    // header lines exactly.
    QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    lines.removeFirst();
    for (QByteArray& line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

class TitleClientTest : public QObject {
    Q_OBJECT
private slots:
    // Runtime registration lets QSignalSpy queue Reply arguments of the finished signal.
    void initTestCase() { qRegisterMetaType<TitleClient::Reply>(); }

    void searchSendsTheExactRequest()
    {
        FakeTitleServer server;
        // The body is one count line and one pipe-separated result row. The test only checks that
        // it parses and that the first title comes through.
        server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(200, "1|1 match\r\n7|C++ & Friends||1|0|0|0|0|0|2|123\r\n")));
        TitleClient client(optionsFor(server));
        // The query has surrounding spaces, '+', '&', '#', '%' and a non-ASCII letter. The
        // expected line shows the spaces trimmed, each reserved character percent-encoded, a space
        // sent as %20 rather than '+', and é sent as its UTF-8 bytes %C3%A9.
        const TitleClient::Reply reply =
            await(client, [&] { return client.search(QStringLiteral("  C++ & Friends #1 100% Amélie "), TitleClient::SearchBy::Title); });
        QVERIFY(reply.ok());
        QCOMPARE(server.requests.size(), 1);
        const QByteArray& request = server.requests.front();
        QCOMPARE(requestLine(request),
                 QByteArray("GET /online/keyword.php?keyword=C%2B%2B%20%26%20Friends%20%231%20100%25%20Am%C3%A9lie HTTP/1.1"));
        const QList<QByteArray> headers = headerLines(request);
        // Each header is checked as a full line, and Host must carry the fake server's actual
        // port.
        QVERIFY(headers.contains("User-Agent: Shelfwise/1.0.2a"));
        QVERIFY(headers.contains("Accept: text/html, */*"));
        QVERIFY(headers.contains("Host: 127.0.0.1:" + QByteArray::number(server.port())));
        const SearchAnswer answer = SearchAnswer::parse(reply.body);
        QVERIFY(answer.succeeded());
        QCOMPARE(answer.results.front().title, QStringLiteral("C++ & Friends"));

        // searchUrl and titleUrl are static and send nothing. A barcode search uses its own path
        // and parameter, and a base path such as "db/" is kept with the online path appended after
        // it. '&' and '=' in an id are encoded, so "7&x=1" stays one title_id value instead of
        // adding a parameter.
        QCOMPARE(TitleClient::searchUrl(server.base(), QStringLiteral("50 12"), TitleClient::SearchBy::Barcode).toEncoded(),
                 server.base().toEncoded() + "online/partial_upc.php?BARCODE=50%2012");
        QCOMPARE(TitleClient::titleUrl(QUrl(QStringLiteral("http://h/db/")), QStringLiteral("7&x=1")).toEncoded(),
                 QByteArray("http://h/db/online/single.php?title_id=7%26x%3D1"));
    }

    void postSendsTheFormInOrderEncoded()
    {
        FakeTitleServer server;
        server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(200, "OK|57")));
        TitleClient client(optionsFor(server));
        // The fields are a plain pair, a name with a space and a value with '=', CRLF and '%', and
        // a null value.
        const FormFieldList fields{{QStringLiteral("TITLE"), QStringLiteral("C++ & Friends")},
                                   {QStringLiteral("A B"), QStringLiteral("x=y\r\n%")},
                                   {QStringLiteral("EMPTY"), QString()}};
        QVERIFY(await(client, [&] { return client.post(QStringLiteral("upload/dvd.php"), fields); }).ok());
        const QByteArray& request = server.requests.front();
        QCOMPARE(requestLine(request), QByteArray("POST /upload/dvd.php HTTP/1.1"));
        QVERIFY(headerLines(request).contains("Content-Type: application/x-www-form-urlencoded"));
        // The body keeps the list order and joins the pairs with '&'. Names are encoded as well as
        // values, and a null value is still sent as "EMPTY=" rather than dropped.
        QCOMPARE(request.mid(request.indexOf("\r\n\r\n") + 4),
                 QByteArray("TITLE=C%2B%2B%20%26%20Friends&A%20B=x%3Dy%0D%0A%25&EMPTY="));
    }

    // Each row gives the canned response, how the fake server delivers it, the expected failure,
    // and whether the body should parse to a usable title. The enums travel as int because the
    // columns are typed by QTest.
    void endings_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("titleUsable");

        const auto xml = QByteArray("<?xml version=\"1.0\"?><dvd title=\"A\"/>");
        using B = FakeTitleServer::Behaviour;
        using F = TitleClient::Failure;
        QTest::newRow("success") << FakeTitleServer::response(200, xml) << int(B::Answer) << int(F::None) << true;
        // Broken XML on a 200 is not a client failure (None). Only TitleAnswer finds it unusable.
        QTest::newRow("malformed XML") << FakeTitleServer::response(200, "<dvd title=\"A\"><disc>") << int(B::Answer)
                                       << int(F::None) << false;
        // Any non-2xx status gives Http whatever the body holds. Even the 404 carrying valid XML
        // ends up unusable, because the usable check requires ok() first.
        QTest::newRow("a 500 page") << FakeTitleServer::response(500, "<html>oops</html>") << int(B::Answer)
                                    << int(F::Http) << false;
        QTest::newRow("404") << FakeTitleServer::response(404, xml) << int(B::Answer) << int(F::Http) << false;
        // An empty 200 body is a successful request whose answer is not usable.
        QTest::newRow("empty body") << FakeTitleServer::response(200, "") << int(B::Answer) << int(F::None) << false;
        // The server closes the connection before the body is complete, which must end as Closed
        // rather than as a short success.
        QTest::newRow("closed mid-body") << FakeTitleServer::response(200, xml) << int(B::CloseMidBody)
                                         << int(F::Closed) << false;
    }

    void endings()
    {
        QFETCH(QByteArray, response);
        QFETCH(int, behaviour);
        QFETCH(int, failure);
        QFETCH(bool, titleUsable);
        FakeTitleServer server;
        // The script entry is built directly: the response bytes, the behaviour, and an empty
        // third member, which the proxy test fills with a function of the request.
        server.script.enqueue({response, FakeTitleServer::Behaviour(behaviour), {}});
        TitleClient client(optionsFor(server));
        const TitleClient::Reply reply = await(client, [&] { return client.fetchTitle(QStringLiteral("7")); });
        QCOMPARE(int(reply.failure), failure);
        // value(0) yields an empty array if no request arrived, so the comparison fails instead of
        // indexing past the end.
        QCOMPARE(requestLine(server.requests.value(0)), QByteArray("GET /online/single.php?title_id=7 HTTP/1.1"));
        QCOMPARE(reply.ok() && TitleAnswer::parse(reply.body).usable(), titleUsable);
        // HTTP errors and a closed connection show no message; the window just stays as it was.
        QVERIFY(!TitleClient::failureText(reply));
        // Whatever the ending, the client is back in Idle and can start another request.
        QCOMPARE(client.state(), TitleClient::State::Idle);
    }

    void aSilentServerTimesOut()
    {
        FakeTitleServer server;
        server.script.enqueue({{}, FakeTitleServer::Behaviour::Silent, {}});
        ServiceOptions options = optionsFor(server);
        QCOMPARE(options.timeoutMs, 60000);
        options.timeoutMs = 300;
        TitleClient client(options);
        QElapsedTimer clock;
        clock.start();
        const TitleClient::Reply reply = await(client, [&] { return client.search(QStringLiteral("x"), TitleClient::SearchBy::Title); });
        QCOMPARE(reply.failure, TitleClient::Failure::Timeout);
        QVERIFY(clock.elapsed() < 5000);
        // A timeout shows the same text as Qt's TimeoutError code.
        QCOMPARE(TitleClient::failureText(reply), TitleClient::errorCodeText(QNetworkReply::TimeoutError));
    }

    void cancelEndsARequestAndTheClientGoesOn()
    {
        FakeTitleServer server;
        // The first scripted entry never answers, which keeps the first search running until it is
        // cancelled. The second entry answers the search made after the cancel.
        server.script.enqueue({{}, FakeTitleServer::Behaviour::Silent, {}});
        server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(200, "1|0 matches\r\n")));
        TitleClient client(optionsFor(server));
        QSignalSpy spy(&client, &TitleClient::finished);
        QVERIFY(client.search(QStringLiteral("x"), TitleClient::SearchBy::Title));
        QCOMPARE(client.state(), TitleClient::State::Running);
        // A second search while Running returns false and sends nothing. The QTRY then waits until
        // the first request has reached the server, so cancel() acts on a request in flight.
        QVERIFY(!client.search(QStringLiteral("y"), TitleClient::SearchBy::Title));   // one at a time
        QTRY_COMPARE(server.requests.size(), 1);
        client.cancel();
        QTRY_COMPARE(spy.size(), 1);
        const auto reply = spy.takeFirst().at(0).value<TitleClient::Reply>();
        // A cancelled request ends with one finished signal carrying Cancelled, which has no
        // message text.
        QCOMPARE(reply.failure, TitleClient::Failure::Cancelled);
        QVERIFY(!TitleClient::failureText(reply));
        // The client accepts a new search after the cancel, and this search consumes the second
        // script entry.
        QVERIFY(await(client, [&] { return client.search(QStringLiteral("z"), TitleClient::SearchBy::Title); }).ok());
    }

    void aRedirectKeepsTheCookie()
    {
        FakeTitleServer server;
        // The 302 carries both a Location and a cookie. The search follows the redirect by itself,
        // so one search produces two requests. The third entry answers the later search.
        server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(302, "", "Location: /online/keyword.php?keyword=moved\r\n"
                                                                   "Set-Cookie: session=abc; Path=/\r\n")));
        server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(200, "1|0 matches\r\n")));
        server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(200, "1|0 matches\r\n")));
        TitleClient client(optionsFor(server));
        QVERIFY(await(client, [&] { return client.search(QStringLiteral("x"), TitleClient::SearchBy::Title); }).ok());
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(requestLine(server.requests[1]), QByteArray("GET /online/keyword.php?keyword=moved HTTP/1.1"));
        // The redirected request must already send the cookie set by the 302 response.
        QVERIFY(headerLines(server.requests[1]).contains("Cookie: session=abc"));
        // The cookie stays for the next request of the same client.
        QVERIFY(await(client, [&] { return client.search(QStringLiteral("y"), TitleClient::SearchBy::Title); }).ok());
        QVERIFY(headerLines(server.requests[2]).contains("Cookie: session=abc"));
    }

    void aHostThatCannotBeResolved()
    {
        ServiceOptions options;
        // The reserved .invalid top-level domain never resolves. A lookup failure maps to
        // HostNotFound and to the generic cannot-connect text rather than an error-code text.
        options.base = QUrl(QStringLiteral("http://no-such-host.invalid/"));
        TitleClient client(options);
        const TitleClient::Reply reply = await(client, [&] { return client.search(QStringLiteral("x"), TitleClient::SearchBy::Title); });
        QCOMPARE(reply.failure, TitleClient::Failure::HostNotFound);
        QCOMPARE(TitleClient::failureText(reply), TitleClient::cannotConnectText());
    }

    void aRefusedConnectionShowsItsErrorCode()
    {
        // The fake server only lives inside this scope. Once it is destroyed its port has no
        // listener, so connecting there is refused.
        quint16 port = 0;
        {
            FakeTitleServer closed;
            port = closed.port();
        }
        ServiceOptions options;
        options.base = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        TitleClient client(options);
        const TitleClient::Reply reply = await(client, [&] { return client.search(QStringLiteral("x"), TitleClient::SearchBy::Title); });
        QCOMPARE(reply.failure, TitleClient::Failure::Socket);
        // A Socket failure keeps Qt's network error. The text quotes "Error Code:1", which matches
        // the value of QNetworkReply::ConnectionRefusedError.
        QCOMPARE(reply.networkError, int(QNetworkReply::ConnectionRefusedError));
        QCOMPARE(TitleClient::failureText(reply),
                 QStringLiteral("An error has occurred.\r\n\r\nTry the search again, or try modifying your search terms & "
                                "verifying your Internet connection.\r\nIf this error continues, report this problem on "
                                "the Brightloom support forums, quoting Error Code:1."));
    }

    void theProxyOfTheOptionsGetsItsCredentialsOnce_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("failure");
        QTest::newRow("right credentials") << QStringLiteral("s3cret") << int(TitleClient::Failure::None);
        QTest::newRow("refused credentials") << QStringLiteral("wrong") << int(TitleClient::Failure::ProxyRefused);
    }

    void theProxyOfTheOptionsGetsItsCredentialsOnce()
    {
        QFETCH(QString, password);
        QFETCH(int, failure);
        FakeTitleServer proxy;
        // The expected header uses the Basic scheme with the base64 of user and the right
        // password. Only the row with the matching password can satisfy it.
        const QByteArray expected = "Proxy-Authorization: Basic " + QByteArray("ann:s3cret").toBase64();
        // Ten identical entries answer however many attempts the client makes. Each entry answers
        // 200 only if the request carries the expected header, and otherwise answers 407 with a
        // Basic challenge.
        for (int k = 0; k < 10; ++k) {
            proxy.script.enqueue({{}, FakeTitleServer::Behaviour::Answer, [expected](const QByteArray& request) {
                                      if (headerLines(request).contains(expected))
                                          return FakeTitleServer::response(200, "1|0 matches\r\n");
                                      return FakeTitleServer::response(
                                          407, "", "Proxy-Authenticate: Basic realm=\"titles\"\r\n");
                                  }});
        }
        ServiceOptions options;
        options.base = QUrl(QStringLiteral("http://titles.example/"));
        options.useProxy = true;
        options.proxyServer = QStringLiteral("127.0.0.1");
        options.proxyPort = proxy.port();
        options.proxyAuthenticate = true;
        options.proxyUsername = QStringLiteral("ann");
        options.proxyPassword = password;
        TitleClient client(options);
        const TitleClient::Reply reply = await(client, [&] { return client.search(QStringLiteral("x"), TitleClient::SearchBy::Title); });
        QCOMPARE(int(reply.failure), failure);
        QVERIFY(!proxy.requests.isEmpty());
        QCOMPARE(requestLine(proxy.requests.front()), QByteArray("GET http://titles.example/online/keyword.php?keyword=x HTTP/1.1"));
        // At most two requests allows one attempt plus one retry with the credentials. A refused
        // retry must end as ProxyRefused instead of offering the credentials again.
        QVERIFY2(proxy.requests.size() <= 2, "the credentials are offered once, not in a loop");
        if (failure != int(TitleClient::Failure::None))
            QCOMPARE(TitleClient::failureText(reply), TitleClient::errorCodeText(QNetworkReply::ProxyAuthenticationRequiredError));
    }

    void theBaseAddressAsTyped()
    {
        // Each case maps typed input to a base. A missing scheme becomes http, surrounding spaces
        // are trimmed, a trailing slash is added, and query and fragment are dropped. Empty input
        // falls back to localhost:8642.
        const std::pair<QString, QString> cases[] = {
            {QStringLiteral("http://localhost:8642/"), QStringLiteral("http://localhost:8642/")},
            {QStringLiteral("titles.local:8642"), QStringLiteral("http://titles.local:8642/")},
            {QStringLiteral(" https://h/db "), QStringLiteral("https://h/db/")},
            {QStringLiteral("http://h/db/?x=1#f"), QStringLiteral("http://h/db/")},
            {QString(), QStringLiteral("http://localhost:8642/")},
        };
        for (const auto& [typed, base] : cases)
            QCOMPARE(ServiceOptions::baseUrl(typed).toString(), base);
    }
};

// No widgets are used, so a GUI-less application is enough. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TitleClientTest)
#include "TitleClientTest.moc"
