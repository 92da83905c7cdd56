// Collections with a damaged record, opened through the main window: the engine's error becomes
// the program's message and the window stays usable. A DVD title the tree cannot read refuses the
// file (and a recovered working copy holding it); a damaged detail only fails that item's page.
#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "collection/CollectionSchema.h"
#include "details/DetailsView.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "program/RecentFiles.h"
#include "storage/Table.h"
#include "support/DamagedCollection.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"
#include "tree/TreeSelection.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

namespace {

// QuietProfile gives each test a temporary directory and a prepared profile. writeTwoDvds writes a
// sound two-record collection, and test::damageBlob then spoils one blob field of one record with
// a negative size or a size past the end. Data-driven slots take that size from a paired _data
// function, with addSizes supplying the two kinds. A collection is opened through the open dialog,
// the recent list or a recovered working copy. The test then compares ScriptedUi's messages, the
// window state and the file bytes. After a refused file, verifyNoCollectionAndUsable checks that
// the window is empty and still opens a sound file.
struct QuietProfile {
    QTemporaryDir dir;
    AppPaths paths{dir.path()};
    QuietProfile()
    {
        test::prepareQuietProfile(paths);
    }
    QString filePath(const QString& name) const { return dir.filePath(name); }
};

// "Alien" (the first DVD record) and "Brazil" (the second), in My Collection.
bool writeTwoDvds(const AppPaths& paths, test::ScriptedUi& ui, const QString& file)
{
    // Record 0 is Alien and record 1 is Brazil, each with notes "<title> notes", folder 0 and disc
    // 1. damageBlob picks records by these indexes.
    return test::writeCollection(ui, paths.dataDir(), file, [](CollectionData& maker) {
        for (const char* title : {"Alien", "Brazil"}) {
            maker.ttDVD.append();
            maker.ttDVD.setValue("TITLE", tome::Value::text(title));
            maker.ttDVD.setValue("GENERAL_NOTES", tome::Value::text(std::string(title) + " notes"));
            maker.ttDVD.setValue("FOLDER_ID", tome::Value::integer(0));
            maker.ttDVD.setValue("DISC_NUMBER", tome::Value::integer(1));
            maker.ttDVD.post();
        }
    });
}

// Returns an empty array when the file cannot be opened, so a vanished file compares as empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The path in the text is the one that was opened, which is the working copy path when a recovery
// is refused.
QString damagedFileText(const QString& path)
{
    return QStringLiteral("Could not open the file ") + path
        + QStringLiteral(", it may be corrupt, or not a valid Shelfwise file.");
}

void addSizes()
{
    QTest::addColumn<int>("size");
    QTest::newRow("negative size") << int{test::kNegativeBlobSize};
    QTest::newRow("size past the end") << int{test::kHugeBlobSize};
}

// The window shows no collection and still opens a sound one.
void verifyNoCollectionAndUsable(MainWindow& window, test::ScriptedUi& ui, const QuietProfile& profile)
{
    QVERIFY(!window.collectionOpen());
    QVERIFY(window.currentFile().isEmpty());
    // With no file open, the title keeps its trailing space.
    QCOMPARE(window.windowTitle(), QStringLiteral("Shelfwise "));
    QCOMPARE(window.tree().model()->rowCount(), 0);
    QVERIFY(!window.tree().isEnabled());
    QVERIFY(!window.actions().get(ActionId::FileSaveAs)->isEnabled());
    QCOMPARE(window.details().displayedId(), 0);
    // Every busy state started during the failed open was ended.
    QCOMPARE(ui.busyDepth, 0);

    const QString sound = profile.filePath(QStringLiteral("sound.swl"));
    QVERIFY(writeTwoDvds(profile.paths, ui, sound));
    // Opening the sound file must add no message to those already recorded.
    const qsizetype before = ui.messages.size();
    ui.fileAnswers.enqueue(sound);
    window.actions().get(ActionId::FileOpen)->trigger();
    QVERIFY2(ui.messages.size() == before, qPrintable(ui.texts().join(QLatin1Char('\n'))));
    QVERIFY(window.collectionOpen());
    QCOMPARE(window.tree().model()->rowCount(), 2);
    QCOMPARE(window.tree().treeModel().myCollection()->children().size(), std::size_t{2});
}

} // namespace

class DamagedCollectionTest : public QObject {
    Q_OBJECT

private slots:
    // Four rows: each damage size through both the open dialog and the recent list.
    void aTitleTheTreeCannotReadRefusesTheFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("fromRecentList");
        for (bool recent : {false, true}) {
            const char* route = recent ? "recent list" : "open dialog";
            QTest::addRow("negative size, %s", route) << int{test::kNegativeBlobSize} << recent;
            QTest::addRow("size past the end, %s", route) << int{test::kHugeBlobSize} << recent;
        }
    }

    void aTitleTheTreeCannotReadRefusesTheFile()
    {
        QFETCH(int, size);
        QFETCH(bool, fromRecentList);
        const QuietProfile profile;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("damaged.swl"));
        QVERIFY(writeTwoDvds(profile.paths, ui, file));
        // Damages Brazil's title, which the tree needs in order to load.
        QVERIFY(test::damageBlob(file, DvdRow::kTable, 1, DvdRow::kTitle, size));
        // Snapshot taken so the test can show the refused open only read the file.
        const QByteArray damaged = bytesOf(file);

        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data);
        if (fromRecentList) {
            // The file is put on the recent list first, so the test can show the failed open
            // removes it.
            window.addRecentFile(file);
            QVERIFY(!window.fileActions().openRecent(file));
            QVERIFY(!window.recentFiles().files().contains(file));
        } else {
            ui.fileAnswers.enqueue(file);
            window.actions().get(ActionId::FileOpen)->trigger();
        }

        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Error);
        QCOMPARE(ui.messages.first().text, damagedFileText(file));
        QVERIFY(!window.recentFiles().files().contains(file));
        // The working copy this open made is gone; the user's file was only read.
        QVERIFY(!QFile::exists(CollectionData::workingCopyPath(file)));
        QVERIFY(data.workingCopy().isEmpty());
        QCOMPARE(bytesOf(file), damaged);
        verifyNoCollectionAndUsable(window, ui, profile);
        QVERIFY(window.close());
    }

    void aRecoveredWorkingCopyTheTreeCannotReadIsRefusedAndKept_data() { addSizes(); }

    // The damaged copy is built in a scratch file and copied to the working copy path, so the
    // saved file itself stays sound.
    void aRecoveredWorkingCopyTheTreeCannotReadIsRefusedAndKept()
    {
        QFETCH(int, size);
        const QuietProfile profile;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(writeTwoDvds(profile.paths, ui, file));
        // A working copy left by a crash, holding the damage.
        const QString working = CollectionData::workingCopyPath(file);
        const QString scratch = profile.filePath(QStringLiteral("scratch.swl"));
        QVERIFY(writeTwoDvds(profile.paths, ui, scratch));
        QVERIFY(test::damageBlob(scratch, DvdRow::kTable, 1, DvdRow::kTitle, size));
        QVERIFY(QFile::copy(scratch, working));
        const QByteArray original = bytesOf(file);

        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data);
        // Yes answers the confirmation offering the recovered copy, which is then refused as
        // damaged.
        ui.answers.enqueue(MessageResult::Yes); // open the recovered working copy
        QVERIFY(!window.fileActions().openRecent(file));
        QCOMPARE(ui.messages.size(), 2);
        QCOMPARE(ui.messages.at(0).kind, MessageKind::Confirmation);
        QCOMPARE(ui.messages.at(1).kind, MessageKind::Error);
        QCOMPARE(ui.messages.at(1).text, damagedFileText(working));
        // Like any failed open of a recovered copy, it stays on disk; the file is untouched.
        QVERIFY(QFile::exists(working));
        QCOMPARE(bytesOf(file), original);
        QVERIFY(!window.collectionOpen());
        QCOMPARE(window.tree().model()->rowCount(), 0);

        // Offered again, it can be discarded: the file as last saved opens.
        ui.answers.enqueue(MessageResult::No);
        QVERIFY(window.fileActions().openRecent(file));
        QCOMPARE(ui.messages.size(), 3);
        QVERIFY(window.collectionOpen());
        QCOMPARE(window.tree().treeModel().myCollection()->children().size(), std::size_t{2});
        QVERIFY(window.close());
        // Closing the window removes the working copy of the open collection.
        QVERIFY(!QFile::exists(working));
    }

    void aDetailTheDetailsCannotReadReportsTheEntry_data() { addSizes(); }

    void aDetailTheDetailsCannotReadReportsTheEntry()
    {
        QFETCH(int, size);
        const QuietProfile profile;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        QVERIFY(writeTwoDvds(profile.paths, ui, file));
        // Only Brazil's notes are damaged. The tree loads without them, so the open succeeds
        // silently.
        QVERIFY(test::damageBlob(file, DvdRow::kTable, 1, DvdRow::kGeneralNotes, size));

        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data);
        QVERIFY(window.fileActions().openRecent(file));
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        const std::vector<std::unique_ptr<TreeNode>>& dvds = window.tree().treeModel().myCollection()->children();
        QCOMPARE(dvds.size(), std::size_t{2});
        TreeNode* alien = dvds.at(0).get();
        TreeNode* brazil = dvds.at(1).get();
        QCOMPARE(brazil->data.caption, QStringLiteral("Brazil"));

        window.tree().selectNode(brazil);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Error);
        // Only the item's page fails: the error names the disc, and the selection stays on Brazil.
        QCOMPARE(ui.messages.first().text, TreeSelection::discCorruptText());
        // The tree and the collection stay; the details keep what they showed.
        QVERIFY(window.collectionOpen());
        QCOMPARE(window.tree().currentNode(), brazil);
        // Still 0 because nothing had been shown before Brazil was selected.
        QCOMPARE(window.details().displayedId(), 0);
        QCOMPARE(ui.busyDepth, 0);

        window.tree().selectNode(alien);
        // Alien reads cleanly, so no new message is added and its details are shown.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(window.details().displayedId(), alien->data.itemId);
        QVERIFY(window.close());
    }

    void movingADamagedRecordWritesItsRowAndReportsTheEntry_data() { addSizes(); }

    void movingADamagedRecordWritesItsRowAndReportsTheEntry()
    {
        QFETCH(int, size);
        const QuietProfile profile;
        test::ScriptedUi ui;
        const QString file = profile.filePath(QStringLiteral("c.swl"));
        // One folder, "Films", and one DVD, "Alien", both directly in My Collection.
        QVERIFY(test::writeCollection(ui, profile.paths.dataDir(), file, [](CollectionData& maker) {
            maker.ttFolder.append();
            maker.ttFolder.setValue("NAME", tome::Value::text("Films"));
            maker.ttFolder.setValue("PARENT_ID", tome::Value::integer(0));
            maker.ttFolder.setValue("LEVEL", tome::Value::integer(1));
            maker.ttFolder.post();
            maker.ttDVD.append();
            maker.ttDVD.setValue("TITLE", tome::Value::text("Alien"));
            maker.ttDVD.setValue("GENERAL_NOTES", tome::Value::text("notes"));
            maker.ttDVD.setValue("FOLDER_ID", tome::Value::integer(0));
            maker.ttDVD.post();
        }));
        QVERIFY(test::damageBlob(file, DvdRow::kTable, 0, DvdRow::kGeneralNotes, size));

        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data);
        QVERIFY(window.fileActions().openRecent(file));
        TreeNode* collection = window.tree().treeModel().myCollection();
        TreeNode* folder = nullptr;
        TreeNode* dvd = nullptr;
        for (const auto& c : collection->children())
            (c->data.kind == TreeNodeKind::Dvd ? dvd : folder) = c.get();
        QVERIFY(folder && dvd);
        // Messages from opening are cleared, so the check below sees only the move.
        ui.messages.clear();

        // Dropped on the folder: the row is written (its damaged blob is not), then showing the
        // moved DVD reports the entry.
        QVERIFY(window.tree().dropNode(dvd, folder));
        QCOMPARE(dvd->parent(), folder);
        QVERIFY(data.ttDVD.locate("DVD_ID", tome::Value::integer(dvd->data.itemId)));
        // The moved row's FOLDER_ID now holds the folder's id, even though its notes blob is
        // damaged.
        QCOMPARE(data.ttDVD.fieldByName("FOLDER_ID").asInt(), folder->data.itemId);
        QVERIFY(window.fileActions().modified());
        QCOMPARE(ui.texts(), QStringList{TreeSelection::discCorruptText()});
        QVERIFY(window.collectionOpen());
        QCOMPARE(ui.busyDepth, 0);
        // The modified flag is cleared so closing does not ask to save.
        window.fileActions().setModified(false);
        QVERIFY(window.close());
    }
};

QTEST_MAIN(DamagedCollectionTest)
#include "DamagedCollectionTest.moc"
