// New DVD, Edit and Create a copy from the main window: the dialog opens for the focused node, and
// after OK the tree is changed in place (the other nodes stay the same objects), Save is enabled,
// and the details show the DVD.
#include "mainwindow/DvdEditActions.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "editing/dvd/DvdDialog.h"
#include "editing/dvd/DvdDiscsPage.h"
#include "editing/dvd/DvdImageSlotsPage.h"
#include "images/ImageStore.h"
#include "images/ImagesPage.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

class DvdEditActionsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Holds the profile and the collection file; QTemporaryDir deletes it together with the
        // fixture.
        QTemporaryDir dir;
        // Built from dir, so it must stay declared after dir, because members are initialised in
        // declaration order.
        AppPaths paths{dir.path()};
        // Records every message shown and hands out the answers queued on it; the tests read
        // ui.messages and ui.texts() to see what the user was asked.
        test::ScriptedUi ui;
        std::unique_ptr<CollectionData> data;
        // Declared after data, so it is destroyed first and never outlives the CollectionData it
        // is given by reference.
        std::unique_ptr<MainWindow> window;
        // Stays -1 until the constructor reads the id of the collection's only DVD.
        int dvdId = -1;

        Fixture()
        {
            test::prepareQuietProfile(paths, "[DVD]\nReorder=0\n");
            const QString file = dir.filePath(QStringLiteral("c.swl"));
            {
                CollectionData maker(ui);
                maker.createNewCollection(paths.dataDir());
                maker.ttDVD.append();
                // DvdRow writes into the record just appended; nothing is stored until post().
                DvdRow dvd(maker.ttDVD);
                dvd.setTitle(QStringLiteral("Three discs"));
                dvd.setFolderId(0);
                // The disc count agrees with the three disc rows below, which become the DVD
                // node's three children.
                dvd.setDiscNumber(3);
                maker.ttDVD.post();
                for (int i = 0; i < 3; ++i) {
                    maker.ttDisc.append();
                    DiscRow disc(maker.ttDisc);
                    // dvdId() is read after post() and ties each disc row to the DVD.
                    disc.setDvdId(dvd.dvdId());
                    disc.setName(QStringLiteral("Disc %1").arg(i + 1));
                    // Numbers run from 0 while names run from 1: i = 1 gives "Disc 2" with number
                    // 1, which is the disc the edit test deletes.
                    disc.setDiscNumber(i);
                    maker.ttDisc.post();
                }
                maker.saveCollectionFile(file);
                maker.closeCollectionFile();
            }
            data = std::make_unique<CollectionData>(ui);
            window = std::make_unique<MainWindow>(paths, ui, *data, file);
            // Opens the file given to the constructor and builds the tree from it, as happens at
            // program start.
            window->openStartupFile();
            // The file holds one DVD, so first() lands on it and its id is kept for node lookups.
            data->ttDVD.first();
            dvdId = DvdRow(data->ttDVD).dvdId();
        }
        ~Fixture()
        {
            // Clears the modified flag first, so closing the window finds no unsaved changes to
            // ask about.
            window->fileActions().setModified(false);
            window->close();
        }
        // Looks the node up afresh on each call; comparing the result with an earlier pointer
        // shows whether the tree was rebuilt.
        TreeNode* dvdNode() const { return window->tree().findNode(TreeNodeKind::Dvd, dvdId); }
        // Runs the dialog by `drive`, then presses OK.
        void driveWith(const std::function<void(DvdDialog&)>& drive)
        {
            // Replaces the dialog's own modal run: drive fills in fields, accept() then runs the
            // dialog's checks, and the runner reports Accepted only if they passed.
            window->dvdActions().setDialogRunner([drive](DvdDialog& dialog) {
                drive(dialog);
                dialog.accept();
                return dialog.result() == QDialog::Accepted;
            });
        }
    };

private slots:
    void newDvdGoesUnderTheFocusedRootInPlace()
    {
        Fixture f;
        QVERIFY(f.ui.messages.isEmpty());
        TreeNode* existing = f.dvdNode();
        // The wishlist root starts empty, so the new DVD must be its child 0.
        TreeNode* root = f.window->tree().treeModel().myWishlist();
        f.window->tree().selectNode(root);
        QAction* newDvd = f.window->actions().get(ActionId::MovieNew);
        QVERIFY(newDvd->isEnabled());
        f.driveWith([](DvdDialog& d) { d.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("Wished")); });
        newDvd->trigger();
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join(QLatin1Char('\n'))));
        QCOMPARE(root->childCount(), 1);
        TreeNode* added = root->child(0);
        QCOMPARE(added->data.caption, QStringLiteral("Wished"));
        QCOMPARE(f.window->tree().currentNode(), added);
        QCOMPARE(f.dvdNode(), existing);   // the tree was not rebuilt
        QVERIFY(f.data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(added->data.itemId)));
        // A DVD made under the wishlist gets folder id -1 rather than a folder of My Collection.
        QCOMPARE(DvdRow(f.data->ttDVD).folderId(), -1);
        QVERIFY(f.window->fileActions().modified());
    }

    void editOnADiscNodeUpdatesTheDvdNodeAndItsDiscs()
    {
        Fixture f;
        TreeNode* node = f.dvdNode();
        QCOMPARE(node->childCount(), 3);
        // Child 1 is "Disc 2"; editing from a disc node edits that disc's DVD.
        f.window->tree().selectNode(node->child(1));
        bool openedOnDiscs = false;
        f.driveWith([&](DvdDialog& d) {
            openedOnDiscs = d.pages()->currentIndex() == d.pageIndex(1);
            d.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("Two discs"));
            // Queued before the click, because the delete button asks for confirmation and takes
            // the next queued answer.
            f.ui.answers.enqueue(MessageResult::Yes);
            d.discsPage()->deleteButton()->click();
        });
        QVERIFY(f.window->actions().get(ActionId::Edit)->isEnabled());
        f.window->actions().get(ActionId::Edit)->trigger();
        QVERIFY(openedOnDiscs);
        // The delete question is the only text; saving the edit raised no other message.
        QVERIFY2(f.ui.texts().size() == 1, qPrintable(f.ui.texts().join(QLatin1Char('\n'))));
        QCOMPARE(f.ui.texts(), QStringList(QStringLiteral("Are you sure you want to delete Disc 2?")));
        QCOMPARE(f.dvdNode(), node);
        QCOMPARE(node->data.caption, QStringLiteral("Two discs"));
        QCOMPARE(node->childCount(), 2);
        // With "Disc 2" gone, the old third disc moves up to index 1.
        QCOMPARE(node->child(1)->data.caption, QStringLiteral("Disc 3"));
        // The focus moves from the deleted disc's node to its DVD.
        QCOMPARE(f.window->tree().currentNode(), node);
    }

    void copyGoesBesideTheSourceAndIsSelected()
    {
        Fixture f;
        TreeNode* node = f.dvdNode();
        f.window->tree().selectNode(node);
        QAction* copy = f.window->actions().get(ActionId::CreateCopy);
        QVERIFY(copy->isEnabled());
        f.driveWith([](DvdDialog& d) { d.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("The copy")); });
        copy->trigger();
        TreeNode* parent = node->parent();
        // The parent now holds two children: the source and the copy.
        QCOMPARE(parent->childCount(), 2);
        TreeNode* made = f.window->tree().currentNode();
        QVERIFY(made != node);
        QCOMPARE(made->parent(), parent);
        QCOMPARE(made->data.caption, QStringLiteral("The copy"));
        // The copy takes the source's three disc rows as children.
        QCOMPARE(made->childCount(), 3);
        QCOMPARE(node->data.caption, QStringLiteral("Three discs"));
    }

    // The dialog's Images page stores through the main window's image store (file mode here): the
    // new file lands in Images/ and in the list of files added since the last save.
    void picturesGoThroughTheMainWindowsImageFiles()
    {
        Fixture f;
        CollectionSettings s = f.data->settings();
        // Switches the collection to image files, then writes the setting and reads it back so the
        // dialog's store sees the new mode.
        s.imageSaveMode = ImageStore::Files;
        QCOMPARE(CollectionSettingsStore(*f.data).writeSettings(s), CollectionSettingsStore::SettingsWrite::Written);
        f.data->readCollectionSettings();
        f.window->tree().selectNode(f.dvdNode());
        f.driveWith([](DvdDialog& d) {
            auto* page = qobject_cast<DvdImageSlotsPage*>(d.imagesPage());
            QVERIFY(page);
            // Slot 1 here is the same index that imageData(1) reads back below.
            page->images()->selectSlot(1);
            QImage back(10, 10, QImage::Format_RGB32);
            back.fill(Qt::darkGreen);
            page->images()->setSelectedImage(back);
        });
        f.window->actions().get(ActionId::Edit)->trigger();
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join(QLatin1Char('\n'))));
        const QStringList added = f.window->fileActions().imagesAdded();
        QCOMPARE(added.size(), 1);
        QVERIFY(QFileInfo(QDir(f.paths.imagesDir()).filePath(added[0])).isFile());
        QVERIFY(f.data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(f.dvdId)));
        QCOMPARE(DvdRow(f.data->ttDVD).imageData(1), added[0]);
        // The slot held nothing before, so no old file is scheduled for deletion.
        QVERIFY(f.window->fileActions().imagesToDelete().isEmpty());
    }

    void cancelChangesNothing()
    {
        Fixture f;
        TreeNode* node = f.dvdNode();
        f.window->tree().selectNode(node);
        // Sets a title and then rejects; returning false tells the actions that the dialog was
        // cancelled.
        f.window->dvdActions().setDialogRunner([](DvdDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("Not kept"));
            d.reject();
            return false;
        });
        f.window->actions().get(ActionId::Edit)->trigger();
        QCOMPARE(node->data.caption, QStringLiteral("Three discs"));
        QVERIFY(!f.window->fileActions().modified());
    }
};

QTEST_MAIN(DvdEditActionsTest)
#include "DvdEditActionsTest.moc"
