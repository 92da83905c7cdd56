// The upload window offscreen against a fake server: the data it shows before sending, its pages,
// its buttons while the posts run, and the messages of a failed post.
#include "online/client/FakeTitleServer.h"

#include "online/UploadWindow.h"

#include "support/ScriptedUi.h"

#include <QPushButton>
#include <QtTest>

using namespace shelfwise;
using shelfwise::test::FakeTitleServer;

namespace {

// The title carries HTML markup and '&', and the description carries CRLF, so the test can check
// how the window displays them.
UploadData heat()
{
    UploadData data;
    data.title = QStringLiteral("Heat <b>&</b>");
    data.titleFields = {{QStringLiteral("TITLE"), QStringLiteral("Heat <b>&</b>")},
                        {QStringLiteral("DESCRIPTION"), QStringLiteral("One\r\nTwo")}};
    data.discFields = {{{QStringLiteral("NAME"), QStringLiteral("Feature")}},
                       {{QStringLiteral("NAME"), QStringLiteral("Extras")}}};
    return data;
}

} // namespace

class UploadWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheDataBeforeSending()
    {
        test::ScriptedUi ui;
        // Default options are enough here, because nothing is sent until Next is clicked.
        UploadWindow window(heat(), ServiceOptions(), ui);
        QCOMPARE(window.windowTitle(), QStringLiteral("Upload DVD Data"));
        QCOMPARE(window.page(), UploadWindow::Page::Welcome);
        // Title fields come one per line as NAME=value, with a blank line before each disc's
        // fields. Markup is shown literally, and CRLF appears as the two characters backslash and
        // n.
        QCOMPARE(window.shownData(),
                 QStringLiteral("TITLE=Heat <b>&</b>\nDESCRIPTION=One\\nTwo\n\nNAME=Feature\n\nNAME=Extras"));
        QVERIFY(window.nextButton()->isEnabled());
        QVERIFY(window.exitButton()->isEnabled());
    }

    void pages_data()
    {
        QTest::addColumn<QList<QByteArray>>("answers");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("saying");
        // Each row gives the answers served in order, the final page expected, and text that page
        // must contain.
        QTest::newRow("accepted") << QList<QByteArray>{"OK|5", "OK", "OK"} << int(UploadWindow::Page::Success)
                                  << QStringLiteral("Upload successful!");
        QTest::newRow("title refused") << QList<QByteArray>{"ERROR|no"} << int(UploadWindow::Page::Fail)
                                       << QStringLiteral("The DVD's title was not accepted.");
        // After three posts with the last disc refused, the page reports that one of two discs was
        // accepted.
        QTest::newRow("second disc refused") << QList<QByteArray>{"OK|5", "OK", "ERROR|x"}
                                             << int(UploadWindow::Page::Fail)
                                             << QStringLiteral("1 of 2 discs were accepted.");
    }

    void pages()
    {
        QFETCH(QList<QByteArray>, answers);
        QFETCH(int, page);
        QFETCH(QString, saying);
        FakeTitleServer server;
        for (const QByteArray& a : answers)
            server.script.enqueue(FakeTitleServer::say(FakeTitleServer::response(200, a)));
        test::ScriptedUi ui;
        ServiceOptions options;
        options.base = server.base();
        UploadWindow window(heat(), options, ui);
        window.show();
        // The click switches to Progress at once: both buttons are disabled and the busy indicator
        // is raised before any answer arrives.
        QTest::mouseClick(window.nextButton(), Qt::LeftButton);
        QCOMPARE(window.page(), UploadWindow::Page::Progress);
        QVERIFY(!window.nextButton()->isEnabled());
        QVERIFY(!window.exitButton()->isEnabled());
        QVERIFY(ui.busyDepth > 0);
        // Closing is refused while the posts run, so the window stays visible.
        window.close();   // refused while the posts run
        QVERIFY(window.isVisible());
        // Once the job ends, the busy depth is back to 0, Next is hidden and Exit is enabled
        // again.
        QTRY_COMPARE(int(window.page()), page);
        QVERIFY(window.pageText().contains(saying));
        QVERIFY(window.nextButton()->isHidden());
        QVERIFY(window.exitButton()->isEnabled());
        QCOMPARE(ui.busyDepth, 0);
        QVERIFY(ui.messages.isEmpty());   // a refusal shows its page, no message
        QTest::mouseClick(window.exitButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    void aServerThatCannotBeReachedSaysSoOnce()
    {
        quint16 port = 0;
        {
            // Destroying the server at the end of this scope leaves its port with no listener.
            FakeTitleServer gone;
            port = gone.port();
        }
        test::ScriptedUi ui;
        ServiceOptions options;
        options.base = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        UploadWindow window(heat(), options, ui);
        QTest::mouseClick(window.nextButton(), Qt::LeftButton);
        // An unreachable server leads to the Fail page and exactly one error message, which ends
        // with the error-code text.
        QTRY_COMPARE(window.page(), UploadWindow::Page::Fail);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.front().kind, MessageKind::Error);
        QVERIFY(ui.messages.front().text.endsWith(QStringLiteral("quoting Error Code:1.")));
    }
};

// Widgets are created, so a full application object is needed rather than the GUI-less one.
QTEST_MAIN(UploadWindowTest)
#include "UploadWindowTest.moc"
