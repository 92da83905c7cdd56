// The search window's advanced sections are filled again after the editing actions whose dialogs can
// add pick-list entries -- New DVD, Edit of a DVD, New Box set, Edit of a box set, Convert to box set
// of a DVD -- whether the dialog was accepted or cancelled: a new entry shows and the ticks are gone.
// Create a copy leaves the sections (and their ticks) alone. (The tree's pop-up menu converts a DVD
// through the same path as the menu's action.)
#include "collection/CollectionData.h"
#include "collection/picklists/PickListStore.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "editing/dvd/DvdDialog.h"
#include "editing/folders/BoxSetDialog.h"
#include "mainwindow/BoxSetEditActions.h"
#include "mainwindow/DvdEditActions.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "search/SearchPanel.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace shelfwise;

Q_DECLARE_METATYPE(ActionId)

class SearchSectionsRefillTest : public QObject {
    Q_OBJECT

    // My Collection: DVD "Top" (genre Action) and box set "Box"; the global list "Genre" holds "Action".
    struct Fixture {
        QTemporaryDir dir;
        AppPaths paths{dir.path()};
        test::ScriptedUi ui;
        std::unique_ptr<CollectionData> data;
        std::unique_ptr<MainWindow> window;
        std::unique_ptr<PickListStore> store;
        int top = 0;
        int box = 0;

        Fixture()
        {
            test::prepareQuietProfile(paths, "[DVD]\nReorder=0\n");
            const QString file = dir.filePath(QStringLiteral("c.swl"));
            {
                CollectionData maker(ui);
                maker.createNewCollection(paths.dataDir());
                maker.ttFolder.append();
                FolderRow folder(maker.ttFolder);
                folder.setName(QStringLiteral("Box"));
                folder.setParentId(0);
                folder.setLevel(1);
                folder.setBox(true);
                maker.ttFolder.post();
                box = folder.folderId();
                maker.ttDVD.append();
                DvdRow dvd(maker.ttDVD);
                dvd.setTitle(QStringLiteral("Top"));
                dvd.setFolderId(0);
                dvd.setGenre(QStringLiteral("Action"));
                maker.ttDVD.post();
                top = dvd.dvdId();
                maker.saveCollectionFile(file);
                maker.closeCollectionFile();
            }
            store = std::make_unique<PickListStore>(dir.filePath("Datalist/dataitem.lst"), dir.filePath("none.lst"), ui);
            store->open();
            store->append(QStringLiteral("Genre"), QStringLiteral("Action"));
            data = std::make_unique<CollectionData>(ui);
            window = std::make_unique<MainWindow>(paths, ui, *data, file);
            window->setPickLists(store.get());
            window->openStartupFile();
            ui.messages.clear();
        }
        ~Fixture()
        {
            window->fileActions().setModified(false);
            window->close();
        }

        QTreeWidgetItem* genre(const QString& text) const
        {
            auto* sections = window->searchPanel().findChild<QTreeWidget*>(QStringLiteral("slbSearchFor"));
            for (int i = 0; i < sections->topLevelItemCount(); ++i) {
                QTreeWidgetItem* section = sections->topLevelItem(i);
                if (section->text(0) != QLatin1String("Genre"))
                    continue;
                for (int j = 0; j < section->childCount(); ++j)
                    if (section->child(j)->text(0) == text)
                        return section->child(j);
            }
            return nullptr;
        }
        // Every dialog adds "Western" to the global genres while it is open (as "Create New..."
        // does), then closes with `accept`.
        void runDialogsWith(bool accept)
        {
            PickListStore* s = store.get();
            window->dvdActions().setDialogRunner([s, accept](DvdDialog& dialog) {
                s->append(QStringLiteral("Genre"), QStringLiteral("Western"));
                dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("Added"));
                accept ? dialog.accept() : dialog.reject();
                return dialog.result() == QDialog::Accepted;
            });
            window->boxSetActions().setDialogRunner([s, accept](BoxSetDialog& dialog) {
                s->append(QStringLiteral("Genre"), QStringLiteral("Western"));
                accept ? dialog.accept() : dialog.reject();
                return dialog.result() == QDialog::Accepted;
            });
        }
        TreeNode* focus(const QString& on) const
        {
            CollectionTree& tree = window->tree();
            TreeNode* node = on == QLatin1String("top")   ? tree.findNode(TreeNodeKind::Dvd, top)
                             : on == QLatin1String("box") ? tree.findNode(TreeNodeKind::Box, box)
                                                          : tree.treeModel().myCollection();
            tree.selectNode(node);
            return node;
        }
    };

private slots:
    void editingActionsFillTheSectionsAgain_data()
    {
        QTest::addColumn<ActionId>("action");
        QTest::addColumn<QString>("focusOn");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("refilled");
        QTest::newRow("new DVD, cancelled") << ActionId::MovieNew << "root" << false << true;
        QTest::newRow("new DVD, accepted") << ActionId::MovieNew << "root" << true << true;
        QTest::newRow("edit of a DVD, cancelled") << ActionId::Edit << "top" << false << true;
        QTest::newRow("new box set, cancelled") << ActionId::BoxsetNew << "root" << false << true;
        QTest::newRow("edit of a box set, cancelled") << ActionId::Edit << "box" << false << true;
        QTest::newRow("DVD converted to a box set, cancelled") << ActionId::ConvertToBoxset << "top" << false << true;
        QTest::newRow("copy of a DVD, cancelled") << ActionId::CreateCopy << "top" << false << false;
    }
    void editingActionsFillTheSectionsAgain()
    {
        QFETCH(ActionId, action);
        QFETCH(QString, focusOn);
        QFETCH(bool, accept);
        QFETCH(bool, refilled);
        Fixture f;
        QVERIFY(f.genre(QStringLiteral("Action")));
        QVERIFY(!f.genre(QStringLiteral("Western")));
        f.genre(QStringLiteral("Action"))->setCheckState(0, Qt::Checked);
        f.runDialogsWith(accept);
        QVERIFY(f.focus(focusOn));
        QAction* a = f.window->actions().get(action);
        // On a DVD the menu's Convert is off and the tree's pop-up offers its own entry, which runs
        // the same path as this action.
        if (action == ActionId::ConvertToBoxset)
            a->setEnabled(true);
        QVERIFY(a->isEnabled());
        a->trigger();
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join(QLatin1Char('\n'))));
        QVERIFY(f.store->texts(QStringLiteral("Genre")).contains(QStringLiteral("Western")));   // the dialog ran
        QCOMPARE(f.genre(QStringLiteral("Western")) != nullptr, refilled);
        QCOMPARE(f.genre(QStringLiteral("Action"))->checkState(0), refilled ? Qt::Unchecked : Qt::Checked);
    }
};

QTEST_MAIN(SearchSectionsRefillTest)
#include "SearchSectionsRefillTest.moc"
