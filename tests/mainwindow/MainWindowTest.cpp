#include "collection/AppPaths.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithCaptionAndCloses()
    {
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        test::ScriptedUi ui;
        MainWindow window(paths, ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Shelfwise "));
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QVERIFY(ui.messages.isEmpty());
    }

    void refusesToCloseWhileBusy()
    {
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        test::ScriptedUi ui;
        MainWindow window(paths, ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            BusyGuard busy(ui);
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
        }
        QVERIFY(window.close());
    }

    void statesEnableTheRightActions()
    {
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        test::ScriptedUi ui;
        MainWindow window(paths, ui);
        MainActions& actions = window.actions();

        // No collection: every collection action is off, everything else is on.
        for (ActionId id : MainActions::collectionActions())
            QVERIFY(!actions.get(id)->isEnabled());
        for (ActionId id : {ActionId::FileNew, ActionId::FileOpen, ActionId::FileExit, ActionId::Find,
                            ActionId::ProgramOptions, ActionId::StartupWizard, ActionId::FieldEditor})
            QVERIFY(actions.get(id)->isEnabled());
        QVERIFY(!actions.get(ActionId::ShowLockedFolders)->isVisible());

        // Open: Save waits for a change and the item actions for a selection.
        window.setCollectionOpenState(true);
        for (ActionId id : MainActions::openCollectionActions())
            QVERIFY(actions.get(id)->isEnabled());
        for (ActionId id : {ActionId::FileSave, ActionId::Edit, ActionId::Delete, ActionId::CreateCopy,
                            ActionId::LoanCheckIn, ActionId::LoanCheckOut, ActionId::UploadData})
            QVERIFY(!actions.get(id)->isEnabled());
        QVERIFY(actions.get(ActionId::ShowLockedFolders)->isVisible());
        QVERIFY(!actions.get(ActionId::ShowLockedFolders)->isChecked());

        window.setCollectionOpenState(false);
        QVERIFY(!actions.get(ActionId::ShowLockedFolders)->isVisible());
        window.setNoCollectionState();
        QVERIFY(!actions.get(ActionId::FileSaveAs)->isEnabled());
    }

    void helpAndLinksGoThroughTheServices()
    {
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        QFile options(paths.optionsIni());
        QVERIFY(options.open(QIODevice::WriteOnly));
        options.write("[Links]\nHome=https://example.org/home\n");
        options.close();
        test::ScriptedUi ui;
        MainWindow window(paths, ui);
        window.actions().get(ActionId::HelpContents)->trigger();
        window.actions().get(ActionId::Homepage)->trigger();
        window.actions().get(ActionId::Donate)->trigger();
        QCOMPARE(ui.helpTopics, QStringList{QStringLiteral("index")});
        QCOMPARE(ui.urls.size(), 2);
        QCOMPARE(ui.urls[0], QStringLiteral("https://example.org/home"));
        QVERIFY(ui.urls[1].endsWith(QStringLiteral("donate.html")));
    }

    void toolBarTogglesFollowVisibility()
    {
        QTemporaryDir profile;
        const AppPaths paths(profile.path());
        test::ScriptedUi ui;
        MainWindow window(paths, ui);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* name : {"File", "Collection", "Tools", "Loan"}) {
            QToolBar* bar = window.toolBar(QString::fromLatin1(name));
            QVERIFY(bar);
            QAction* toggle = bar->toggleViewAction();
            QCOMPARE(toggle->text(), QString::fromLatin1(name));
            QVERIFY(toggle->isChecked());
            toggle->trigger();
            QVERIFY(!bar->isVisible());
            QVERIFY(!toggle->isChecked());
            bar->show();
            QVERIFY(toggle->isChecked());
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
