#include "collection/AppPaths.h"
#include "mainwindow/MainWindow.h"
#include "support/ScriptedUi.h"

#include <QCloseEvent>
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
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
