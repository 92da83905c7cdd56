// The folder walk through the real window under an X server: a folder made in the folder dialog at
// the keys, a DVD dragged onto it with the mouse, the folder converted into a box set in the box-set
// dialog, the box set deleted, Ctrl+S, the file opened again -- and the saved file passes
// `tomedb check`; both dialogs have left their size and place in ui.ini.
#include "collection/CollectionData.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "editing/folders/BoxSetDialog.h"
#include "editing/folders/FolderDialog.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "program/IniFile.h"
#include "tree/CollectionTree.h"
#include "tree/CollectionTreeModel.h"
#include "tree/TreeNode.h"

#include "e2e/MainWindowStart.h"
#include "e2e/ModalDriver.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

namespace {

// Drags the node at `from` onto the node at `to` in the tree's viewport with the mouse. The drag
// runs its own event loop once the press has moved far enough (the second move), so the moves over
// the target and the release are queued before and play inside it.
void dragWithTheMouse(QWidget* viewport, QPoint from, QPoint to)
{
    const int step = QApplication::startDragDistance() + 4;
    QTimer::singleShot(50, viewport, [viewport, from, to, step] {
        QTest::mouseMove(viewport, from + QPoint(step, step / 2), 20);
        QTest::mouseMove(viewport, (from + to) / 2, 20);
        QTest::mouseMove(viewport, to, 20);
        QTest::mouseMove(viewport, to + QPoint(1, 0), 20);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to, 20);
    });
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(step / 2, 0), 20);
    QTest::mouseMove(viewport, from + QPoint(step, 0), 20);   // starts the drag
    QTest::qWait(300);
}

} // namespace

class FolderEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void createDragConvertDeleteSaveReopen()
    {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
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
        MainWindow window(paths, ui, data, file);
        QVERIFY(test::startMainWindow(window));
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        CollectionTree& tree = window.tree();
        // A new folder under My Collection, named at the keys.
        tree.selectNode(tree.treeModel().myCollection());
        bool named = false;
        test::whenModal<FolderDialog>([&](FolderDialog& dialog) {
            test::clickAndType(dialog.nameField(), QStringLiteral("Trilogy"));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            named = true;
        });
        window.actions().get(ActionId::FolderNew)->trigger();
        QVERIFY(named);
        TreeNode* folder = nullptr;
        for (const auto& child : tree.treeModel().myCollection()->children()) {
            if (child->data.kind == TreeNodeKind::Folder)
                folder = child.get();
        }
        QVERIFY(folder);
        QCOMPARE(folder->data.caption, QStringLiteral("Trilogy"));
        // The DVD dragged onto the folder with the mouse.
        test::activate(&window);
        TreeNode* dvd = tree.findNode(TreeNodeKind::Dvd, moved);
        QVERIFY(dvd);
        tree.expand(tree.treeModel().indexOf(tree.treeModel().myCollection()));
        tree.scrollTo(tree.treeModel().indexOf(dvd));
        const QRect from = tree.visualRect(tree.treeModel().indexOf(dvd));
        const QRect to = tree.visualRect(tree.treeModel().indexOf(folder));
        QVERIFY(from.isValid() && to.isValid());
        dragWithTheMouse(tree.viewport(), from.center(), to.center());
        QTRY_COMPARE_WITH_TIMEOUT(tree.findNode(TreeNodeKind::Dvd, moved)->parent(), folder, 5000);
        QVERIFY(window.fileActions().modified());
        // The folder turned into a box set through the box-set dialog's OK.
        tree.selectNode(folder);
        bool converted = false;
        test::whenModal<BoxSetDialog>([&](BoxSetDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            converted = true;
        });
        window.actions().get(ActionId::ConvertToBoxset)->trigger();
        QVERIFY(converted);
        QCOMPARE(folder->data.kind, TreeNodeKind::Box);
        // The box set deleted with its DVD.
        ui.answers.enqueue(MessageResult::Yes);
        window.actions().get(ActionId::Delete)->trigger();
        QCOMPARE(ui.texts(), QStringList(QStringLiteral(
                                 "Are you sure you want to delete the box set 'Trilogy' and all its contents?")));
        QVERIFY(!tree.findNode(TreeNodeKind::Dvd, moved));
        test::activate(&window);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);   // Save
        QVERIFY(!window.fileActions().modified());
        QVERIFY(window.close());

        // Both dialogs left their size and place in ui.ini.
        const IniFile layout = IniFile::load(paths.uiIni());
        for (const char* section : {"FolderDialog", "BoxSetDialog"}) {
            for (const char* key : {"Width", "Height", "Top", "Left"})
                QVERIFY2(layout.hasKey(QString::fromLatin1(section), QString::fromLatin1(key)), section);
        }

        // Opened again: the kept DVD with its discs, nothing of the box set.
        CollectionData again(ui);
        QVERIFY(again.openCollectionFile(file));
        QCOMPARE(again.ttFolder.recordCount(), 0);
        QCOMPARE(again.ttDVD.recordCount(), 1);
        QCOMPARE(again.ttDisc.recordCount(), 2);
        QVERIFY(again.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(kept)));
        again.closeCollectionFile();

        QProcess check;
        check.start(QStringLiteral(SHELFWISE_TOMEDB), {QStringLiteral("check"), file});
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(check.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
    }
};

QTEST_MAIN(FolderEndToEndTest)
#include "FolderEndToEndTest.moc"
