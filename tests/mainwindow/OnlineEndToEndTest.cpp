// End to end: a real shelfwise-titled on a free loopback port with a fresh database; a sample
// collection opened in the main window; a DVD with two discs uploaded through "Upload DVD data" and
// its window; the upload approved with the service's moderation command; then found by a title word
// and by a part of its barcode, and downloaded, through the client the lookup uses.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/DvdRow.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "online/SearchAnswer.h"
#include "online/TitleAnswer.h"
#include "online/TitleClient.h"
#include "online/UploadWindow.h"
#include "program/AppPaths.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

namespace {

// The spy is created before start is called. If start returns false or no finished signal comes
// within 20 seconds, a Socket failure reply with zero numbers and an empty body is returned.
TitleClient::Reply await(TitleClient& client, const std::function<bool()>& start)
{
    QSignalSpy spy(&client, &TitleClient::finished);
    if (!start() || !spy.wait(20000))
        return {TitleClient::Failure::Socket, 0, 0, {}};
    return spy.takeFirst().at(0).value<TitleClient::Reply>();
}

} // namespace

// Lets QVariant hold a Reply, which await needs to turn the spy's argument back into one with
// value<Reply>().
Q_DECLARE_METATYPE(shelfwise::TitleClient::Reply)

class OnlineEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void uploadApproveAndFind()
    {
        qRegisterMetaType<TitleClient::Reply>();
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("titles.db"));
        QProcess service;
        // Port 0 lets the service take a free port. Its first output line names the URL actually
        // used.
        service.start(QStringLiteral(SHELFWISE_TITLED), {QStringLiteral("--db"), db, QStringLiteral("--listen"),
                                                         QStringLiteral("127.0.0.1:0")});
        QVERIFY(service.waitForReadyRead(20000));
        const QByteArray line = service.readLine().trimmed();   // listening on http://127.0.0.1:PORT/
        QVERIFY2(line.startsWith("listening on http://127.0.0.1:"), line.constData());
        const QString base = QString::fromLatin1(line.mid(line.indexOf("http://")));

        AppPaths paths(dir.filePath(QStringLiteral("profile")));
        // The profile's options point the program at this service's URL.
        QVERIFY(test::prepareQuietProfile(paths, "[Internet]\nServiceUrl=" + base.toUtf8() + "\n"));
        test::ScriptedUi ui;
        const QString file = dir.filePath(QStringLiteral("sample.swl"));
        {
            CollectionData maker(ui);
            QVERIFY(maker.createNewCollection(paths.dataDir()));
            CollectionSampleGenerator(40, 7).fill(maker);
            QVERIFY(maker.saveCollectionFile(file));
            maker.closeCollectionFile();
        }
        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        window.openStartupFile();
        QVERIFY(window.collectionOpen());

        // A DVD with two discs that the tree shows.
        TreeNode* node = nullptr;
        QString title;
        QString barcode;
        // Stops at the first DVD with discNumber 2 and a barcode of at least 8 characters. The
        // barcode search below takes barcode.mid(2, 6), characters 2 to 7, which an 8-character
        // barcode has.
        for (data.ttDVD.first(); !data.ttDVD.eof() && !node; data.ttDVD.next()) {
            const DvdRow dvd(data.ttDVD);
            if (dvd.discNumber() == 2 && dvd.barcode().size() >= 8) {
                node = window.tree().findNode(TreeNodeKind::Dvd, dvd.dvdId());
                title = dvd.title();
                barcode = dvd.barcode();
            }
        }
        QVERIFY(node);
        window.tree().selectNode(node->child(1));   // the command works from a disc node too
        QAction* upload = window.actions().get(ActionId::UploadData);
        QVERIFY(upload->isEnabled());
        // The action must be both enabled and built.
        QVERIFY(!window.actions().isNotBuilt(ActionId::UploadData));

        QString shown;
        UploadWindow::Page ended = UploadWindow::Page::Welcome;
        // The runner records the data shown, checks that the window's client uses the service URL,
        // presses Next, and polls up to 20 seconds for the Success or Fail page before pressing
        // Exit.
        window.setUploadRunner([&](UploadWindow& w) {
            shown = w.shownData();
            QCOMPARE(w.client().options().base.toString(), base);
            w.nextButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(w.page() == UploadWindow::Page::Success || w.page() == UploadWindow::Page::Fail, 20000);
            ended = w.page();
            w.exitButton()->click();
        });
        upload->trigger();
        QVERIFY2(ended == UploadWindow::Page::Success, qPrintable(ui.texts().join(u'\n')));
        // The shown data starts with the TITLE line, and the two discs are expected to give two
        // NAME lines.
        QVERIFY(shown.startsWith(QStringLiteral("TITLE=") + title + u'\n'));
        QCOMPARE(shown.count(QStringLiteral("\nNAME=")), 2);
        QVERIFY(!window.fileActions().modified());   // an upload changes nothing of the collection

        // A separate client built from the window's settings reaches the same service URL.
        TitleClient client(ServiceOptions::fromProgram(window.settings()));
        const auto search = [&](const QString& text, TitleClient::SearchBy by) {
            const TitleClient::Reply reply = await(client, [&] { return client.search(text, by); });
            return SearchAnswer::parse(reply.body);
        };
        QCOMPARE(search(title, TitleClient::SearchBy::Title).results.size(), 0);   // waits for moderation

        QProcess approve;
        // The approve command is given id 1, the id the later searches and the fetch also expect
        // for the first upload into the fresh database.
        approve.start(QStringLiteral(SHELFWISE_TITLED), {QStringLiteral("approve"), QStringLiteral("--db"), db,
                                                         QStringLiteral("1")});
        QVERIFY(approve.waitForFinished(20000));
        QCOMPARE(approve.exitCode(), 0);

        // section(' ', 0, 1) keeps the first two words; a one-word title is kept whole.
        const SearchAnswer byWords = search(title.section(u' ', 0, 1), TitleClient::SearchBy::Title);
        QVERIFY(byWords.succeeded());
        QVERIFY(std::any_of(byWords.results.begin(), byWords.results.end(),
                            [](const SearchResult& r) { return r.titleId == QLatin1String("1") && r.discCount() == 2; }));
        const SearchAnswer byBarcode = search(barcode.mid(2, 6), TitleClient::SearchBy::Barcode);
        QCOMPARE(byBarcode.results.size(), 1);
        QCOMPARE(byBarcode.results.front().barcode, barcode);

        // Fetches title 1 and expects its title and exactly two discname entries, one for each
        // uploaded disc.
        const TitleClient::Reply xml = await(client, [&] { return client.fetchTitle(QStringLiteral("1")); });
        QVERIFY(xml.ok());
        const TitleAnswer answer = TitleAnswer::parse(xml.body);
        QVERIFY(answer.usable());
        QCOMPARE(answer.value(QStringLiteral("title")), title);
        QCOMPARE(std::count_if(answer.entries.begin(), answer.entries.end(),
                               [](const TitleEntry& e) { return e.key == QLatin1String("discname"); }),
                 2);

        window.fileActions().setModified(false);
        window.close();
        // The service must answer terminate with a normal exit and exit code 0.
        service.terminate();
        QVERIFY(service.waitForFinished(20000));
        QCOMPARE(service.exitStatus(), QProcess::NormalExit);
        QCOMPARE(service.exitCode(), 0);
    }
};

QTEST_MAIN(OnlineEndToEndTest)
#include "OnlineEndToEndTest.moc"
