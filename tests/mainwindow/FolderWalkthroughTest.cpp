// A walk through the folder and box set actions as a user takes it, on the real main window: a new
// folder, a DVD dropped into it, the folder converted into a box set, the box set deleted, Save, the
// file opened again -- and the saved file passes `tomedb check` (SHELFWISE_TOMEDB names the tool).
//
// Runs off screen under ctest; on a real X server it runs as it is (one command line):
//   xvfb-run -a env QT_QPA_PLATFORM=xcb SHELFWISE_TOMEDB=build/test/bin/tomedb
//       build/test/tests/tst_FolderWalkthroughTest
#include "collection/CollectionData.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "editing/folders/BoxSetDialog.h"
#include "editing/folders/FolderDialog.h"
#include "mainwindow/BoxSetEditActions.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/FolderEditActions.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

class FolderWalkthroughTest : public QObject {
    Q_OBJECT

private slots:
    void createMoveConvertDeleteSaveReopen()
    {
        QTemporaryDir dir;
        AppPaths paths{dir.path()};
        QVERIFY(test::prepareQuietProfile(paths));
        test::ScriptedUi ui;
        const QString file = dir.filePath(QStringLiteral("walk.swl"));
        int kept = 0, moved = 0;
        {
            CollectionData maker(ui);
            QVERIFY(maker.createNewCollection(paths.dataDir()));
            for (const char* title : {"Kept", "Moved"}) {
                maker.ttDVD.append();
                DvdRow dvd(maker.ttDVD);
                dvd.setTitle(QString::fromLatin1(title));
                dvd.setFolderId(0);
                dvd.setDiscNumber(2);
                maker.ttDVD.post();
                (QLatin1String(title) == QLatin1String("Kept") ? kept : moved) = dvd.dvdId();
                for (int i = 0; i < 2; ++i) {
                    maker.ttDisc.append();
                    DiscRow disc(maker.ttDisc);
                    disc.setDvdId(dvd.dvdId());
                    disc.setDiscNumber(i);
                    maker.ttDisc.post();
                }
            }
            QVERIFY(maker.saveCollectionFile(file));
            maker.closeCollectionFile();
        }
        CollectionData data(ui);
        auto window = std::make_unique<MainWindow>(paths, ui, data, file);
        window->show();
        window->openStartupFile();
        CollectionTree& tree = window->tree();
        ui.messages.clear();

        // A new folder under My Collection.
        tree.selectNode(tree.treeModel().myCollection());
        window->folderActions().setDialogRunner([](FolderDialog& d) {
            d.nameField()->setText(QStringLiteral("Trilogy"));
            d.accept();
            return d.result() == QDialog::Accepted;
        });
        window->actions().get(ActionId::FolderNew)->trigger();
        TreeNode* folder = nullptr;
        for (const auto& child : tree.treeModel().myCollection()->children()) {
            if (child->data.kind == TreeNodeKind::Folder)
                folder = child.get();
        }
        QVERIFY(folder);

        // The DVD dropped onto it.
        TreeNode* dvd = tree.findNode(TreeNodeKind::Dvd, moved);
        QVERIFY(tree.dropNode(dvd, folder));
        QCOMPARE(tree.findNode(TreeNodeKind::Dvd, moved)->parent(), folder);

        // The folder turned into a box set.
        tree.selectNode(folder);
        window->boxSetActions().setDialogRunner([](BoxSetDialog& d) {
            d.accept();
            return d.result() == QDialog::Accepted;
        });
        window->actions().get(ActionId::ConvertToBoxset)->trigger();
        QCOMPARE(folder->data.kind, TreeNodeKind::Box);

        // The box set deleted with its DVD.
        ui.answers.enqueue(MessageResult::Yes);
        window->actions().get(ActionId::Delete)->trigger();
        QCOMPARE(ui.texts(), QStringList(QStringLiteral(
                                 "Are you sure you want to delete the box set 'Trilogy' and all its contents?")));
        QVERIFY(!tree.findNode(TreeNodeKind::Dvd, moved));

        window->actions().get(ActionId::FileSave)->trigger();
        QVERIFY(!window->fileActions().modified());
        window->close();
        window.reset();

        // Opened again: the kept DVD with its discs, nothing of the box set.
        CollectionData again(ui);
        QVERIFY(again.openCollectionFile(file));
        QCOMPARE(again.ttFolder.recordCount(), 0);
        QCOMPARE(again.ttDVD.recordCount(), 1);
        QCOMPARE(again.ttDisc.recordCount(), 2);
        QVERIFY(again.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(kept)));
        again.closeCollectionFile();

        const QString tomedb = qEnvironmentVariable("SHELFWISE_TOMEDB");
        if (tomedb.isEmpty())
            QSKIP("SHELFWISE_TOMEDB is not set: the file was not checked with tomedb");
        QProcess check;
        check.start(tomedb, {QStringLiteral("check"), file});
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(check.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
    }
};

QTEST_MAIN(FolderWalkthroughTest)
#include "FolderWalkthroughTest.moc"
