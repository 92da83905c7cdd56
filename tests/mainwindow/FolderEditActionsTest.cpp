// New Folder, Edit on a folder and Delete from the main window: the folder dialog for the focused
// node, the delete questions with their exact texts, the password for hidden locked contents, a node
// whose row is gone, and the tree changed in place with the focus where the user expects it. Then the
// box set actions: new, edit, a folder or a DVD converted.
#include "mainwindow/FolderEditActions.h"

#include "editing/folders/BoxSetDialog.h"
#include "mainwindow/BoxSetEditActions.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "editing/folders/FolderDialog.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"
#include "tree/CollectionTree.h"
#include "tree/TreeImages.h"
#include "tree/TreeNode.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

class FolderEditActionsTest : public QObject {
    Q_OBJECT

    // My Collection: DVD "Top"; folder "Outer" with DVDs "A" and "B" and box set "Box" holding DVD
    // "C" of two discs; a locked folder "Secret" inside "Outer" with DVD "Hidden"; folder "Plain" with
    // DVD "P".
    struct Fixture {
        // Holds the profile and the collection file, and is deleted together with the fixture.
        QTemporaryDir dir;
        // Built from dir, so it must stay declared after dir.
        AppPaths paths{dir.path()};
        test::ScriptedUi ui;
        std::unique_ptr<CollectionData> data;
        // Declared after data, so it is destroyed before the CollectionData it holds by reference.
        std::unique_ptr<MainWindow> window;
        // Folder ids, set as the constructor creates each folder; 0 is the parent id given for the
        // top level.
        int outer = 0, box = 0, secret = 0, plain = 0;
        // DVD ids, set the same way as the folder ids.
        int top = 0, a = 0, b = 0, c = 0, hidden = 0, p = 0;

        // With a password, the collection gets security settings; with none, no security is
        // written.
        explicit Fixture(const QString& password = QString())
        {
            test::prepareQuietProfile(paths);
            const QString file = dir.filePath(QStringLiteral("c.swl"));
            {
                CollectionData maker(ui);
                maker.createNewCollection(paths.dataDir());
                if (!password.isEmpty())
                    CollectionSettingsStore(maker).writeSecurity({password, QStringLiteral("hint"), true, false});
                // Parents are made first, because each child needs its parent's id.
                outer = folder(maker, 0, "Outer", false, false);
                box = folder(maker, outer, "Box", true, false);
                secret = folder(maker, outer, "Secret", false, true);
                top = dvd(maker, 0, "Top", 1);
                a = dvd(maker, outer, "A", 1);
                b = dvd(maker, outer, "B", 1);
                c = dvd(maker, box, "C", 2);
                hidden = dvd(maker, secret, "Hidden", 1);
                plain = folder(maker, 0, "Plain", false, false);
                p = dvd(maker, plain, "P", 1);
                maker.saveCollectionFile(file);
                maker.closeCollectionFile();
            }
            data = std::make_unique<CollectionData>(ui);
            window = std::make_unique<MainWindow>(paths, ui, *data, file);
            // Opens c.swl as happens at start, building the tree.
            window->openStartupFile();
            // Drops the messages from opening, so each test sees only its own.
            ui.messages.clear();
        }
        ~Fixture()
        {
            window->fileActions().setModified(false);
            window->close();
        }

        // The level is 1 at the top and 2 below it, and the fixture nests no deeper. Returns the
        // folder's id after post().
        static int folder(CollectionData& d, int parent, const char* name, bool isBox, bool locked)
        {
            d.ttFolder.append();
            FolderRow f(d.ttFolder);
            f.setName(QString::fromLatin1(name));
            f.setParentId(parent);
            f.setLevel(parent == 0 ? 1 : 2);
            f.setBox(isBox);
            f.setLocked(locked);
            d.ttFolder.post();
            return f.folderId();
        }
        // Each disc also gets one cast row, so the fixture holds 7 discs and 7 cast rows: one each
        // for Top, A, B, Hidden and P, and two for C.
        static int dvd(CollectionData& d, int folder, const char* title, int discs)
        {
            d.ttDVD.append();
            DvdRow r(d.ttDVD);
            r.setTitle(QString::fromLatin1(title));
            r.setFolderId(folder);
            r.setDiscNumber(discs);
            d.ttDVD.post();
            const int id = r.dvdId();
            for (int i = 0; i < discs; ++i) {
                d.ttDisc.append();
                DiscRow disc(d.ttDisc);
                disc.setDvdId(id);
                disc.setName(QStringLiteral("Disc %1").arg(i + 1));
                disc.setDiscNumber(i);
                d.ttDisc.post();
                d.ttCastCrew.append();
                CastCrewRow p(d.ttCastCrew);
                p.setDiscId(disc.discId());
                p.setName(QStringLiteral("Someone"));
                d.ttCastCrew.post();
            }
            return id;
        }

        CollectionTree& tree() const { return window->tree(); }
        TreeNode* node(TreeNodeKind kind, int id) const { return tree().findNode(kind, id); }
        void focus(TreeNodeKind kind, int id) const { tree().selectNode(node(kind, id)); }
        QAction* action(ActionId id) const { return window->actions().get(id); }
        // Clears the filter first so the count covers every record; the table is left unfiltered
        // afterwards.
        int rows(tome::Table& t) const
        {
            t.setFiltered(false);
            return t.recordCount();
        }
        // locate() also moves to the found row, so a FolderRow read right after this sees that
        // folder.
        bool hasFolder(int id) const { return data->ttFolder.locate(FolderRow::kFolderId, tome::Value::integer(id)); }
        bool hasDvd(int id) const
        {
            // The DVD table is unfiltered first, so rows outside the current view are found too.
            data->ttDVD.setFiltered(false);
            return data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id));
        }
        // Runs the box set dialog by `drive`, then presses OK.
        void driveBoxSetWith(const std::function<void(BoxSetDialog&)>& drive)
        {
            // Stands in for the box set dialog's modal run: drive, then accept(), whose checks
            // decide the result.
            window->boxSetActions().setDialogRunner([drive](BoxSetDialog& dialog) {
                drive(dialog);
                dialog.accept();
                return dialog.result() == QDialog::Accepted;
            });
        }
        // Runs the folder dialog by `drive`, then presses OK.
        void driveWith(const std::function<void(FolderDialog&)>& drive)
        {
            // Stands in for the folder dialog's run the same way; a failed check leaves the result
            // unaccepted and the runner returns false.
            window->folderActions().setDialogRunner([drive](FolderDialog& dialog) {
                drive(dialog);
                dialog.accept();
                return dialog.result() == QDialog::Accepted;
            });
        }
    };

private slots:
    void newFolderGoesUnderTheFocusedFolderInPlace()
    {
        Fixture f;
        TreeNode* outer = f.node(TreeNodeKind::Folder, f.outer);
        TreeNode* existing = f.node(TreeNodeKind::Dvd, f.a);
        f.tree().selectNode(outer);
        QVERIFY(f.action(ActionId::FolderNew)->isEnabled());
        bool passwordShown = true;
        QString caption;
        f.driveWith([&](FolderDialog& d) {
            caption = d.windowTitle();
            // Starts true, so only a hidden box turns it false.
            passwordShown = !d.passwordBox()->isHidden();
            d.nameField()->setText(QStringLiteral("Films"));
            // Colour index 2 becomes glyph id 2 and the node image folderImage(2, false).
            d.colourBox()->setCurrentIndex(2);
        });
        f.action(ActionId::FolderNew)->trigger();
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join(QLatin1Char('\n'))));
        QCOMPARE(caption, QStringLiteral("New Folder..."));
        QVERIFY2(!passwordShown, "no folder protection: the tick box is hidden");
        TreeNode* added = nullptr;
        // The new folder is found by name rather than by position among Outer's children.
        for (int i = 0; i < outer->childCount(); ++i) {
            if (outer->child(i)->data.caption == QLatin1String("Films"))
                added = outer->child(i);
        }
        QVERIFY(added);
        QCOMPARE(added->data.kind, TreeNodeKind::Folder);
        QCOMPARE(added->data.imageIndex, TreeImages::folderImage(2, false));
        QCOMPARE(f.node(TreeNodeKind::Dvd, f.a), existing);   // the tree was not rebuilt
        // A new folder leaves the focus on its parent, whereas a new DVD takes the focus.
        QCOMPARE(f.tree().currentNode(), outer);
        QVERIFY(f.hasFolder(added->data.itemId));
        const FolderRow row(f.data->ttFolder);
        QCOMPARE(row.parentId(), f.outer);
        // Made under a top-level folder, so its level is 2.
        QCOMPARE(row.level(), 2);
        QCOMPARE(row.glyphId(), 2);
        QVERIFY(!row.locked());
        QVERIFY(f.window->fileActions().modified());
    }

    void anEmptyNameKeepsTheDialogOpenAndSpacesAreAName()
    {
        Fixture f;
        f.tree().selectNode(f.tree().treeModel().myCollection());
        bool stayedOpen = false;
        f.driveWith([&](FolderDialog& d) {
            // Accepting with an empty name fails: a message is shown and the result stays
            // unaccepted.
            d.accept();
            stayedOpen = d.result() != QDialog::Accepted;
            // Two spaces then pass the check when the runner accepts again.
            d.nameField()->setText(QStringLiteral("  "));
        });
        f.action(ActionId::FolderNew)->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(f.ui.texts(), QStringList(QStringLiteral("You must enter a folder name.")));
        QCOMPARE(f.ui.messages[0].kind, MessageKind::Information);
        // Four folders plus the one named with spaces makes 5.
        QCOMPARE(f.rows(f.data->ttFolder), 5);
    }

    void editFolderShowsAndWritesItsValues()
    {
        Fixture f;
        f.focus(TreeNodeKind::Folder, f.outer);
        QVERIFY(f.action(ActionId::Edit)->isEnabled());
        QString shownName, caption;
        f.driveWith([&](FolderDialog& d) {
            caption = d.windowTitle();
            // The dialog opens with the folder's current name.
            shownName = d.nameField()->text();
            d.nameField()->setText(QStringLiteral("Renamed"));
            d.colourBox()->setCurrentIndex(1);
        });
        f.action(ActionId::Edit)->trigger();
        QCOMPARE(caption, QStringLiteral("Edit Folder..."));
        QCOMPARE(shownName, QStringLiteral("Outer"));
        TreeNode* node = f.node(TreeNodeKind::Folder, f.outer);
        QCOMPARE(node->data.caption, QStringLiteral("Renamed"));
        QCOMPARE(node->data.imageIndex, TreeImages::folderImage(1, false));
        QVERIFY(f.hasFolder(f.outer));
        QCOMPARE(FolderRow(f.data->ttFolder).name(), QStringLiteral("Renamed"));
        QCOMPARE(FolderRow(f.data->ttFolder).glyphId(), 1);
        QVERIFY(f.window->fileActions().modified());
    }

    // The DVD question; No keeps everything; Yes removes the DVD and its rows, and the focus moves to
    // the node before it.
    void deletingADvdAsksFirst()
    {
        Fixture f;
        // Outer is expanded so its DVD nodes are shown before B is focused.
        f.tree().expand(f.tree().treeModel().indexOf(f.node(TreeNodeKind::Folder, f.outer)));
        f.focus(TreeNodeKind::Dvd, f.b);
        TreeNode* before = f.node(TreeNodeKind::Dvd, f.a);
        f.action(ActionId::Delete)->trigger();   // the scripted answer is No
        QCOMPARE(f.ui.texts(), QStringList(QStringLiteral("Are you sure you want to delete this DVD?")));
        QCOMPARE(f.ui.messages[0].buttons, MessageButtons::YesNo);
        QVERIFY(f.hasDvd(f.b));
        QVERIFY(f.node(TreeNodeKind::Dvd, f.b));

        f.ui.answers.enqueue(MessageResult::Yes);
        f.action(ActionId::Delete)->trigger();
        QVERIFY(!f.hasDvd(f.b));
        QVERIFY(!f.node(TreeNodeKind::Dvd, f.b));
        // Seven discs less B's one leaves 6; B's cast row goes as well.
        QCOMPARE(f.rows(f.data->ttDisc), 6);
        QCOMPARE(f.rows(f.data->ttCastCrew), 6);
        QCOMPARE(f.tree().currentNode(), before);   // "A" sorts just before "B"
        QVERIFY(f.window->fileActions().modified());
    }

    // A disc node stands for its DVD: the question is the DVD's, and every disc goes.
    void deletingADiscNodeDeletesTheWholeDvd()
    {
        Fixture f;
        TreeNode* dvd = f.node(TreeNodeKind::Dvd, f.c);
        QCOMPARE(dvd->childCount(), 2);
        // Child 1 is C's second disc.
        f.tree().selectNode(dvd->child(1));
        f.ui.answers.enqueue(MessageResult::Yes);
        f.action(ActionId::Delete)->trigger();
        QCOMPARE(f.ui.texts(), QStringList(QStringLiteral("Are you sure you want to delete this DVD?")));
        QVERIFY(!f.hasDvd(f.c));
        QVERIFY(!f.node(TreeNodeKind::Dvd, f.c));
        // C's two discs are gone: 7 - 2 = 5.
        QCOMPARE(f.rows(f.data->ttDisc), 5);
        // It was the box set's only DVD: the focus goes to the box set.
        QCOMPARE(f.tree().currentNode(), f.node(TreeNodeKind::Box, f.box));
    }

    void deletingABoxSetAsksWithItsNameAndTakesItsDvds()
    {
        Fixture f;
        f.focus(TreeNodeKind::Box, f.box);
        f.ui.answers.enqueue(MessageResult::Yes);
        f.action(ActionId::Delete)->trigger();
        QCOMPARE(f.ui.texts(),
                 QStringList(QStringLiteral("Are you sure you want to delete the box set 'Box' and all its contents?")));
        QVERIFY(!f.hasFolder(f.box));
        QVERIFY(!f.hasDvd(f.c));
        QVERIFY(!f.node(TreeNodeKind::Box, f.box));
        QCOMPARE(f.tree().currentNode(), f.node(TreeNodeKind::Dvd, f.b));   // "B" sorts just before "Box"
    }

    // No answers the folder question: the tree, the focus and the tables stay as they were.
    void answeringNoToTheFolderQuestionChangesNothing()
    {
        Fixture f;
        f.focus(TreeNodeKind::Folder, f.outer);
        const int folders = f.rows(f.data->ttFolder);
        // Nothing is queued, so the question gets the scripted No.
        f.action(ActionId::Delete)->trigger();
        QCOMPARE(f.ui.texts(),
                 QStringList(QStringLiteral("Are you sure you want to delete the folder 'Outer' and all its contents?")));
        QCOMPARE(f.rows(f.data->ttFolder), folders);
        QCOMPARE(f.tree().currentNode(), f.node(TreeNodeKind::Folder, f.outer));
        QVERIFY(!f.window->fileActions().modified());
    }

    // "Secret" is locked and hidden: deleting "Outer" asks for the password first; cancelled,
    // nothing is deleted; given, the folder goes with the hidden folder and its DVD.
    void hiddenLockedContentsNeedThePassword()
    {
        Fixture f(QStringLiteral("pw"));
        // Secret is locked and hidden, so it has no node.
        QVERIFY(!f.node(TreeNodeKind::Folder, f.secret));
        f.focus(TreeNodeKind::Folder, f.outer);
        f.action(ActionId::Delete)->trigger();   // no password given
        // Cancelled at the password prompt, so no message was shown.
        QVERIFY(f.ui.texts().isEmpty());
        QVERIFY(f.hasFolder(f.outer));
        QVERIFY(f.hasDvd(f.hidden));

        // The first password is wrong and the second is right; the Ok acknowledges the
        // incorrect-password message in between.
        f.ui.passwordAnswers.enqueue(QStringLiteral("wrong"));
        f.ui.passwordAnswers.enqueue(QStringLiteral("pw"));
        f.ui.answers.enqueue(MessageResult::Ok);   // "Incorrect password"
        f.ui.answers.enqueue(MessageResult::Yes);
        f.action(ActionId::Delete)->trigger();
        QCOMPARE(f.ui.texts(), QStringList({UiServices::incorrectPasswordText(),
                                            QStringLiteral("Are you sure you want to delete the folder 'Outer' and "
                                                           "all its contents?")}));
        for (const int id : {f.outer, f.box, f.secret})
            QVERIFY(!f.hasFolder(id));
        for (const int id : {f.a, f.b, f.c, f.hidden})
            QVERIFY(!f.hasDvd(id));
        QVERIFY(f.hasDvd(f.top) && f.hasDvd(f.p));
        // Only Top's and P's discs remain: 7 less A's 1, B's 1, C's 2 and Hidden's 1.
        QCOMPARE(f.rows(f.data->ttDisc), 2);
        QCOMPARE(f.rows(f.data->ttCastCrew), 2);
        // With Outer gone, the focus goes to My Collection.
        QCOMPARE(f.tree().currentNode(), f.tree().treeModel().myCollection());
    }

    // A node whose row went missing: the corrupt-entry message, and the delete drops only the node.
    void aMissingRowDropsOnlyTheNode()
    {
        Fixture f;
        // locate() leaves the cursor on B's row, so deleteRecord() removes that row alone and
        // leaves its discs.
        QVERIFY(f.hasDvd(f.b));
        f.data->ttDVD.deleteRecord();
        const int discs = f.rows(f.data->ttDisc);
        TreeNode* node = f.node(TreeNodeKind::Dvd, f.b);
        f.tree().blockSignals(true);   // selecting it would report the missing row already
        f.tree().selectNode(node);
        f.tree().blockSignals(false);
        // Enabled by hand, so the trigger runs whatever state the silent selection left the action
        // in.
        f.action(ActionId::Delete)->setEnabled(true);
        f.action(ActionId::Delete)->trigger();
        QCOMPARE(f.ui.texts(), QStringList(QStringLiteral("Can't read disc information, this entry may be corrupt.")));
        QVERIFY(!f.node(TreeNodeKind::Dvd, f.b));
        // The disc rows stay as they were; only the node was dropped.
        QCOMPARE(f.rows(f.data->ttDisc), discs);
    }

    void convertingAFolderThatHoldsFoldersIsRefused()
    {
        Fixture f;
        f.focus(TreeNodeKind::Folder, f.outer);
        bool opened = false;
        // Records whether the dialog opened at all.
        f.driveBoxSetWith([&](BoxSetDialog&) { opened = true; });
        QVERIFY(f.action(ActionId::ConvertToBoxset)->isEnabled());
        f.action(ActionId::ConvertToBoxset)->trigger();
        QVERIFY(!opened);
        // Outer holds Box and Secret, so the conversion is refused before the dialog opens.
        QCOMPARE(f.ui.texts(), QStringList(QStringLiteral("This folder contains other folders and/or box-sets. You "
                                                          "will have to move or delete them before converting.")));
        QCOMPARE(f.ui.messages[0].kind, MessageKind::Error);
        QVERIFY(f.hasFolder(f.outer));
        // hasFolder() left the cursor on Outer, which is still not a box set.
        QVERIFY(!FolderRow(f.data->ttFolder).box());
    }

    // The folder's own node becomes the box set's, with the box set's actions at once.
    void aFolderBecomesABoxSetInPlace()
    {
        Fixture f;
        f.focus(TreeNodeKind::Folder, f.plain);
        TreeNode* node = f.node(TreeNodeKind::Folder, f.plain);
        QString caption;
        f.driveBoxSetWith([&](BoxSetDialog& d) { caption = d.windowTitle(); });
        f.action(ActionId::ConvertToBoxset)->trigger();
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join(QLatin1Char('\n'))));
        QCOMPARE(caption, QStringLiteral("Convert Folder to Box Set..."));
        // The same node object is now found as a box set node.
        QCOMPARE(f.node(TreeNodeKind::Box, f.plain), node);
        QCOMPARE(node->data.imageIndex, TreeImages::boxImage(0));
        // P stays as its only child.
        QCOMPARE(node->childCount(), 1);
        QVERIFY(f.hasFolder(f.plain));
        QVERIFY(FolderRow(f.data->ttFolder).box());
        QVERIFY2(!f.action(ActionId::FolderNew)->isEnabled(), "a box set holds no folders");
        QVERIFY(!f.action(ActionId::ConvertToBoxset)->isEnabled());
        QVERIFY(f.window->fileActions().modified());
    }

    // The DVD's node gives way to the new box set's, which takes the focus; a DVD inside a box set is
    // not converted.
    void aDvdBecomesABoxSetWhereItStood()
    {
        Fixture f;
        // C sits in box set Box, so it cannot be converted; A sits in a plain folder, so it can.
        QVERIFY(!BoxSetEditActions::canConvertDvd(f.node(TreeNodeKind::Dvd, f.c)));
        QVERIFY(BoxSetEditActions::canConvertDvd(f.node(TreeNodeKind::Dvd, f.a)));
        f.focus(TreeNodeKind::Dvd, f.a);
        QString caption;
        f.driveBoxSetWith([&](BoxSetDialog& d) { caption = d.windowTitle(); });
        // convertDvd() reports whether the conversion happened.
        QVERIFY(f.window->boxSetActions().convertDvd());
        QCOMPARE(caption, QStringLiteral("Convert DVD to Box Set..."));
        QVERIFY(!f.node(TreeNodeKind::Dvd, f.a));
        QVERIFY(!f.hasDvd(f.a));
        TreeNode* box = f.tree().currentNode();
        QCOMPARE(box->data.kind, TreeNodeKind::Box);
        // The new box set takes the DVD's title.
        QCOMPARE(box->data.caption, QStringLiteral("A"));
        QCOMPARE(box->parent(), f.node(TreeNodeKind::Folder, f.outer));
        QVERIFY(f.hasFolder(box->data.itemId));
        // hasFolder() left the cursor on the new box set's row, whose parent is Outer, where A
        // stood.
        QCOMPARE(FolderRow(f.data->ttFolder).parentId(), f.outer);

        f.focus(TreeNodeKind::Dvd, f.c);
        // Refused for a DVD inside a box set, and C keeps its row.
        QVERIFY(!f.window->boxSetActions().convertDvd());
        QVERIFY(f.hasDvd(f.c));
    }

    void newAndEditedBoxSetsKeepTheTreeInStep()
    {
        Fixture f;
        TreeNode* wish = f.tree().treeModel().myWishlist();
        f.tree().selectNode(wish);
        f.driveBoxSetWith([](BoxSetDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("Wanted set"));
        });
        QVERIFY(f.action(ActionId::BoxsetNew)->isEnabled());
        f.action(ActionId::BoxsetNew)->trigger();
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join(QLatin1Char('\n'))));
        QCOMPARE(wish->childCount(), 1);
        TreeNode* added = wish->child(0);
        QCOMPARE(added->data.kind, TreeNodeKind::Box);
        QCOMPARE(added->data.caption, QStringLiteral("Wanted set"));
        QVERIFY(f.hasFolder(added->data.itemId));
        // Under the wishlist, the box set's parent id is -1, the same as for a wishlist DVD.
        QCOMPARE(FolderRow(f.data->ttFolder).parentId(), -1);

        f.tree().selectNode(added);
        QVERIFY(f.action(ActionId::Edit)->isEnabled());
        QString shown;
        f.driveBoxSetWith([&](BoxSetDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("txtName"));
            shown = name->text();
            name->setText(QStringLiteral("Renamed set"));
        });
        f.action(ActionId::Edit)->trigger();
        // The edit dialog shows the name given when the box set was made.
        QCOMPARE(shown, QStringLiteral("Wanted set"));
        QCOMPARE(added->data.caption, QStringLiteral("Renamed set"));
    }
};

QTEST_MAIN(FolderEditActionsTest)
#include "FolderEditActionsTest.moc"
