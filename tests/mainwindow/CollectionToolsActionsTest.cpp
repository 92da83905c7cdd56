// Field Editor and Settings from the main window: the collection's password before the settings,
// Save enabled and "Show Locked Folders..." following folder protection after OK, and a rename in
// the field editor reaching the collection and marking it modified (and asking nothing about items
// without a collection).
#include "mainwindow/CollectionToolsActions.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/picklists/PickListStore.h"
#include "collection/rows/DvdRow.h"
#include "editing/fields/FieldEditorWindow.h"
#include "editing/fields/FieldEntryDialog.h"
#include "editing/settings/CollectionSettingsDialog.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

// Fixture writes a collection file holding one DVD, "Heat", with genre "Action|Crime" and, when
// asked, security with password "pw". It closes that file, prepares a pick-list store whose Genre
// list holds "Action", and then opens the file through a MainWindow. Tests replace the collection
// tools' dialog runner with lambdas that set widgets and press OK. Password and message answers
// are queued in ScriptedUi before an action is triggered. The results are read back from the
// actions' state, the store, the DVD row and the modified flag. Destroying the fixture clears the
// modified flag before closing the window, so tests that changed the collection are not asked to
// save.
class CollectionToolsActionsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are initialised in declaration order, so dir must stay above paths, which is
        // built from dir.path().
        QTemporaryDir dir;
        AppPaths paths{dir.path()};
        test::ScriptedUi ui;
        std::unique_ptr<CollectionData> data;
        // The window is built over *data, so data is declared and created before it.
        std::unique_ptr<MainWindow> window;
        std::unique_ptr<PickListStore> store;
        // Stays -1 until the constructor reads the one DVD back from the opened collection.
        int dvdId = -1;

        explicit Fixture(bool withPassword)
        {
            test::prepareQuietProfile(paths);
            const QString file = dir.filePath(QStringLiteral("c.swl"));
            {
                // The file is written and closed by a separate CollectionData in its own scope, so
                // the window opens the saved file and not this instance.
                CollectionData maker(ui);
                maker.createNewCollection(paths.dataDir());
                maker.ttDVD.append();
                DvdRow dvd(maker.ttDVD);
                dvd.setTitle(QStringLiteral("Heat"));
                dvd.setFolderId(0);
                dvd.setGenre(QStringLiteral("Action|Crime"));
                maker.ttDVD.post();
                if (withPassword)
                    CollectionSettingsStore(maker).writeSecurity(
                        {QStringLiteral("pw"), QStringLiteral("hint"), true, false});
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
            // The collection holds a single DVD, so first() lands on "Heat".
            data->ttDVD.first();
            dvdId = DvdRow(data->ttDVD).dvdId();
            // Messages from setting up are dropped, so each test counts only what its own actions
            // produce.
            ui.messages.clear();
        }
        ~Fixture()
        {
            window->fileActions().setModified(false);
            window->close();
        }
        QAction* action(ActionId id) const { return window->actions().get(id); }
    };

    // Clicks the button box's OK button rather than calling accept, so the dialog's own OK
    // handling runs.
    static void clickOk(QDialog& dialog)
    {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

private slots:
    // An empty optional refuses the password prompt, and the settings dialog is never opened. A
    // wrong answer is followed by a second prompt. The right one opens the dialog exactly once,
    // after a single incorrect-password message.
    void settingsAskThePasswordFirst()
    {
        Fixture f(true);
        QVERIFY(f.action(ActionId::ShowLockedFolders)->isVisible());
        int opened = 0;
        f.window->collectionTools().setDialogRunner([&](QDialog&) {
            ++opened;
            return false;
        });
        f.ui.passwordAnswers << std::nullopt;
        f.action(ActionId::FileSettings)->trigger();
        QCOMPARE(opened, 0);
        f.ui.passwordAnswers << QStringLiteral("wrong") << QStringLiteral("pw");
        f.action(ActionId::FileSettings)->trigger();
        QCOMPARE(opened, 1);
        QCOMPARE(f.ui.texts(), QStringList(UiServices::incorrectPasswordText()));
        // The runner returns false, so cancelling the dialog leaves the collection unmodified.
        QVERIFY(!f.window->fileActions().modified());   // cancelled: nothing changed
    }

    void settingsOkMarksModifiedAndFollowsFolderProtection()
    {
        Fixture f(true);
        f.window->collectionTools().setDialogRunner([](QDialog& d) {
            // Turning off password protection and pressing OK clears the stored password and hides
            // "Show Locked Folders...".
            d.findChild<QCheckBox*>(QStringLiteral("cbPasswordProtection"))->setChecked(false);
            clickOk(d);
            return d.result() == QDialog::Accepted;
        });
        f.ui.passwordAnswers << QStringLiteral("pw");
        f.action(ActionId::FileSettings)->trigger();
        QVERIFY(f.window->fileActions().modified());
        QVERIFY(f.action(ActionId::FileSave)->isEnabled());
        QVERIFY(!f.action(ActionId::ShowLockedFolders)->isVisible());
        QVERIFY(f.data->security().password.isEmpty());
        // No password now: the dialog opens without asking.
        int opened = 0;
        f.window->collectionTools().setDialogRunner([&](QDialog&) {
            ++opened;
            return false;
        });
        // No password answer is queued for this trigger; the dialog opens directly.
        f.action(ActionId::FileSettings)->trigger();
        QCOMPARE(opened, 1);
    }

    // Inside the editor's runner, the Genre list is selected and a nested runner types "Adventure"
    // into the entry dialog. The one Yes answer replies to the question about the collection. Only
    // the matching part of the DVD's pipe-separated genre changes: "Action|Crime" becomes
    // "Adventure|Crime".
    void fieldEditorRenameReachesTheCollection()
    {
        Fixture f(false);
        f.window->tree().selectNode(f.window->tree().findNode(TreeNodeKind::Dvd, f.dvdId));
        f.window->collectionTools().setDialogRunner([](QDialog& d) {
            auto& editor = static_cast<FieldEditorWindow&>(d);
            editor.lists()->setCurrentItem(editor.lists()->findItems(QStringLiteral("Genre"), Qt::MatchExactly).first());
            editor.setDialogRunner([](QDialog& entry) {
                static_cast<FieldEntryDialog&>(entry).textField()->setText(QStringLiteral("Adventure"));
                entry.accept();
                return entry.result() == QDialog::Accepted;
            });
            editor.editEntry();
            // The outer runner reports acceptance whatever the nested entry dialog did.
            return true;
        });
        f.ui.answers << MessageResult::Yes;
        f.action(ActionId::FieldEditor)->trigger();
        QCOMPARE(f.ui.texts().size(), 1);   // the question about the collection
        QCOMPARE(f.store->texts(QStringLiteral("Genre")), QStringList(QStringLiteral("Adventure")));
        QVERIFY(f.data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(f.dvdId)));
        QCOMPARE(DvdRow(f.data->ttDVD).genre(), QStringLiteral("Adventure|Crime"));
        QVERIFY(f.window->fileActions().modified());
    }

    void fieldEditorWithoutACollectionAsksNothingAboutItems()
    {
        Fixture f(false);
        // The collection is closed first and its messages cleared, so any message counted
        // afterwards comes from the field editor.
        f.window->fileActions().close();
        f.ui.messages.clear();
        f.window->collectionTools().setDialogRunner([](QDialog& d) {
            auto& editor = static_cast<FieldEditorWindow&>(d);
            editor.lists()->setCurrentItem(editor.lists()->findItems(QStringLiteral("Genre"), Qt::MatchExactly).first());
            editor.setDialogRunner([](QDialog& entry) {
                static_cast<FieldEntryDialog&>(entry).textField()->setText(QStringLiteral("Adventure"));
                entry.accept();
                return true;
            });
            editor.editEntry();
            return true;
        });
        // The Field Editor stays enabled without a collection, and the pick list is still renamed.
        QVERIFY(f.action(ActionId::FieldEditor)->isEnabled());
        f.action(ActionId::FieldEditor)->trigger();
        // On failure, the unexpected message texts are printed.
        QVERIFY2(f.ui.texts().isEmpty(), qPrintable(f.ui.texts().join('\n')));
        QCOMPARE(f.store->texts(QStringLiteral("Genre")), QStringList(QStringLiteral("Adventure")));
    }
};

QTEST_MAIN(CollectionToolsActionsTest)
#include "CollectionToolsActionsTest.moc"
