// Help pages and web addresses that cannot be opened are reported, not dropped in silence.
#include "platform/WidgetUiServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

namespace {

// The real services with the message box replaced by a record of the texts.
class RecordingUi : public WidgetUiServices {
public:
    using WidgetUiServices::WidgetUiServices;
    QStringList texts;
    // Records each text and answers Ok, so no message box blocks the test.
    MessageResult message(MessageKind, const QString& text, MessageButtons) override
    {
        texts << text;
        return MessageResult::Ok;
    }
};

} // namespace

class WidgetUiServicesTest : public QObject {
    Q_OBJECT

private slots:
    void whatCannotBeOpenedIsReported_data()
    {
        QTest::addColumn<bool>("desktopOpens");
        QTest::addColumn<bool>("helpPageThere");
        QTest::newRow("everything opens") << true << true;
        QTest::newRow("no program for it") << false << true;
        QTest::newRow("help page missing") << true << false;
    }
    void whatCannotBeOpenedIsReported()
    {
        QFETCH(bool, desktopOpens);
        QFETCH(bool, helpPageThere);
        QTemporaryDir help;
        // The page is the topic passed to showHelp plus ".html", inside the folder given to the
        // constructor.
        const QString page = help.filePath(QStringLiteral("tree.html"));
        if (helpPageThere) {
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        RecordingUi ui(help.path());
        QList<QUrl> asked;
        // Replaces the desktop call: each address handed over is recorded, and the row's flag
        // decides whether opening succeeds.
        ui.setUrlOpener([&](const QUrl& url) {
            asked << url;
            return desktopOpens;
        });

        ui.showHelp(QStringLiteral("tree"));
        ui.openUrl(QStringLiteral("https://example.org/film?id=1&b=2"));

        QStringList expected;
        // A missing page gets its own text and is never handed to the opener, while an existing
        // page that fails to open gets a different text; the web address is reported only when
        // opening fails.
        if (!helpPageThere)
            expected << WidgetUiServices::helpMissingText(page);
        else if (!desktopOpens)
            expected << WidgetUiServices::helpFailedText(page);
        if (!desktopOpens)
            expected << WidgetUiServices::urlFailedText(QStringLiteral("https://example.org/film?id=1&b=2"));
        QCOMPARE(ui.texts, expected);
        QCOMPARE(asked.last(), QUrl(QStringLiteral("https://example.org/film?id=1&b=2")));
        // The help page reaches the opener only when it exists, so there are two calls then and
        // one otherwise.
        QCOMPARE(asked.size(), helpPageThere ? 2 : 1);
    }
};

QTEST_MAIN(WidgetUiServicesTest)
#include "WidgetUiServicesTest.moc"
