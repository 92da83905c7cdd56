/*
 * Drives the main window through Qt Test slots. Each slot builds a fresh temporary profile, a
 * scripted UI that records messages and replays queued answers, a CollectionData bound to that UI
 * and a MainWindow over all three, then checks titles, action states, ini files written to disk
 * and the recorded messages. The anonymous-namespace helpers supply three things: a wizard
 * launcher that counts its calls and returns a fixed outcome, a profile whose options turn the
 * start-up wizard off, and a routine that saves a fresh collection file with optional rows. Tests
 * that need a collection save one first, then hand its path to the window and call
 * openStartupFile. Modal dialogs are answered from zero-delay timers, which fire inside the
 * dialog's own event loop. Each data-driven slot is paired with a _data slot that lists its rows.
 */
#include "program/AppPaths.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/FileActions.h"
#include "tree/CollectionTree.h"
#include "tree/TreeImages.h"
#include "tree/TreeNode.h"
#include "mainwindow/MainWindow.h"
#include "images/ImageViewer.h"
#include "details/DetailsView.h"
#include "widgets/ImageView.h"
#include "mainwindow/WizardLauncher.h"
#include "mainwindow/OptionsDialog.h"
#include "program/ProgramSettings.h"
#include "program/IniFile.h"
#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/WorkingCopyLock.h"
#include "collection/rows/DvdRow.h"
#include "reports/PrintDialog.h"
#include "reports/PrintPreviewWindow.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QMap>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace shelfwise;

namespace {

// Answers the wizard without a module: records the calls and returns a scripted outcome.
class ScriptedWizard : public WizardLauncher {
public:
    // Passes an empty string to the base launcher. The caller owns the counter, which must outlive
    // this object because launch increments it through the pointer.
    explicit ScriptedWizard(Outcome outcome, int* calls) : WizardLauncher(QString()), m_outcome(outcome), m_calls(calls) {}
    // Ignores the parent widget and both strings. Every call counts once and returns the same
    // outcome, so a test can tell exactly how many times the window asked for the wizard.
    Outcome launch(QWidget*, const QString&, const QString&) override
    {
        // Writes through to the test's local counter; the window may hold this launcher until it
        // is destroyed, so the counter must be declared before the window.
        ++*m_calls;
        return m_outcome;
    }

private:
    // Fixed for the object's life: every launch reports this status and result string.
    Outcome m_outcome;
    int* m_calls;
};

// Opens with WriteOnly, which truncates an existing file. QVERIFY inside this void helper only
// returns from the helper on failure, so the calling test keeps running after a failed open. QFile
// closes and flushes when it goes out of scope.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A temporary profile whose options switch the start-up wizard off.
struct QuietProfile {
    // Must stay declared before paths: members are built in declaration order, and paths reads
    // dir.path() while it is constructed.
    QTemporaryDir dir;
    AppPaths paths{dir.path()};
    QuietProfile()
    {
        // The options file can only be written once its directory exists.
        paths.ensureWritableDirs();
        // RunWizard=0 keeps the wizard from launching when a window built on this profile is
        // shown.
        writeFile(paths.optionsIni(), "[Run]\nRunWizard=0\n");
    }
    // Names a file directly inside the temporary directory, not in any of the profile's
    // subdirectories.
    QString filePath(const QString& name) const { return dir.filePath(name); }
};

// Writes a new collection to `file`, with whatever rows `fill` adds.
bool saveNewCollection(const AppPaths& paths, test::ScriptedUi& ui, const QString& file,
                       const std::function<void(CollectionData&)>& fill = {})
{
    // A separate CollectionData from the one the window will use, so the file is saved and closed
    // before the window opens it.
    CollectionData maker(ui);
    // On failure nothing is written and fill is never called.
    if (!maker.createNewCollection(paths.dataDir()))
        return false;
    // A default-constructed std::function is empty, so a call without a filler saves a collection
    // with no rows.
    if (fill)
        fill(maker);
    // The save result is kept so the collection is closed whether or not the save succeeded.
    const bool saved = maker.saveCollectionFile(file);
    maker.closeCollectionFile();
    return saved;
}

} // namespace

// Each private slot is one test case; slots ending in _data fill the rows that their matching slot
// reads with QFETCH.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:

    // A click on a thumbnail opens the viewer on that slot of the shown item.
    void thumbnailClickOpensTheViewer()
    {
        const QuietProfile profile;
        test::ScriptedUi ui;
        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString caption;
        // The emit below opens the viewer modally and does not return until it closes, so this
        // timer runs inside that modal loop. It reads the caption and accepts the viewer to let
        // the emit return.
        QTimer::singleShot(0, &window, [&caption] {
            auto* viewer = qobject_cast<ImageViewer*>(QApplication::activeModalWidget());
            QVERIFY(viewer);
            caption = viewer->windowTitle();
            viewer->accept();
        });
        // Slot 2 with the caption "Back" and an 8x8 image; the expected title shows the caption in
        // capitals.
        emit window.details().imageClicked(2, QStringLiteral("Back"), QImage(8, 8, QImage::Format_RGB32), QString());
        QCOMPARE(caption, QStringLiteral("View Image - BACK"));
    }
    // With no collection the title is the program name plus a trailing space, and closing raises
    // no message at all.
    void opensWithCaptionAndCloses()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        CollectionData data(ui);
        MainWindow window(paths, ui, data);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Shelfwise "));
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QVERIFY(ui.messages.isEmpty());
    }

    void refusesToCloseWhileBusy()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        CollectionData data(ui);
        MainWindow window(paths, ui, data);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            // Close is refused only while the guard lives; the inner braces end its scope, and
            // after that the same close succeeds.
            BusyGuard busy(ui);
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
        }
        QVERIFY(window.close());
    }

    // Uses a bare temporary profile and never shows the window, so the wizard never runs even
    // without the quiet options.
    void statesEnableTheRightActions()
    {
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        test::ScriptedUi ui;
        CollectionData data(ui);
        MainWindow window(paths, ui, data);
        MainActions& actions = window.actions();

        // No collection: every collection action is off, everything else is on.
        for (ActionId id : MainActions::collectionActions())
            QVERIFY(!actions.get(id)->isEnabled());
        // A command without a built window stays disabled, so isNotBuilt is accepted in place of
        // enabled.
        for (ActionId id : {ActionId::FileNew, ActionId::FileOpen, ActionId::FileExit, ActionId::Find,
                            ActionId::ProgramOptions, ActionId::StartupWizard, ActionId::FieldEditor})
            QVERIFY(actions.get(id)->isEnabled() || actions.isNotBuilt(id));
        // Show Locked Folders is hidden, not just disabled, until a collection is open.
        QVERIFY(!actions.get(ActionId::ShowLockedFolders)->isVisible());

        // Open: Save waits for a change and the item actions for a selection.
        window.setCollectionOpenState(true);
        // The same isNotBuilt allowance applies to the open-collection set.
        for (ActionId id : MainActions::openCollectionActions())
            QVERIFY(actions.get(id)->isEnabled() || actions.isNotBuilt(id));
        // Save needs a change and these item commands need a selection, and the test gives
        // neither.
        for (ActionId id : {ActionId::FileSave, ActionId::Edit, ActionId::Delete, ActionId::CreateCopy,
                            ActionId::LoanCheckIn, ActionId::LoanCheckOut, ActionId::UploadData})
            QVERIFY(!actions.get(id)->isEnabled());
        QVERIFY(actions.get(ActionId::ShowLockedFolders)->isVisible());
        QVERIFY(!actions.get(ActionId::ShowLockedFolders)->isChecked());

        // Leaving the open state hides Show Locked Folders again; the no-collection state also
        // turns Save As off.
        window.setCollectionOpenState(false);
        QVERIFY(!actions.get(ActionId::ShowLockedFolders)->isVisible());
        window.setNoCollectionState();
        QVERIFY(!actions.get(ActionId::FileSaveAs)->isEnabled());
    }

    void helpAndLinksGoThroughTheServices()
    {
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        // The options file is written before the window is built; it sets the Home link and turns
        // the wizard off.
        QFile options(paths.optionsIni());
        QVERIFY(options.open(QIODevice::WriteOnly));
        options.write("[Links]\nHome=https://example.org/home\n[Run]\nRunWizard=0\n");
        options.close();
        test::ScriptedUi ui;
        CollectionData data(ui);
        MainWindow window(paths, ui, data);
        // Help asks the UI for a topic, and the two link commands ask it to open addresses; the
        // scripted UI only records these requests.
        window.actions().get(ActionId::HelpContents)->trigger();
        window.actions().get(ActionId::Homepage)->trigger();
        window.actions().get(ActionId::Donate)->trigger();
        QCOMPARE(ui.helpTopics, QStringList{QStringLiteral("index")});
        QCOMPARE(ui.urls.size(), 2);
        // Home takes its address from the Links section, and Donate uses an address ending in
        // donate.html.
        QCOMPARE(ui.urls[0], QStringLiteral("https://example.org/home"));
        QVERIFY(ui.urls[1].endsWith(QStringLiteral("donate.html")));
    }

    // With no options file at all, the first start uses default settings with the wizard enabled.
    void firstStartIsMaximizedAndRunsTheWizardOnce()
    {
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        test::ScriptedUi ui;
        int calls = 0;
        {
            // The inner scope destroys the window and the data before the ini files are read
            // below, so everything written on close is already on disk.
            CollectionData data(ui);
        MainWindow window(paths, ui, data);
            window.setWizardLauncher(std::make_unique<ScriptedWizard>(
                WizardLauncher::Outcome{WizardLauncher::Status::Ran, QStringLiteral("CANCEL|NOSHOW")}, &calls));
            // With no ui.ini the layout falls back to defaults: maximized, with the five detail
            // panels in this order.
            QVERIFY(window.layout().maximized);
            QCOMPARE(window.layout().panelOrder(),
                     (QStringList{QStringLiteral("DVD/Box-set Details"), QStringLiteral("Disc Details"),
                                  QStringLiteral("Cast & Crew"), QStringLiteral("Additional Information"),
                                  QStringLiteral("Images")}));
            QVERIFY(window.startupFile().isEmpty());
            // Building the window and setting the launcher do not run the wizard; showing the
            // window does.
            QCOMPARE(calls, 0); // not before the window shows
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // QTRY_COMPARE waits for the launch, which is not finished by the time show returns.
            QTRY_COMPARE(calls, 1);
            window.hide();
            window.show();
            // Hiding and showing again gives a second launch 20 ms to happen, and the count must
            // still be 1.
            QTest::qWait(20);
            QCOMPARE(calls, 1);
            QVERIFY(window.close());
        }
        // NOSHOW switched the wizard off for the next start; closing wrote the layout.
        const IniFile options = IniFile::load(paths.optionsIni());
        // The default is true, so only a stored false passes; the NOSHOW in the result switched
        // the key off.
        QCOMPARE(options.readBool(QStringLiteral("Run"), QStringLiteral("RunWizard"), true), false);
        const IniFile uiIni = IniFile::load(paths.uiIni());
        // Both layout keys exist only because close wrote ui.ini.
        QVERIFY(uiIni.hasKey(QStringLiteral("UI"), QStringLiteral("TreeWidth")));
        QVERIFY(uiIni.hasKey(QStringLiteral("Toolbars"), QStringLiteral("State")));
        QVERIFY(ui.messages.isEmpty());
    }

    void wizardResults_data()
    {
        // status holds the launcher status as int and is cast back in the test; message is the
        // single expected text, empty for none.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("runWizardAfter"); // -1: key left as it was
        // Shown after FINISH because the result file written in the test has an empty FILENAME, so
        // there is no collection to create.
        const QString failed = QStringLiteral(
            "The wizard was unable to complete all the steps. Please re-start \r\nthe program and try again.");
        // A missing module and a missing entry each give one message and leave the RunWizard key
        // as the quiet profile wrote it.
        QTest::newRow("missing module") << int(WizardLauncher::Status::ModuleMissing) << QString()
                                        << QStringLiteral("The welcome wizard file (libfirstrun.so) was not found "
                                                          "in the program \r\ndirectory. You may need to "
                                                          "re-install the program.")
                                        << -1;
        QTest::newRow("missing entry") << int(WizardLauncher::Status::EntryMissing) << QString()
                                       << QStringLiteral("The welcome wizard couldn't load correctly, You may need "
                                                         "to re-install the file or the program.")
                                       << -1;
        // CANCEL|SHOW writes RunWizard=1 so the wizard comes back on the next start.
        QTest::newRow("cancel, show again") << int(WizardLauncher::Status::Ran) << QStringLiteral("CANCEL|SHOW")
                                            << QString() << 1;
        // CANCEL with no SHOW or NOSHOW leaves the key unchanged.
        QTest::newRow("cancel alone") << int(WizardLauncher::Status::Ran) << QStringLiteral("CANCEL") << QString()
                                      << -1;
        QTest::newRow("finish") << int(WizardLauncher::Status::Ran) << QStringLiteral("FINISH") << failed << -1;
    }

    void wizardResults()
    {
        QFETCH(int, status);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QFETCH(int, runWizardAfter);
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        // The result file exists before the launch with an empty FILENAME; a Ran outcome must
        // remove it.
        writeFile(paths.wizardResult(), "[FRUN]\nFILENAME=\n");
        test::ScriptedUi ui;
        int calls = 0;
        CollectionData data(ui);
        MainWindow window(paths, ui, data);
        window.setWizardLauncher(std::make_unique<ScriptedWizard>(
            WizardLauncher::Outcome{static_cast<WizardLauncher::Status>(status), result}, &calls));
        // Runs the wizard from the menu command, not on show, so exactly one launch is expected.
        window.actions().get(ActionId::StartupWizard)->trigger();
        QCOMPARE(calls, 1);
        QCOMPARE(ui.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        const IniFile options = IniFile::load(paths.optionsIni());
        // The default of -7 matches neither expected value, so a key that has gone missing fails
        // the comparison.
        const int runWizard = options.readInt(QStringLiteral("Run"), QStringLiteral("RunWizard"), -7);
        // -1 in the data stands for the 0 the quiet profile wrote.
        QCOMPARE(runWizard, runWizardAfter == -1 ? 0 : runWizardAfter);
        // The removal of the result file is only checked when the wizard actually ran.
        if (status == int(WizardLauncher::Status::Ran))
            QVERIFY(!QFile::exists(paths.wizardResult()));
        // A depth of 0 shows that every busy state entered during the run was left again.
        QCOMPARE(ui.busyDepth, 0);
    }

    void finishedWizardCreatesTheCollection()
    {
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        QVERIFY(paths.ensureWritableDirs());
        // RunWizard starts at 1 so the false read at the end can only come from the NOSHOW in the
        // outcome.
        writeFile(paths.optionsIni(), "[Run]\nRunWizard=1\n");
        const QString collection = profile.filePath(QStringLiteral("My DVDs.swl"));
        // The result file asks for a new collection at this path, with a password, a hint and
        // folder protection but no file protection, automatic loading, and the rename choice ASK.
        writeFile(paths.wizardResult(), QStringLiteral("[FRUN]\nFILENAME=%1\nSECURITY=1\nPASSWORD=s3cret\nHINT=pet\n"
                                                       "PASS_FOLDERS=1\nPASS_FILE=0\nAUTOLOAD=1\nRENAME=ASK\n")
                                            .arg(collection)
                                            .toUtf8());
        test::ScriptedUi ui;
        int calls = 0;
        CollectionData data(ui);
        MainWindow window(paths, ui, data);
        window.setWizardLauncher(std::make_unique<ScriptedWizard>(
            WizardLauncher::Outcome{WizardLauncher::Status::Ran, QStringLiteral("FINISH|NOSHOW")}, &calls));
        // Calls runWizard directly, so the window need not be shown.
        window.runWizard();
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        QVERIFY(QFile::exists(collection));
        QCOMPARE(window.currentFile(), collection);
        QCOMPARE(window.windowTitle(), QStringLiteral("Shelfwise - [%1] ").arg(collection));
        // A freshly created collection counts as saved, so it is not marked modified.
        QVERIFY(!window.fileActions().modified());
        QCOMPARE(data.security().password, QStringLiteral("s3cret"));
        QVERIFY(data.security().protectFolders);
        // The password protects folders: Show Locked Folders is offered at once, not after a reopen.
        QVERIFY(window.actions().get(ActionId::ShowLockedFolders)->isVisible());
        QCOMPARE(window.recentFiles().files().first(), collection);
        QVERIFY(!QFile::exists(paths.wizardResult()));
        const IniFile options = IniFile::load(paths.optionsIni());
        // AUTOLOAD=1 becomes File/AutoLoad, the new file becomes ChooseFilePath, and RENAME=ASK
        // becomes the DVD ReorderType text.
        QCOMPARE(options.readBool(QStringLiteral("File"), QStringLiteral("AutoLoad"), false), true);
        QCOMPARE(options.readString(QStringLiteral("File"), QStringLiteral("ChooseFilePath")), collection);
        QCOMPARE(options.readString(QStringLiteral("DVD"), QStringLiteral("ReorderType")),
                 QStringLiteral("Ask me each time"));
        QCOMPARE(options.readBool(QStringLiteral("Run"), QStringLiteral("RunWizard"), true), false);

        // Reopened later, the file asks for nothing and still carries the password record.
        QVERIFY(window.close());
        CollectionData again(ui);
        // No password answer is queued; the open succeeds because PASS_FILE=0 leaves the file
        // itself unprotected.
        QVERIFY2(again.openCollectionFile(collection), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        QCOMPARE(again.security().hint, QStringLiteral("pet"));
        again.closeCollectionFile();
    }

    void automaticLoadOfAMissingFileIsReported_data()
    {
        // true adds an existing file named on the command line; false leaves only the automatic
        // load of a file that was never created.
        QTest::addColumn<bool>("commandLineFileExists");
        QTest::newRow("automatic load only") << false;
        QTest::newRow("command-line file wins") << true;
    }

    void automaticLoadOfAMissingFileIsReported()
    {
        QFETCH(bool, commandLineFileExists);
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        // AutoLoad with LoadLast points at deleted.swl, which no step of the test ever writes.
        writeFile(paths.optionsIni(), QStringLiteral("[Run]\nRunWizard=0\n[File]\nAutoLoad=1\nLoadLast=1\n"
                                                     "LoadLastFile=%1\n")
                                          .arg(profile.filePath(QStringLiteral("deleted.swl")))
                                          .toUtf8());
        const QString given = profile.filePath(QStringLiteral("given.swl"));
        // The content does not matter; the file only has to exist, since only startupFile is
        // checked.
        if (commandLineFileExists)
            writeFile(given, "x");
        test::ScriptedUi ui;
        CollectionData data(ui);
        // An empty string stands for no file on the command line.
        MainWindow window(paths, ui, data, commandLineFileExists ? given : QString());
        if (commandLineFileExists) {
            QVERIFY(ui.messages.isEmpty());
            QCOMPARE(window.startupFile(), given);
        } else {
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("The file you specified to load automatically cannot be "
                                                            "found.")});
            // A missing automatic-load file is reported as Information, and the window is left
            // with no start-up file.
            QCOMPARE(ui.messages.first().kind, MessageKind::Information);
            QVERIFY(window.startupFile().isEmpty());
        }
        // Construction alone opens no collection in either row; opening waits for openStartupFile.
        QVERIFY(!window.collectionOpen());
    }

    // A command whose window this version lacks is never enabled, whatever is selected, and says why;
    // a page link to it says so too instead of doing nothing.
    void commandsNotBuiltStayDisabledAndSaySo()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        // One DVD titled Alien at folder id 0, directly under the collection root.
        QVERIFY(saveNewCollection(paths, ui, file, [](CollectionData& maker) {
            maker.ttDVD.append();
            maker.ttDVD.setValue("TITLE", tome::Value::text("Alien"));
            maker.ttDVD.setValue("FOLDER_ID", tome::Value::integer(0));
            maker.ttDVD.post();
        }));
        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        window.openStartupFile();
        // QVERIFY2 and QCOMPARE inside this lambda return only from the lambda, so a failing check
        // does not stop the calls after it. The label names the selection being tested.
        const auto check = [&](const char* where) {
            for (ActionId id : MainWindow::commandsNotBuilt()) {
                QAction* a = window.actions().get(id);
                QVERIFY2(!a->isEnabled(), qPrintable(a->text() + QStringLiteral(" enabled ") + QLatin1String(where)));
                // Each command not built carries the shared hint as its tooltip.
                QCOMPARE(a->toolTip(), MainActions::notBuiltHint());
            }
        };
        check("after opening");
        CollectionTree& tree = window.tree();
        // Selecting My Wishlist and then a DVD changes which item commands would be enabled; the
        // not-built ones must stay off in every case.
        tree.selectNode(tree.treeModel().myWishlist());
        check("on My Wishlist");
        data.ttDVD.first();
        // The tree is searched by kind and the DVD_ID read from the first DVD row.
        tree.selectNode(tree.findNode(TreeNodeKind::Dvd, static_cast<int>(data.ttDVD.fieldByName("DVD_ID").asInt())));
        check("on a DVD");
        // Clears the messages from opening, so the only text left is the one from the anchor.
        ui.messages.clear();
        // A page link whose command is not built says so (shown here with one marked so for the test).
        window.actions().setNotBuilt(ActionId::FolderNew);
        QVERIFY(!window.actions().get(ActionId::FolderNew)->isEnabled());
        // The page link "newfolder" leads to FolderNew; instead of doing nothing it shows the hint
        // followed by a full stop.
        emit window.details().anchorClicked(QStringLiteral("newfolder"));
        QCOMPARE(ui.texts(), QStringList{MainActions::notBuiltHint() + QLatin1Char('.')});
        QVERIFY(window.close());
    }

    // A file double-clicked while the program runs comes to this window: asked about, opened on Yes,
    // left alone on No; the file already open is not asked about again.
    void aFileFromAnotherStartIsOfferedHere()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        const QString first = profile.filePath(QStringLiteral("first.swl"));
        const QString second = profile.filePath(QStringLiteral("second.swl"));
        // Both files are saved before the window exists; the first becomes the start-up file.
        QVERIFY(saveNewCollection(paths, ui, first));
        QVERIFY(saveNewCollection(paths, ui, second));
        CollectionData data(ui);
        MainWindow window(paths, ui, data, first);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openStartupFile();
        // Clears whatever opening recorded, so each check below sees only its own question.
        ui.messages.clear();

        // The file already open is not asked about again: no message is recorded.
        window.activateFromAnotherStart(first);
        QVERIFY(ui.messages.isEmpty());

        // Queued answers are taken in order by the next question the scripted UI is asked.
        ui.answers.enqueue(MessageResult::No);
        window.activateFromAnotherStart(second);
        // The question text comes from openForwardedText for the forwarded path; on No the first
        // file stays open.
        QCOMPARE(ui.texts(), QStringList{MainWindow::openForwardedText(second)});
        QCOMPARE(window.currentFile(), first);

        ui.messages.clear();
        // On Yes the forwarded file replaces the one open.
        ui.answers.enqueue(MessageResult::Yes);
        window.activateFromAnotherStart(second);
        QCOMPARE(ui.texts(), QStringList{MainWindow::openForwardedText(second)});
        QCOMPARE(window.currentFile(), second);
        QVERIFY(window.close());
    }

    // While a dialog is open the question waits for it to close.
    void aFileFromAnotherStartWaitsForAnOpenDialog()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(saveNewCollection(paths, ui, file));
        CollectionData data(ui);
        MainWindow window(paths, ui, data);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui.answers.enqueue(MessageResult::Yes);
        // The dialog is modal to the window, so its exec loop is running when the timer fires.
        QDialog dialog(&window);
        QTimer::singleShot(0, &window, [&] {
            window.activateFromAnotherStart(file);
            // Keeps events running for 400 ms while the dialog is still open; no question may
            // appear in that time.
            QTest::qWait(400);
            QVERIFY(ui.messages.isEmpty());
            // Rejecting ends exec. The deferred question then gets the queued Yes, which
            // QTRY_COMPARE waits for.
            dialog.reject();
        });
        dialog.exec();
        QTRY_COMPARE(window.currentFile(), file);
        QVERIFY(window.close());
    }

    void openingShowsTheTreeAndTheSummary()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(saveNewCollection(paths, ui, file));
        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        window.openStartupFile();
        // On failure the recorded messages are printed as the failure text.
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        QCOMPARE(window.windowTitle(), QStringLiteral("Shelfwise - [%1] ").arg(file));
        QVERIFY(window.collectionOpen());
        QCOMPARE(window.tree().model()->rowCount(), 2); // the two roots
        // The loading panel exists under this object name and is hidden once opening has finished.
        const auto* loading = window.findChild<QWidget*>(QStringLiteral("pnlLoading"));
        QVERIFY(loading && !loading->isVisible());
        // Opening leaves no busy state behind.
        QCOMPARE(ui.busyDepth, 0);
        QVERIFY(window.close());
    }

    // "&Print..." opens the print dialog of the collection reports on the open file, and its preview
    // leaves the tree's focused DVD row where it was.
    void printOpensTheCollectionReportDialog()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("p.swl"));
        // Two DVDs at folder 0; the first title holds an ampersand.
        QVERIFY(saveNewCollection(paths, ui, file, [](CollectionData& d) {
            for (const char* title : {"One & Two", "Three"}) {
                // The row helper wraps ttDVD and is built before append, then sets folder and
                // title on the new row.
                DvdRow row(d.ttDVD);
                d.ttDVD.append();
                row.setFolderId(0);
                row.setTitle(QString::fromUtf8(title));
                d.ttDVD.post();
            }
        }));
        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        int shown = 0;
        // The runner is called in place of showing the dialog, so the test can inspect it and run
        // a preview inside it.
        window.setPrintDialogRunner([&](PrintDialog& dialog) {
            ++shown;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Print DVD listing"));
            QCOMPARE(dialog.request().collectionPath, QFileInfo(file).absoluteFilePath());
            // Moves the table to its last row, so the comparison after the preview shows that the
            // preview left the position unchanged.
            data.ttDVD.last();
            const int row = data.ttDVD.recNo();
            int previews = 0;
            // The preview runner counts previews instead of showing a window.
            dialog.setPreviewRunner([&](PrintPreviewWindow&) { ++previews; });
            QVERIFY(dialog.preview());
            QCOMPARE(previews, 1);
            QCOMPARE(data.ttDVD.recNo(), row);
        });
        // With no collection open, Print runs no dialog, so the runner count stays 0.
        window.actions().get(ActionId::FilePrint)->trigger();
        QCOMPARE(shown, 0);   // no collection open: nothing to print
        window.openStartupFile();
        window.actions().get(ActionId::FilePrint)->trigger();
        // After opening, the same command runs the dialog exactly once.
        QCOMPARE(shown, 1);
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        QVERIFY(window.close());
    }

    void changingAColourWritesTheRowAndTheImage()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(saveNewCollection(paths, ui, file, [](CollectionData& maker) {
            maker.ttDVD.append();
            maker.ttDVD.setValue("TITLE", tome::Value::text("Alien"));
            maker.ttDVD.setValue("FOLDER_ID", tome::Value::integer(0));
            maker.ttDVD.post();
        }));
        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        window.openStartupFile();
        QVERIFY(ui.messages.isEmpty());
        data.ttDVD.first();
        const int id = static_cast<int>(data.ttDVD.fieldByName("DVD_ID").asInt());
        TreeNode* node = window.tree().findNode(TreeNodeKind::Dvd, id);
        QVERIFY(node);
        window.tree().selectNode(node);
        // Colour 2 is written to GLYPH_ID of the selected DVD's row, and the node's image becomes
        // dvdImage(2).
        window.changeColour(2);
        // locate moves the table back to the DVD by id before its GLYPH_ID is read.
        QVERIFY(data.ttDVD.locate("DVD_ID", tome::Value::integer(id)));
        QCOMPARE(data.ttDVD.fieldByName("GLYPH_ID").asInt(), 2);
        QCOMPARE(node->data.imageIndex, TreeImages::dvdImage(2));
        QVERIFY(window.fileActions().modified());
        QVERIFY(ui.messages.isEmpty());
        // Clears the modified flag so close does not ask to save.
        window.fileActions().setModified(false);
        QVERIFY(window.close());
    }

    // OK in Program Options applies the thumbnail size and quality and the movie-database addresses
    // to the shown page at once, without a restart.
    void programOptionsApplyToTheDetailsAtOnce()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(saveNewCollection(paths, ui, file, [](CollectionData& maker) {
            maker.ttDVD.append();
            maker.ttDVD.setValue("TITLE", tome::Value::text("Alien"));
            maker.ttDVD.setValue("FOLDER_ID", tome::Value::integer(0));
            maker.ttDVD.post();
        }));
        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        // A fixed size gives the image views a real height to compare before and after.
        window.resize(900, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openStartupFile();
        QVERIFY(ui.messages.isEmpty());
        data.ttDVD.first();
        const int id = static_cast<int>(data.ttDVD.fieldByName("DVD_ID").asInt());
        TreeNode* node = window.tree().findNode(TreeNodeKind::Dvd, id);
        QVERIFY(node);
        window.tree().selectNode(node);
        QCOMPARE(window.details().displayedId(), id);
        // Before any change the details show the medium thumbnail size.
        QCOMPARE(window.details().thumbnailSize(), int(ProgramSettings::ThumbnailMedium));
        const int mediumHeight = window.details().imageView(0)->height();
        // Joins the markup of every cell in the details and additional grids, so the search
        // address can be looked for anywhere on the page.
        auto pageText = [&window] {
            QString all;
            for (const DetailsGrid* grid : {&window.details().page().details, &window.details().page().additional})
                for (const auto& row : grid->rows)
                    for (const DetailsCell& cell : row)
                        all += cell.markup;
            return all;
        };
        // The test address is absent before the options change.
        QVERIFY(!pageText().contains(QStringLiteral("films.test")));

        // Runs inside the Program Options modal loop that trigger starts. It picks the large size,
        // turns high-quality thumbnails off, sets a new title-search address and accepts.
        QTimer::singleShot(0, &window, [] {
            auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QRadioButton*>(QStringLiteral("SizeLarge"))->setChecked(true);
            dialog->findChild<QCheckBox*>(QStringLiteral("HighThumbnails"))->setChecked(false);
            dialog->findChild<QLineEdit*>(QStringLiteral("IMDBTitleSearch"))
                ->setText(QStringLiteral("http://films.test/find?q="));
            dialog->accept();
        });
        window.actions().get(ActionId::ProgramOptions)->trigger();
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));

        QCOMPARE(window.details().thumbnailSize(), int(ProgramSettings::ThumbnailLarge));
        QVERIFY(!window.details().highThumbnails());
        QCOMPARE(window.details().options().searchUrl, QStringLiteral("http://films.test/find?q="));
        // The larger thumbnail setting makes the first image view taller than it was at medium
        // size.
        QVERIFY(window.details().imageView(0)->height() > mediumHeight);
        // The new address joined with the title Alien now appears on the page that is already
        // shown.
        QVERIFY2(pageText().contains(QStringLiteral("http://films.test/find?q=Alien")), qPrintable(pageText()));
        // The same DVD stays displayed after the options apply.
        QCOMPARE(window.details().displayedId(), id);
        QVERIFY(window.close());
    }

    // The summary sentences count what the tree shows: locked folders (and all inside them) only
    // while "Show Locked Folders" has them shown, with or without a collection password.
    void summaryCountsFollowTheLockedFoldersShown_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("collection");
        // Worked from the rows below. Hidden leaves Films with Top and A, so 2 DVDs, 0 box sets
        // and 1 folder. Shown adds Vault with B and C, Inner with D and the box set with E, so 6
        // DVDs, 1 box set and 3 folders.
        const QString hidden = QStringLiteral("2 DVDs, 0 box sets and 1 folder.");
        const QString shown = QStringLiteral("6 DVDs, 1 box set and 3 folders.");
        QTest::newRow("locked hidden") << QStringLiteral("s3cret") << false << hidden;
        QTest::newRow("locked shown") << QStringLiteral("s3cret") << true << shown;
        QTest::newRow("no password, hidden") << QString() << false << hidden;
        QTest::newRow("no password, shown") << QString() << true << shown;
    }
    void summaryCountsFollowTheLockedFoldersShown()
    {
        QFETCH(QString, password);
        QFETCH(bool, show);
        QFETCH(QString, collection);
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(saveNewCollection(paths, ui, file, [&password](CollectionData& maker) {
            // Adds one folder row and returns the FOLDER_ID read after post, so child folders can
            // name their parent.
            auto folder = [&maker](const char* name, int parent, int level, bool locked, bool box = false) {
                maker.ttFolder.append();
                maker.ttFolder.setValue("NAME", tome::Value::text(name));
                maker.ttFolder.setValue("PARENT_ID", tome::Value::integer(parent));
                maker.ttFolder.setValue("LEVEL", tome::Value::integer(level));
                maker.ttFolder.setValue("LOCKED", tome::Value::boolean(locked));
                maker.ttFolder.setValue("BOX", tome::Value::boolean(box));
                maker.ttFolder.post();
                return static_cast<int>(maker.ttFolder.fieldByName("FOLDER_ID").asInt());
            };
            auto dvd = [&maker](const char* title, int folderId) {
                maker.ttDVD.append();
                maker.ttDVD.setValue("TITLE", tome::Value::text(title));
                maker.ttDVD.setValue("FOLDER_ID", tome::Value::integer(folderId));
                maker.ttDVD.post();
            };
            const int films = folder("Films", 0, 1, false);
            // Vault is the locked folder; Inner and the box set sit under it at level 2 and are
            // counted only while locked folders are shown.
            const int vault = folder("Vault", 0, 1, true);
            const int inner = folder("Inner", vault, 2, false);
            const int box = folder("Box", vault, 2, false, true);
            dvd("Top", 0);
            dvd("A", films);
            dvd("B", vault);
            dvd("C", vault);
            dvd("D", inner);
            dvd("E", box);
            // Stores the row's password, which may be empty, in the collection settings before the
            // file is saved.
            CollectionSettingsStore(maker).writeSecurity({password, QString(), true, false});
        }));
        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        window.openStartupFile();
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        if (show) {
            // Queues the password, or an empty answer in the no-password rows, for any prompt that
            // Show Locked Folders raises.
            ui.passwordAnswers.enqueue(password);
            window.actions().get(ActionId::ShowLockedFolders)->trigger();
            QVERIFY(window.tree().lockedFoldersShown());
        }
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        // After opening and after the toggle, My Collection stays current, and its page carries
        // the summary sentence.
        QCOMPARE(window.tree().currentNode(), window.tree().treeModel().myCollection());
        const QStringList rows = window.details().page().infoRows;
        // The info rows are joined before searching, so the sentence is found even if it spans
        // rows.
        QVERIFY2(rows.join(QString()).contains(QStringLiteral("Your collection contains ") + collection),
                 qPrintable(rows.join(QLatin1Char('\n'))));
        // Clears the modified flag so close does not ask to save.
        window.fileActions().setModified(false);
        QVERIFY(window.close());
    }

    // Moving the selected item changes its page at once: dragged onto My Wishlist a lent DVD or box
    // set loses its loan, so the header no longer says it is on loan and Check In is disabled.
    void movingTheSelectedItemRefreshesItsPageAndActions_data()
    {
        QTest::addColumn<bool>("box");
        QTest::newRow("DVD") << false;
        QTest::newRow("box set") << true;
    }
    void movingTheSelectedItemRefreshesItsPageAndActions()
    {
        QFETCH(bool, box);
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(saveNewCollection(paths, ui, file, [box](CollectionData& maker) {
            // The loan refers to one item only; -1 fills the id of the kind the row does not
            // create.
            qint64 dvdId = -1;
            qint64 boxId = -1;
            if (box) {
                maker.ttFolder.append();
                maker.ttFolder.setValue("NAME", tome::Value::text("Trilogy"));
                maker.ttFolder.setValue("PARENT_ID", tome::Value::integer(0));
                maker.ttFolder.setValue("LEVEL", tome::Value::integer(1));
                maker.ttFolder.setValue("BOX", tome::Value::boolean(true));
                maker.ttFolder.post();
                boxId = maker.ttFolder.fieldByName("FOLDER_ID").asInt();
            } else {
                maker.ttDVD.append();
                maker.ttDVD.setValue("TITLE", tome::Value::text("Alien"));
                maker.ttDVD.setValue("FOLDER_ID", tome::Value::integer(0));
                maker.ttDVD.post();
                dvdId = maker.ttDVD.fieldByName("DVD_ID").asInt();
            }
            // One loan to Sam on the created item, so its header says it is on loan.
            maker.ttLoan.append();
            maker.ttLoan.setValue("DVD_ID", tome::Value::integer(dvdId));
            maker.ttLoan.setValue("FOLDER_ID", tome::Value::integer(boxId));
            maker.ttLoan.setValue("LOAN_NAME", tome::Value::text("Sam"));
            maker.ttLoan.post();
        }));
        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        window.openStartupFile();
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        // The only item sits under My Collection as its first child, a box or a DVD as the row
        // asks.
        TreeNode* node = window.tree().treeModel().myCollection()->child(0);
        QVERIFY(node);
        QCOMPARE(node->data.kind, box ? TreeNodeKind::Box : TreeNodeKind::Dvd);
        window.tree().selectNode(node);
        QAction* checkIn = window.actions().get(ActionId::LoanCheckIn);
        QVERIFY2(window.details().headerMarkup().contains(QStringLiteral("on loan")),
                 qPrintable(window.details().headerMarkup()));
        // Check In is enabled for the lent item unless its command is not built.
        QVERIFY(checkIn->isEnabled() || window.actions().isNotBuilt(ActionId::LoanCheckIn));

        // Answers the question about the loan going with the move; the drop goes ahead and removes
        // the loan.
        ui.answers.enqueue(MessageResult::Yes); // the loan goes with the move to My Wishlist
        // dropNode reports success. The node stays current and now sits under My Wishlist, with
        // its page shown again.
        QVERIFY(window.tree().dropNode(node, window.tree().treeModel().myWishlist()));
        QCOMPARE(window.tree().currentNode(), node);
        QVERIFY(node->underWishlist());
        QCOMPARE(window.details().displayedId(), node->data.itemId);
        QVERIFY2(!window.details().headerMarkup().contains(QStringLiteral("on loan")),
                 qPrintable(window.details().headerMarkup()));
        QVERIFY(!checkIn->isEnabled());
        QVERIFY(!window.actions().get(ActionId::LoanCheckOut)->isEnabled());
        // The question is the only message: the move and the page refresh raise nothing else.
        QCOMPARE(ui.messages.size(), 1); // the question only
        QVERIFY(window.fileActions().modified());
        window.fileActions().setModified(false);
        QVERIFY(window.close());
    }

    // Five files are added and four are kept, newest first, so a.swl is the one dropped.
    void recentFilesMenuKeepsFourNewestFirst()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        CollectionData data(ui);
        MainWindow window(paths, ui, data);
        for (const char* name : {"a.swl", "b.swl", "c.swl", "d.swl", "e.swl"})
            window.addRecentFile(profile.filePath(QString::fromLatin1(name)));
        QCOMPARE(window.recentFiles().files().size(), 4);
        QVERIFY(window.recentFiles().files().first().endsWith(QStringLiteral("e.swl")));

        // Choosing the third entry opens it; a file that no longer opens leaves the list.
        QAction* third = nullptr;
        // Finds the menu entry by its accelerator prefix. After e, d, c and b, the third entry is
        // c.swl.
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text().startsWith(QStringLiteral("&3 ")))
                third = action;
        QVERIFY(third);
        QCOMPARE(third->text(), QStringLiteral("&3 c.swl"));
        // c.swl was never created, so opening it fails with a message naming the full path.
        third->trigger();
        const QString gone = profile.filePath(QStringLiteral("c.swl"));
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("Could not open the file %1, please check it exists and try "
                                                        "again.")
                                             .arg(gone)});
        QCOMPARE(window.recentFiles().files().size(), 3);
        // The failed entry is removed from the list and from the stored recent-files file.
        QVERIFY(!RecentFiles::load(paths.mruIni()).files().contains(gone));
    }

    void toolBarTogglesFollowVisibility()
    {
        const QuietProfile profile;
        const AppPaths& paths = profile.paths;
        test::ScriptedUi ui;
        CollectionData data(ui);
        MainWindow window(paths, ui, data);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Each named toolbar's toggle is labelled with that name and checked while the bar is
        // shown.
        for (const char* name : {"File", "Collection", "Tools", "Loan"}) {
            QToolBar* bar = window.toolBar(QString::fromLatin1(name));
            QVERIFY(bar);
            QAction* toggle = bar->toggleViewAction();
            QCOMPARE(toggle->text(), QString::fromLatin1(name));
            QVERIFY(toggle->isChecked());
            // The toggle hides its bar, and showing the bar again re-checks the toggle, so the
            // check follows visibility both ways.
            toggle->trigger();
            QVERIFY(!bar->isVisible());
            QVERIFY(!toggle->isChecked());
            bar->show();
            QVERIFY(toggle->isChecked());
        }
    }

    void commandsHaveTheExpectedShortcuts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QKeySequence>("key");
        // The action id is stored as int and cast back to ActionId in the test.
        auto row = [](const char* name, ActionId id, QKeySequence key) {
            QTest::newRow(name) << int(id) << key;
        };
        // The design's keys.
        row("New", ActionId::FileNew, QKeySequence(Qt::CTRL | Qt::Key_N));
        row("Open", ActionId::FileOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
        row("Save", ActionId::FileSave, QKeySequence(Qt::CTRL | Qt::Key_S));
        row("Print", ActionId::FilePrint, QKeySequence(Qt::CTRL | Qt::Key_P));
        row("New DVD", ActionId::MovieNew, QKeySequence(Qt::CTRL | Qt::Key_D));
        row("Edit", ActionId::Edit, QKeySequence(Qt::CTRL | Qt::Key_E));
        row("Show Locked Folders", ActionId::ShowLockedFolders, QKeySequence(Qt::CTRL | Qt::Key_L));
        // Those a user expects, whatever the desktop's standard keys say.
        row("Save As", ActionId::FileSaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        row("Close", ActionId::FileClose, QKeySequence(Qt::CTRL | Qt::Key_W));
        row("Exit", ActionId::FileExit, QKeySequence(Qt::CTRL | Qt::Key_Q));
        row("Search", ActionId::Find, QKeySequence(Qt::CTRL | Qt::Key_F));
        row("Program Options", ActionId::ProgramOptions, QKeySequence(Qt::CTRL | Qt::Key_Comma));
        row("Help", ActionId::HelpContents, QKeySequence(Qt::Key_F1));
        row("Full Screen", ActionId::FullScreen, QKeySequence(Qt::Key_F11));
        row("Delete", ActionId::Delete, QKeySequence(Qt::Key_Delete));
    }

    void commandsHaveTheExpectedShortcuts()
    {
        QFETCH(int, id);
        QFETCH(QKeySequence, key);
        const QuietProfile profile;
        test::ScriptedUi ui;
        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data);
        const QAction* action = window.actions().get(static_cast<ActionId>(id));
        // At least one shortcut is set, and shortcut() returns the first one, which the menu
        // shows.
        QVERIFY(!action->shortcuts().isEmpty());
        QCOMPARE(action->shortcut(), key);   // the key the menu shows
        // Delete belongs to the tree; every other command works anywhere in the window.
        const bool treeOnly = static_cast<ActionId>(id) == ActionId::Delete;
        QCOMPARE(action->shortcutContext(), treeOnly ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
        if (treeOnly)
            QVERIFY(window.tree().actions().contains(const_cast<QAction*>(action)));
    }

    void noTwoActionsShareAKey()
    {
        const QuietProfile profile;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(saveNewCollection(profile.paths, ui, file));
        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data, file);
        // Opening adds a recent-files entry with its own accelerator, so the menu's numbered
        // actions are part of the check.
        window.openStartupFile();   // with a recent-files entry in the menu
        window.setCollectionOpenState(true);

        // Enter and Return are the tree's own keys for Edit.
        QMap<QKeySequence, QStringList> owners;
        // Return and Enter are pre-seeded as the tree's keys, so any action bound to them shows up
        // as a second owner.
        owners[QKeySequence(Qt::Key_Return)] << QStringLiteral("tree: Edit");
        owners[QKeySequence(Qt::Key_Enter)] << QStringLiteral("tree: Edit");
        const QList<QAction*> all = window.findChildren<QAction*>();
        // findChildren returns more than the ActionId set, such as recent-file and toolbar
        // actions, and all of them are checked.
        QVERIFY(all.size() > int(ActionId::Count));
        for (const QAction* action : all)
            for (const QKeySequence& key : action->shortcuts())
                owners[key] << action->text();
        QStringList clashes;
        for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
            // An empty key sequence counts as a clash as well, naming the actions that carry it.
            if (it.key().isEmpty())
                clashes << QStringLiteral("an empty key on ") + it.value().join(QStringLiteral(", "));
            else if (it.value().size() > 1)
                clashes << it.key().toString() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
        QVERIFY(window.close());
    }

    void deleteAndEnterActOnTheTreeOnly()
    {
        const QuietProfile profile;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(saveNewCollection(profile.paths, ui, file));
        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data, file);
        // The button has no parent until addWidget, which puts it inside the window's widget tree.
        auto* elsewhere = new QPushButton(QStringLiteral("elsewhere"));
        window.statusBar()->addWidget(elsewhere);
        window.openStartupFile();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.tree().currentIndex().isValid());
        QAction* edit = window.actions().get(ActionId::Edit);
        QAction* del = window.actions().get(ActionId::Delete);
        // Both actions are forced on, so only focus and shortcut context decide whether a key
        // reaches them.
        edit->setEnabled(true);
        del->setEnabled(true);
        QSignalSpy edits(edit, &QAction::triggered);
        QSignalSpy deletes(del, &QAction::triggered);

        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        // With focus on the button, neither key triggers Delete or Edit.
        QTest::keyClick(elsewhere, Qt::Key_Delete);
        QTest::keyClick(elsewhere, Qt::Key_Return);
        QCOMPARE(deletes.count(), 0);
        QCOMPARE(edits.count(), 0);

        window.tree().setFocus();
        QTRY_VERIFY(window.tree().hasFocus());
        QTest::keyClick(&window.tree(), Qt::Key_Delete);
        // Delete on the tree triggers its action once, unless Delete is not built.
        QCOMPARE(deletes.count(), window.actions().isNotBuilt(ActionId::Delete) ? 0 : 1);
        QTest::keyClick(&window.tree(), Qt::Key_Return);
        // Return on the tree triggers Edit.
        QCOMPARE(edits.count(), 1);
        QVERIFY(window.close());
    }

    void fullScreenToggles()
    {
        const QuietProfile profile;
        test::ScriptedUi ui;
        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction* full = window.actions().get(ActionId::FullScreen);
        full->trigger();
        // QTRY_VERIFY waits, since the full-screen state may change after trigger returns.
        QTRY_VERIFY(window.isFullScreen());
        full->trigger();
        QTRY_VERIFY(!window.isFullScreen());
        QVERIFY(window.close());
    }

    void terminationClosesWithoutAQuestion_data()
    {
        QTest::addColumn<bool>("changed");
        // The way close is blocked: nothing, a busy state, or an open modal dialog.
        QTest::addColumn<QString>("inTheWay");   // "", "busy" or "dialog"
        QTest::newRow("unchanged") << false << QString();
        QTest::newRow("changed: working copy kept") << true << QString();
        QTest::newRow("busy: waits for the work to end") << true << QStringLiteral("busy");
        QTest::newRow("open dialog: closed first") << false << QStringLiteral("dialog");
    }

    void terminationClosesWithoutAQuestion()
    {
        QFETCH(bool, changed);
        QFETCH(QString, inTheWay);
        const QuietProfile profile;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(saveNewCollection(profile.paths, ui, file));
        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data, file);
        window.openStartupFile();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The working copy exists on disk while the collection is open.
        const QString working = data.workingCopy();
        QVERIFY(QFile::exists(working));
        window.fileActions().setModified(changed);
        // ui.ini is not written yet, so finding it at the end shows that the close ran to its end.
        QVERIFY(!QFile::exists(profile.paths.uiIni()));

        // While the guard lives the termination close waits and the window stays visible; when the
        // guard's scope ends, the close goes ahead.
        if (inTheWay == QLatin1String("busy")) {
            BusyGuard busy(ui);
            window.closeForTermination();
            QTest::qWait(150);
            QVERIFY(window.isVisible());
        } else if (inTheWay == QLatin1String("dialog")) {
            QDialog dialog(&window);
            // The timer fires inside the dialog's exec loop; the termination close closes the
            // dialog first, so exec returns Rejected.
            QTimer::singleShot(0, &window, &MainWindow::closeForTermination);
            QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        } else {
            window.closeForTermination();
        }
        // In every row the window closes without a question, even when the collection is modified.
        QTRY_VERIFY(!window.isVisible());
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        // The working copy is kept exactly when there were unsaved changes, and its lock is
        // released either way.
        QCOMPARE(QFile::exists(working), changed);
        QVERIFY(!WorkingCopyLock::isHeld(working));
        QVERIFY(QFile::exists(profile.paths.uiIni()));   // the close ran to its end
    }
};

// Creates the application object and runs every private slot of the test class in order.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
