// The lookup window offscreen against a fake title service: the search it sends and the results it
// lists, the review page it builds from a download, its buttons and labels in each state, the
// failures (an error page, a garbled or refused answer, a silent server cancelled) and the ui.ini
// keys it keeps; and the agreement window.
#include "online/client/FakeTitleServer.h"

#include "online/AgreementDialog.h"
#include "online/LookupWindow.h"

#include "program/IniFile.h"
#include "support/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <map>

using namespace shelfwise;
using shelfwise::test::FakeTitleServer;

namespace {

// Ids 12, 11 and 10 arrive out of title order, and "alien" is lowercase, so the listed order shows
// a sort that ignores case. Row 10 has "x" as its disc count. The nine-field row must not appear.
const QByteArray kResults = "1|3 matches|12|alien|Director's Cut|1|1|0|1|0|0|2|5012345|\r\n"
                            "11|Aliens| |0|1|0|0|0|0|1|\r\n"
                            "10|Alien 3||0|0|0|0|0|0|x|777\r\n"
                            "9|Nine fields|x|1|1|1|1|1|1\r\n";

// The answer for id 12: Director's Cut and Sci-Fi are missing from the Lists, Horror and R are
// present, the description decodes to "In space", and the single disc has English audio.
const QByteArray kTitle = "<?xml version=\"1.0\"?><dvd title=\"alien\" edition=\"Director%27s+Cut\" genre=\"Horror|Sci-Fi\" "
                          "rating=\"R\"><description>In+space</description><disc discname=\"x\"><audio>English</audio>"
                          "</disc></dvd>";

class Lists {
public:
    // Every panel's list gets the same three entries, so Rating's R and Genre's Horror are found
    // while Edition's value is not. Single panels get a combo list and the others a check list.
    Lists()
    {
        for (const LookupReview::PanelDef& def : LookupReview::panelDefs()) {
            auto model = std::make_unique<PickListModel>(
                def.listName, def.kind == LookupReview::Kind::Single ? PickListKind::Combo : PickListKind::CheckList);
            model->fill({QStringLiteral("R"), QStringLiteral("Horror"), QStringLiteral("English")});
            m_lists[def.listName] = std::move(model);
        }
    }
    LookupReview::ListSource source()
    {
        return [this](const QString& name) -> const PickListModel* { return m_lists.at(name).get(); };
    }

private:
    std::map<QString, std::unique_ptr<PickListModel>> m_lists;
};

// The 200 response carries Content-Length and "Connection: close", so the fake server closes each
// connection after answering.
QByteArray ok(const QByteArray& body) { return FakeTitleServer::response(200, body); }

} // namespace

class LookupWindowTest : public QObject {
    Q_OBJECT

private:
    // init recreates these before every test. dir lives as long as the test object and holds the
    // ui.ini of tests that pass its path.
    std::unique_ptr<FakeTitleServer> server;
    std::unique_ptr<test::ScriptedUi> ui;
    std::unique_ptr<Lists> lists;
    QTemporaryDir dir;

    // An empty uiIni means no settings file. The 60-second default is long enough that only the
    // timeout test, which passes 300 ms, can time out. The request's title and barcode are padded
    // so trimming can be checked.
    std::unique_ptr<LookupWindow> window(const QString& uiIni = {}, int timeoutMs = 60000)
    {
        ServiceOptions options;
        options.base = server->base();
        options.timeoutMs = timeoutMs;
        LookupWindow::Request request{QStringLiteral("  C++ & Friends "), QStringLiteral(" 50123 "), lists->source(), {}};
        auto w = std::make_unique<LookupWindow>(std::move(request), options, *ui, uiIni);
        w->show();
        return w;
    }

    // The state is Searching right after the click, before any answer. QTRY_COMPARE then runs the
    // event loop until the answer brings it back to Search.
    void searchFor(LookupWindow& w)
    {
        QTest::mouseClick(w.goButton(), Qt::LeftButton);
        QCOMPARE(w.state(), LookupWindow::State::Searching);
        QTRY_COMPARE(w.state(), LookupWindow::State::Search);
    }

private slots:
    // Runs before each test function, so every test starts with an empty script, no recorded
    // requests and fresh ui and lists.
    void init()
    {
        server = std::make_unique<FakeTitleServer>();
        ui = std::make_unique<test::ScriptedUi>();
        lists = std::make_unique<Lists>();
    }

    void searchTypeFillsTheBoxFromTheDialog()
    {
        auto w = window();
        QCOMPARE(w->windowTitle(), QStringLiteral("Shelfwise Online!"));
        // The box shows the trimmed title. Index 1 of the search type shows the trimmed barcode,
        // and index 0 brings the title back.
        QCOMPARE(w->searchText()->text(), QStringLiteral("C++ & Friends"));
        w->searchBy()->setCurrentIndex(1);
        QCOMPARE(w->searchText()->text(), QStringLiteral("50123"));
        w->searchBy()->setCurrentIndex(0);
        QCOMPARE(w->searchText()->text(), QStringLiteral("C++ & Friends"));
        QVERIFY(!w->nextButton()->isEnabled());
        // The window's minimum matches the 620×440 minimum that LookupSettings applies to a
        // remembered size.
        QVERIFY(w->minimumSize().width() >= 620 && w->minimumSize().height() >= 440);
    }

    void searchListsResultsSortedIgnoringCase()
    {
        server->script.enqueue(FakeTitleServer::say(ok(kResults)));
        auto w = window();
        // Return in the search box starts the search because GO! is the default button.
        QTest::keyClick(w->searchText(), Qt::Key_Return);   // "GO!" is the default button
        QVERIFY(!w->goButton()->isEnabled());
        QVERIFY(w->searchCancelButton()->isEnabled());
        QCOMPARE(w->progressLabel()->text(), QStringLiteral("Searching online database..."));
        // The ui stays busy while the request is out and is released once the answer is shown.
        QVERIFY(ui->busyDepth > 0);
        QTRY_COMPARE(w->state(), LookupWindow::State::Search);
        QCOMPARE(ui->busyDepth, 0);
        // The trimmed keyword is encoded by the FormEncoding rules: "+" as %2B, spaces as %20 and
        // "&" as %26.
        QVERIFY(server->requests.front().startsWith("GET /online/keyword.php?keyword=C%2B%2B%20%26%20Friends HTTP/1.1\r\n"));
        QCOMPARE(w->progressLabel()->text(), QStringLiteral("Results (3 matches found)"));
        QTreeWidget* results = w->results();
        QCOMPARE(results->topLevelItemCount(), 3);
        QStringList rows;
        for (int i = 0; i < results->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = results->topLevelItem(i);
            rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3), item->text(4)}.join(u'/');
        }
        // Columns are id, title, discs, regions and barcode. The sorted order is alien, Alien 3,
        // Aliens. The "x" disc count is shown as sent, and a row with no region flag reads
        // "Unknown".
        QCOMPARE(rows, (QStringList{QStringLiteral("12/alien (Director's Cut)/2/1, 2 & 4/5012345"),
                                    QStringLiteral("10/Alien 3/x/Unknown/777"), QStringLiteral("11/Aliens/1/2/")}));
        QVERIFY(results->isColumnHidden(0));
        QVERIFY(w->goButton()->isEnabled());
        QVERIFY(!w->searchCancelButton()->isEnabled());
        QVERIFY(w->nextButton()->isEnabled());
        QVERIFY(ui->messages.isEmpty());
    }

    void downloadShowsTheReviewAndFinishes()
    {
        server->script.enqueue(FakeTitleServer::say(ok(kResults)));
        server->script.enqueue(FakeTitleServer::say(ok(kTitle)));
        const QString iniPath = dir.filePath(QStringLiteral("ui.ini"));
        auto w = window(iniPath);
        searchFor(*w);
        // Next downloads the selected row. The second request shows id 12, the first row after
        // sorting.
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        QCOMPARE(w->state(), LookupWindow::State::Downloading);
        QCOMPARE(w->progressLabel()->text(), QStringLiteral("Downloading title information..."));
        QTRY_COMPARE(w->state(), LookupWindow::State::Review);
        QVERIFY(server->requests.at(1).startsWith("GET /online/single.php?title_id=12 HTTP/1.1\r\n"));
        QCOMPARE(w->reviewTitle()->text(), QStringLiteral("alien"));
        QCOMPARE(w->nextButton()->text(), QStringLiteral("&Finish"));
        QVERIFY(w->nextButton()->font().bold());
        // One view per panel in panelDefs order: index 0 is Edition, 2 is Rating and 6 is Genre.
        QCOMPARE(w->panelViews().size(), std::size_t(11));
        LookupPanelView* edition = w->panelViews().front();
        QCOMPARE(edition->valuesLabel()->text(), QStringLiteral("Director's Cut"));
        QCOMPARE(edition->takeChoice()->text(), QStringLiteral("Add this entry"));
        QVERIFY(edition->localBox()->isVisibleTo(edition));
        // While the take choice is on, the list is disabled. Choosing one's own entry enables it
        // and disables the local box.
        QVERIFY(!edition->listWidget()->isEnabled());
        edition->ownChoice()->click();
        QVERIFY(edition->listWidget()->isEnabled());
        QVERIFY(!edition->localBox()->isEnabled());
        LookupPanelView* rating = w->panelViews().at(2);
        QCOMPARE(rating->takeChoice()->text(), QStringLiteral("Keep current entry"));
        QVERIFY(!rating->localBox()->isVisibleTo(rating));
        LookupPanelView* genre = w->panelViews().at(6);
        QCOMPARE(genre->valuesLabel()->text(), QStringLiteral("Horror\nSci-Fi"));
        QCOMPARE(genre->takeChoice()->text(), QStringLiteral("Add these entries"));
        // Multi-value panels have an add button, disabled in this state.
        QVERIFY(genre->addButton() && !genre->addButton()->isEnabled());
        w->rememberBox()->setChecked(true);

        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->state(), LookupWindow::State::Finished);
        // The disc count comes from the chosen result's disc field, 2 for id 12.
        QCOMPARE(w->discCount(), std::optional<int>(2));
        QVERIFY(w->review()->panel(QStringLiteral("Edition"))->selectOwn);
        // answer() holds the decoded entries, so "In+space" reads "In space".
        QCOMPARE(w->answer().value(QStringLiteral("description")), QStringLiteral("In space"));

        // Finish wrote ui.ini because the remember box was ticked. Edition's Select is 1 after the
        // own-choice click, Genre's is 0, and the window size is stored.
        const IniFile ini = IniFile::load(iniPath);
        QVERIFY(ini.readBool(QStringLiteral("Online"), QStringLiteral("RememberSettings"), false));
        QVERIFY(ini.readBool(QStringLiteral("Online"), QStringLiteral("RememberEditionSelect"), false));
        QVERIFY(!ini.readBool(QStringLiteral("Online"), QStringLiteral("RememberGenreSelect"), true));
        QVERIFY(ini.hasKey(QStringLiteral("Online"), QStringLiteral("Width")));

        // The next window starts each panel on the remembered choice.
        server->script.enqueue(FakeTitleServer::say(ok(kResults)));
        server->script.enqueue(FakeTitleServer::say(ok(kTitle)));
        // The second window reads the same file. The remember box starts ticked, and each panel
        // starts on its saved choice once the review opens.
        auto again = window(iniPath);
        QVERIFY(again->rememberBox()->isChecked());
        searchFor(*again);
        QTest::mouseClick(again->nextButton(), Qt::LeftButton);
        QTRY_COMPARE(again->state(), LookupWindow::State::Review);
        QVERIFY(again->panelViews().front()->ownChoice()->isChecked());
        QVERIFY(again->panelViews().at(6)->takeChoice()->isChecked());
    }

    // Failures of the search and of the download: the message shown (none for a cancel) and where
    // the window stays.
    void failures_data()
    {
        // download says whether the bad answer meets the title download instead of the search.
        // closes says whether the window should end rejected.
        QTest::addColumn<bool>("download");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes");
        QTest::newRow("search: error page") << false << FakeTitleServer::response(500, "<html>oops</html>")
                                            << LookupWindow::badAnswerText() << false;
        QTest::newRow("search: empty body") << false << ok({}) << LookupWindow::badAnswerText() << false;
        // A refused search shows the service's own text through statusText and closes the window.
        // Every other failure keeps it open on the search page.
        QTest::newRow("search: refused") << false << ok("0|The service is resting.\r\n")
                                         << LookupWindow::statusText(QStringLiteral("The service is resting.")) << true;
        QTest::newRow("download: malformed XML") << true << ok("<dvd title=\"x\"><disc></dvd>")
                                                 << LookupWindow::badAnswerText() << false;
        QTest::newRow("download: no dvd element") << true << ok("<html/>") << LookupWindow::badAnswerText() << false;
        QTest::newRow("download: error page") << true << FakeTitleServer::response(404, "no")
                                              << LookupWindow::badAnswerText() << false;
    }

    void failures()
    {
        QFETCH(bool, download);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        // For a download failure, a good search is scripted first so the bad answer meets the
        // second request.
        if (download)
            server->script.enqueue(FakeTitleServer::say(ok(kResults)));
        server->script.enqueue(FakeTitleServer::say(answer));
        auto w = window();
        searchFor(*w);
        if (download) {
            QTest::mouseClick(w->nextButton(), Qt::LeftButton);
            QTRY_COMPARE(w->state(), LookupWindow::State::Search);
        }
        // Each failure shows exactly one message.
        QCOMPARE(ui->texts(), QStringList{message});
        QCOMPARE(ui->busyDepth, 0);
        QCOMPARE(w->isVisible(), !closes);
        if (!closes) {
            QVERIFY(w->goButton()->isEnabled());
            QVERIFY(!w->searchCancelButton()->isEnabled());
            // After a failed download no review exists and Next reverts to its search-page text.
            QVERIFY(!w->review());
            QCOMPARE(w->nextButton()->text(), QStringLiteral("&Next"));
        } else {
            QCOMPARE(w->result(), int(QDialog::Rejected));
        }
    }

    void cancelEndsASilentSearch()
    {
        // A Silent step reads the request and never answers, leaving the client waiting.
        server->script.enqueue({{}, FakeTitleServer::Behaviour::Silent, {}});
        auto w = window();
        QTest::mouseClick(w->goButton(), Qt::LeftButton);
        // Waiting for the recorded request ensures the cancel happens while the request is
        // outstanding.
        QTRY_COMPARE(server->requests.size(), 1);
        QTest::mouseClick(w->searchCancelButton(), Qt::LeftButton);
        QTRY_COMPARE(w->state(), LookupWindow::State::Search);
        QCOMPARE(w->progressLabel()->text(), QStringLiteral("Search cancelled..."));
        // A user's cancel shows only the progress text, never a message.
        QVERIFY(ui->messages.isEmpty());
        QVERIFY(w->goButton()->isEnabled());
        QCOMPARE(ui->busyDepth, 0);
    }

    void aSilentServerTimesOutWithAMessage()
    {
        server->script.enqueue({{}, FakeTitleServer::Behaviour::Silent, {}});
        auto w = window({}, 300);
        QTest::mouseClick(w->goButton(), Qt::LeftButton);
        QTRY_COMPARE(w->state(), LookupWindow::State::Search);
        // The timeout reports TitleClient's text for TimeoutError through the ui.
        QCOMPARE(ui->texts(), QStringList{TitleClient::errorCodeText(QNetworkReply::TimeoutError)});
    }

    void closingWhileSearchingEndsTheRequest()
    {
        server->script.enqueue({{}, FakeTitleServer::Behaviour::Silent, {}});
        auto w = window();
        QTest::mouseClick(w->goButton(), Qt::LeftButton);
        // Cancel on the window closes it mid-request. The client must return to Idle and the busy
        // state must be released without any message.
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->client().state(), TitleClient::State::Idle);
        QCOMPARE(ui->busyDepth, 0);
        QVERIFY(ui->messages.isEmpty());
    }

    void helpAndBannerGoThroughTheUi()
    {
        auto w = window();
        auto* help = w->findChild<QLabel*>(QStringLiteral("lblHelp"));
        QVERIFY(help);
        // Emitting linkActivated stands in for a click on the label's link.
        emit help->linkActivated(QStringLiteral("help"));
        QCOMPARE(ui->helpTopics, QStringList{QStringLiteral("General_DVD_Online")});
        // F1 from inside the window opens the same page.
        w->show();
        w->activateWindow();
        // F1 reaches the window only once it is active, so the test waits for activation first.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->searchText()->setFocus();
        QTest::keyClick(w->searchText(), Qt::Key_F1);
        QCOMPARE(ui->helpTopics, (QStringList{QStringLiteral("General_DVD_Online"), QStringLiteral("General_DVD_Online")}));
        auto* banner = w->findChild<QLabel*>(QStringLiteral("lblBanner"));
        // The label holds rich text, so "&" appears escaped as "&amp;".
        QVERIFY(banner->text().contains(QStringLiteral("Click here for the best R4 information &amp; reviews")));
        emit banner->linkActivated(QStringLiteral("review-site"));
        // The banner's link is opened through the ui, recorded as one URL.
        QCOMPARE(ui->urls.size(), 1);
    }

    void agreementNeedsTheBox()
    {
        AgreementDialog dialog(*ui);
        dialog.show();
        // OK without the agree box ticked shows notAgreedText and leaves the dialog open.
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(ui->texts(), QStringList{AgreementDialog::notAgreedText()});
        QVERIFY(dialog.isVisible());
        dialog.agreeBox()->setChecked(true);
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.size(), QSize(480, 380));
    }

    // SHELFWISE_SCREENSHOTS=DIR saves both pages of the window there.
    void screenshots()
    {
        // The test is skipped unless the variable names a folder.
        const QString out = qEnvironmentVariable("SHELFWISE_SCREENSHOTS");
        if (out.isEmpty())
            QSKIP("set SHELFWISE_SCREENSHOTS to a folder to save the screenshots");
        server->script.enqueue(FakeTitleServer::say(ok(kResults)));
        server->script.enqueue(FakeTitleServer::say(ok(kTitle)));
        auto w = window();
        searchFor(*w);
        // The search page is grabbed once the results are listed, and the review page after the
        // download.
        QVERIFY(w->grab().save(out + QStringLiteral("/lookup-search.png")));
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        QTRY_COMPARE(w->state(), LookupWindow::State::Review);
        QVERIFY(w->grab().save(out + QStringLiteral("/lookup-review.png")));
        AgreementDialog agreement(*ui);
        agreement.show();
        QVERIFY(agreement.grab().save(out + QStringLiteral("/lookup-agreement.png")));
    }
};

QTEST_MAIN(LookupWindowTest)
#include "LookupWindowTest.moc"
