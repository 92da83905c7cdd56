// End to end, under a real X server: a DVD with two discs and a cast member is typed into the real
// main window and DVD dialog with key and mouse events only, saved with Ctrl+S, and read back from
// the saved file.
#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "editing/dvd/CastCrewPanel.h"
#include "editing/dvd/DvdDialog.h"
#include "editing/dvd/DvdDiscsPage.h"
#include "editing/dvd/QuickCastCrewDialog.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "tree/CollectionTree.h"

#include "e2e/MainWindowStart.h"
#include "e2e/ModalDriver.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

class DvdDialogEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    // The whole walk happens in one test: make an empty collection, add a DVD through the dialog,
    // save it, then read it back.
    void aDvdTypedIntoTheRealWindowIsSaved()
    {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        // An extra settings text is written into the profile before the window starts.
        QVERIFY(test::prepareQuietProfile(paths, "[DVD]\nReorder=0\n"));
        test::ScriptedUi ui;
        const QString file = dir.filePath(QStringLiteral("films.swl"));
        {
            CollectionData maker(ui);
            QVERIFY(maker.createNewCollection(paths.dataDir()));
            QVERIFY(maker.saveCollectionFile(file));
            maker.closeCollectionFile();
        }

        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        QVERIFY(test::startMainWindow(window));
        // `QVERIFY2` shows any messages the UI collected, so a failure explains itself.
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        window.tree().setFocus();
        QTest::keyClick(&window.tree(), Qt::Key_Home);   // My Collection

        bool typed = false;
        // The handler is registered before Ctrl+D because the DVD dialog runs modally from that
        // key press. `typed` proves the handler ran.
        test::whenModal<DvdDialog>([&](DvdDialog& dialog) {
            test::clickAndType(dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle")), QStringLiteral("Typed at the keys"));
            QTabBar* tabs = dialog.pages()->tabBar();
            // Clicks the tab for page index 1 and then works with the discs page.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dialog.pageIndex(1)).center());
            DvdDiscsPage* discs = dialog.discsPage();
            // Adds a second disc and selects it, then replaces its name: Ctrl+A selects the old
            // text so "Extras" overwrites it.
            QTest::mouseClick(discs->addButton(), Qt::LeftButton);
            QTest::mouseClick(discs->discButton(1), Qt::LeftButton);
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtDiscName"));
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, QStringLiteral("Extras"));
            // The quick cast dialog opens from the add button below, so its handler must be
            // registered first.
            test::whenModal<QuickCastCrewDialog>([](QuickCastCrewDialog& cast) {
                test::clickAndType(cast.findChild<QLineEdit*>(QStringLiteral("txtRole")), QStringLiteral("Host"));
                test::clickAndType(cast.findChild<QLineEdit*>(QStringLiteral("txtName")), QStringLiteral("Ann Example"));
                QTest::mouseClick(cast.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }, &dialog);
            QTest::mouseClick(discs->castPanel()->button(QStringLiteral("add")), Qt::LeftButton);
            // OK closes the DVD dialog, which ends the modal loop started by Ctrl+D.
            QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            typed = true;
        });
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);   // New DVD
        QVERIFY(typed);
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        // The new DVD marks the collection modified; a successful save must clear the flag.
        QVERIFY(window.fileActions().modified());
        test::activate(&window);   // back from the dialog (no window manager does it here)
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);   // Save
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        QVERIFY(!window.fileActions().modified());
        QVERIFY(window.close());

        // The saved file, opened afresh, holds the DVD, its two discs and the cast member.
        CollectionData saved(ui);
        QVERIFY(saved.openCollectionFile(file));
        int dvdId = -1;
        // Scans every DVD for the typed title; its disc count must be 2.
        for (saved.ttDVD.first(); !saved.ttDVD.eof(); saved.ttDVD.next()) {
            const DvdRow dvd(saved.ttDVD);
            if (dvd.title() == QStringLiteral("Typed at the keys")) {
                QCOMPARE(dvd.discNumber(), 2);
                dvdId = dvd.dvdId();
            }
        }
        // If no DVD with the typed title was found, `dvdId` is still -1 and the test fails here.
        QVERIFY(dvdId >= 0);
        QStringList discs;
        int extrasId = -1;
        // Collects the names of this DVD's discs and remembers the id of "Extras". The names are
        // sorted so the order they were stored in does not matter.
        for (saved.ttDisc.first(); !saved.ttDisc.eof(); saved.ttDisc.next()) {
            const DiscRow disc(saved.ttDisc);
            if (disc.dvdId() != dvdId)
                continue;
            discs << disc.name();
            if (disc.name() == QStringLiteral("Extras"))
                extrasId = disc.discId();
        }
        discs.sort();
        QCOMPARE(discs, (QStringList{QStringLiteral("Disc 1"), QStringLiteral("Extras")}));
        QStringList cast;
        // Only cast rows on the Extras disc are kept, each written as role/name.
        for (saved.ttCastCrew.first(); !saved.ttCastCrew.eof(); saved.ttCastCrew.next()) {
            const CastCrewRow row(saved.ttCastCrew);
            if (row.discId() == extrasId)
                cast << row.role() + QLatin1Char('/') + row.name();
        }
        QCOMPARE(cast, QStringList{QStringLiteral("Host/Ann Example")});
        saved.closeCollectionFile();
    }
};

QTEST_MAIN(DvdDialogEndToEndTest)
#include "DvdDialogEndToEndTest.moc"
