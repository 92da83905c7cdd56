/*
 * Drives FileActions through new, open, save, save as, close, the recent list, termination and
 * session commit, with a RecordingView in place of the main window and a ScriptedUi that supplies
 * message, file and password answers. Each test builds its own Fixture: a temporary profile, an
 * empty CollectionData, and FileActions wired to both by reference. A file dialog is answered by a
 * path queued in ui.fileAnswers and is cancelled when that queue is empty. The checks read what
 * the view recorded (title, state, status, tree loads), the files on disk, the working copy and
 * its lock, and the recent list both in memory and in its ini file.
 */
#include "program/AppPaths.h"
#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/rows/DvdRow.h"
#include "images/ImageStore.h"
#include "collection/WorkingCopyLock.h"
#include "program/ProgramSettings.h"
#include "program/RecentFiles.h"
#include "program/UserFolders.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/FileActionsView.h"
#include "storage/Error.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <new>
#include <stdexcept>

using namespace shelfwise;

namespace {

// Records what the file actions asked of the window.
class RecordingView : public FileActionsView {
public:
    // Starts with text that FileActions must overwrite; status "ready" lets a test see that
    // transient text was put back.
    QString title = QStringLiteral("Shelfwise ");
    QString status = QStringLiteral("ready");
    QStringList statusHistory;
    bool saveEnabled = false;
    QString state = QStringLiteral("none");
    int treeLoads = 0;
    int recentChanges = 0;
    std::function<void()> treeLoadFails;   // raises what building the tree would

    void setTitle(const QString& t) override { title = t; }
    QString statusText() const override { return status; }
    // Keeps every status shown, so a transient "Opening..." can still be checked after the status
    // is restored.
    void setStatusText(const QString& markup) override
    {
        status = markup;
        statusHistory << markup;
    }
    void setSaveEnabled(bool enabled) override { saveEnabled = enabled; }
    void showNoCollection() override { state = QStringLiteral("none"); }
    void showCollectionOpen(bool) override { state = QStringLiteral("open"); }
    // Counts tree loads and, when treeLoadFails is set, throws from inside the open, at the point
    // where the tree would be built.
    void loadTree() override
    {
        ++treeLoads;
        if (treeLoadFails)
            treeLoadFails();
    }
    void showNewCollection() override { state = QStringLiteral("new"); }
    void recentFilesChanged() override { ++recentChanges; }
};

struct Fixture {
    QTemporaryDir dir;
    // The profile lives in a subfolder, away from the collection files the tests write into dir.
    AppPaths paths{dir.path() + QStringLiteral("/profile")};
    test::ScriptedUi ui;
    CollectionData data{ui};
    RecentFiles recent;
    ProgramSettings settings;
    RecordingView view;
    // Declared last because it takes references to every member above, and declaration order
    // builds those first.
    FileActions actions{paths, ui, data, recent, settings, view};

    // Creates the profile's folders before any image, working copy or recent list is written
    // there.
    Fixture() { paths.ensureWritableDirs(); }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A collection saved to `name` and opened again, as the program opens a file.
    bool openSaved(const char* name)
    {
        actions.newCollection();
        // Queued before saveAs(), so its file dialog returns this path instead of being cancelled.
        ui.fileAnswers.enqueue(file(name));
        actions.saveAs();
        actions.close();
        // Returns whether the reopen from disk succeeded, so the caller can check it.
        return actions.openRecent(file(name));
    }
};

} // namespace

class FileActionsTest : public QObject {
    Q_OBJECT

private slots:
    void newThenCancelledSaveStaysNewAndModified()
    {
        Fixture f;
        f.actions.newCollection();
        // A new collection has no file yet; the title names it as new, and it starts unmodified.
        QCOMPARE(f.view.title, QStringLiteral("Shelfwise - [New collection] "));
        QCOMPARE(f.view.state, QStringLiteral("new"));
        QVERIFY(f.actions.collectionOpen());
        QVERIFY(!f.actions.modified());

        f.actions.setModified(true);
        QVERIFY(f.view.saveEnabled);
        f.actions.save(); // the dialog is cancelled (no answer queued)
        QVERIFY(f.actions.modified());
        QVERIFY(f.actions.currentFile().isEmpty());
        // After the cancelled dialog, the title shows an empty file name in brackets.
        QCOMPARE(f.view.title, QStringLiteral("Shelfwise - [] "));

        f.actions.saveAs(); // cancelled too: nothing changes but the title is set again
        QVERIFY(f.actions.modified());
        QVERIFY(f.actions.currentFile().isEmpty());
        QCOMPARE(f.view.title, QStringLiteral("Shelfwise - [] "));
        QVERIFY(f.recent.files().isEmpty());
        // Every busy indication that was begun has been ended again.
        QCOMPARE(f.ui.busyDepth, 0);
        QVERIFY(f.ui.messages.isEmpty());
    }

    // Open, Save and Save As start in the documents folder of the options when it exists and in one
    // that exists when it does not, so the dialog never takes the folder's name for a file name.
    void fileDialogsStartInAFolderThatExists_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("documents folder exists") << true;
        QTest::newRow("documents folder missing") << false;
    }
    void fileDialogsStartInAFolderThatExists()
    {
        QFETCH(bool, exists);
        Fixture f;
        const QString documents = f.file("Documents");
        if (exists)
            QVERIFY(QDir().mkpath(documents));
        f.settings.documentsFolder = documents;
        // open() is cancelled, newCollection() shows no dialog, save() on a collection with no
        // file shows a save dialog, and saveAs() shows one more: three dialogs in all.
        f.actions.open();
        f.actions.newCollection();
        f.actions.save();
        f.actions.saveAs();
        QCOMPARE(f.ui.fileDialogStarts.size(), 3);
        for (const QString& start : f.ui.fileDialogStarts) {
            QVERIFY2(QFileInfo(start).isDir(), qPrintable(start));
            // When the folder exists every dialog starts there; when it is missing, none starts at
            // it.
            QCOMPARE(start == documents, exists);
            // An empty file-name part means each start is taken as a folder only.
            QVERIFY(FileDialogStart::from(start).fileName.isEmpty());
        }
    }

    void saveAsCloseAndReopenFromTheRecentList()
    {
        Fixture f;
        f.actions.newCollection();
        f.actions.setModified(true);
        f.ui.fileAnswers.enqueue(f.file("films")); // no extension: ".swl" is added
        f.actions.saveAs();
        const QString saved = f.file("films.swl");
        // The extension is appended, so "films" is saved as "films.swl".
        QVERIFY(QFile::exists(saved));
        QCOMPARE(f.actions.currentFile(), saved);
        QCOMPARE(f.view.title, QStringLiteral("Shelfwise - [%1] ").arg(saved));
        QVERIFY(!f.actions.modified());
        QVERIFY(!f.view.saveEnabled);
        QCOMPARE(f.recent.files(), QStringList{saved});
        // Reading the ini back shows the recent list was written to disk, not only kept in memory.
        QCOMPARE(RecentFiles::load(f.paths.mruIni()).files(), QStringList{saved});
        QCOMPARE(f.view.status, QStringLiteral("ready")); // transient text restored

        // close() puts the title back to the bare program name and the view back to no collection.
        f.actions.close();
        QCOMPARE(f.view.title, QStringLiteral("Shelfwise "));
        QCOMPARE(f.view.state, QStringLiteral("none"));
        QVERIFY(f.actions.currentFile().isEmpty());

        QVERIFY(f.actions.openRecent(saved));
        QCOMPARE(f.view.state, QStringLiteral("open"));
        // Opening builds the tree exactly once.
        QCOMPARE(f.view.treeLoads, 1);
        QCOMPARE(f.view.title, QStringLiteral("Shelfwise - [%1] ").arg(saved));
        // The transient open text is found in the history, even though the status was restored
        // afterwards.
        QVERIFY(f.view.statusHistory.contains(QStringLiteral("<B>Opening...")));
        QVERIFY(f.ui.messages.isEmpty());
    }

    void replacingACollectionLeavesNoWorkingCopyBehind()
    {
        Fixture f;
        f.actions.newCollection();
        // Each new collection gets a working copy of its own, at a different path.
        const QString first = f.data.workingCopy();
        QVERIFY(QFile::exists(first));
        f.actions.newCollection();
        QVERIFY(QFile::exists(f.data.workingCopy()));
        QVERIFY(f.data.workingCopy() != first);
        // Starting a second new collection removed the first one's working copy.
        QVERIFY(!QFile::exists(first));

        f.ui.fileAnswers.enqueue(f.file("a.swl"));
        f.actions.saveAs();
        const QString second = f.data.workingCopy();
        f.actions.close();
        // Closing removes the saved collection's working copy.
        QVERIFY(!QFile::exists(second));
        QVERIFY(f.actions.openRecent(f.file("a.swl")));
        const QString opened = f.data.workingCopy();
        f.actions.newCollection();
        // An opened file's working copy is removed when a new collection replaces it.
        QVERIFY(!QFile::exists(opened));
        QVERIFY(f.ui.messages.isEmpty());
    }

    void failedRecentOpenDropsTheEntry()
    {
        Fixture f;
        const QString gone = f.file("gone.swl");
        // Two entries, so the failed open can be shown to drop only its own entry.
        f.recent.add(gone);
        f.recent.add(f.file("other.swl"));
        // gone.swl was never written, so the open fails with the "check it exists" message.
        QVERIFY(!f.actions.openRecent(gone));
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("Could not open the file %1, please check it exists and "
                                                          "try again.")
                                               .arg(gone)});
        QVERIFY(!f.recent.files().contains(gone));
        QCOMPARE(f.recent.files().size(), 1);
        QCOMPARE(f.view.state, QStringLiteral("none"));
        QCOMPARE(f.ui.busyDepth, 0);
    }

    void failedRecentOpenLetsGoOfThePreviousCollection_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("missing file") << false;
        QTest::newRow("damaged file") << true;
    }

    void failedRecentOpenLetsGoOfThePreviousCollection()
    {
        QFETCH(bool, damaged);
        Fixture f;
        f.actions.newCollection();
        f.ui.fileAnswers.enqueue(f.file("a.swl"));
        f.actions.saveAs();
        f.actions.close();
        const QString a = f.file("a.swl");
        QVERIFY(f.actions.openRecent(a));
        const QString working = f.data.workingCopy();
        QVERIFY(QFile::exists(working));

        const QString b = f.file("b.swl");
        if (damaged) {
            QFile junk(b);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // In this row, 4096 bytes of one character make a damaged file; the other row has a
            // missing file.
            junk.write(QByteArray(4096, 'x'));
        }
        f.recent.add(b);
        QVERIFY(!f.actions.openRecent(b));
        // One error message, for the failed open of b.
        QCOMPARE(f.ui.messages.size(), 1);
        // The failed open of b has already let go of a: the database is disconnected.
        QVERIFY(!f.data.database().connected());
        QVERIFY(f.data.workingCopy().isEmpty());
        QVERIFY(!QFile::exists(working)); // the replaced collection's working copy is gone with it

        // Opened again, A is simply opened: nothing of it was left to look like a crash's leftover.
        f.ui.messages.clear();
        QVERIFY(f.actions.openRecent(a));
        QVERIFY(f.ui.messages.isEmpty());
        QVERIFY(!f.actions.modified());
        // The same file gives the same working copy path, and this time it opens with no recovery
        // question.
        QCOMPARE(f.data.workingCopy(), working);
    }

    void saveAsAsksBeforeReplacingAReadOnlyFileAndSaveRefusesOne()
    {
        Fixture f;
        f.actions.newCollection();
        f.ui.fileAnswers.enqueue(f.file("kept.swl"));
        f.actions.saveAs();
        const QString kept = f.file("kept.swl");
        // Makes the file read-only for everyone.
        QVERIFY(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

        f.actions.setModified(true);
        // Save refuses the read-only file with an error and keeps the changes marked.
        f.actions.save();
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("Could not save the file %1, it is read-only.").arg(kept)});
        QVERIFY(f.actions.modified());

        f.ui.messages.clear();
        f.ui.fileAnswers.enqueue(kept);
        // Answers the replace question with Yes; the file answer and the message answer wait in
        // separate queues.
        f.ui.answers.enqueue(MessageResult::Yes);
        f.actions.saveAs();
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("The file %1 is read-only. Replace it?").arg(kept)});
        // The replace question is a confirmation, not an error.
        QCOMPARE(f.ui.messages.first().kind, MessageKind::Confirmation);
        QVERIFY(!f.actions.modified());
        QCOMPARE(f.actions.currentFile(), kept);
        // Gives the owner write access back before the temporary folder is removed.
        QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Whatever the engine raises while the tree is read (its error, memory run out on a damaged
    // size, an index out of range), the file is refused as damaged and its working copy removed.
    void unreadableTreeRefusesTheFile_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("fromRecentList");
        const char* failures[] = {"engine error", "out of memory", "out of range"};
        // Three failures, each reached through the open dialog and through the recent list: six
        // rows.
        for (int i = 0; i < 3; ++i) {
            QTest::addRow("%s, open dialog", failures[i]) << i << false;
            QTest::addRow("%s, recent list", failures[i]) << i << true;
        }
    }

    void unreadableTreeRefusesTheFile()
    {
        QFETCH(int, failure);
        QFETCH(bool, fromRecentList);
        Fixture f;
        const QString file = f.file("films.swl");
        f.actions.newCollection();
        f.ui.fileAnswers.enqueue(file);
        f.actions.saveAs();
        QVERIFY(QFile::exists(file));
        f.actions.close();
        // Set only after the file was saved and closed, so only the reopening fails; failure
        // selects which exception loadTree() throws.
        f.view.treeLoadFails = [failure] {
            if (failure == 0)
                throw tome::Error("Database file 'films.$sw' is damaged");
            if (failure == 1)
                throw std::bad_alloc();
            throw std::out_of_range("record position");
        };
        // Listed before the open, so the check below shows whether the failed open removed it.
        f.recent.add(file);
        if (fromRecentList) {
            QVERIFY(!f.actions.openRecent(file));
        } else {
            f.ui.fileAnswers.enqueue(file);
            f.actions.open();
        }
        // The file was read, and the tree load was reached once before the failure.
        QCOMPARE(f.view.treeLoads, 1);
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("Could not open the file %1, it may be corrupt, or not a "
                                                          "valid Shelfwise file.")
                                               .arg(file)});
        QCOMPARE(f.ui.messages.first().kind, MessageKind::Error);
        QCOMPARE(f.view.state, QStringLiteral("none"));
        QVERIFY(!f.actions.collectionOpen());
        QVERIFY(f.actions.currentFile().isEmpty());
        QVERIFY(!f.actions.modified());
        QVERIFY(f.data.workingCopy().isEmpty());
        // workingCopyPath() derives the copy's path from the file name; no copy is left for this
        // file.
        QVERIFY(!QFile::exists(CollectionData::workingCopyPath(file)));
        QVERIFY(QFile::exists(file));
        // Only a failed open from the recent list drops the entry; the open dialog leaves it
        // listed.
        QCOMPARE(f.recent.files().contains(file), !fromRecentList);
        QCOMPARE(f.ui.busyDepth, 0);

        // Nothing is left half-open: the same file opens once its tree can be read.
        f.view.treeLoadFails = nullptr;
        QVERIFY(f.actions.openRecent(file));
        QCOMPARE(f.view.state, QStringLiteral("open"));
        // Still only the earlier error: the reopen asked nothing.
        QCOMPARE(f.ui.messages.size(), 1);
    }

    void promptAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("addedImageRemains");
        // Cancel stops and leaves the added image in place; No goes on and deletes the images
        // added since the last save.
        QTest::newRow("cancel stops") << int(MessageResult::Cancel) << false << true;
        QTest::newRow("no discards the added images") << int(MessageResult::No) << true << false;
    }

    void promptAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, addedImageRemains);
        Fixture f;
        f.actions.newCollection();
        const QString added = QDir(f.paths.imagesDir()).filePath(QStringLiteral("added.jpg"));
        const QString scheduled = QDir(f.paths.imagesDir()).filePath(QStringLiteral("old.jpg"));
        // Opening each file for writing creates it, empty.
        for (const QString& path : {added, scheduled}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The second name points outside Images; the only text shown below is still the save
        // question.
        f.actions.imagesAdded() << QStringLiteral("added.jpg") << QStringLiteral("../escape.jpg");
        f.actions.imagesToDelete() << QStringLiteral("old.jpg");
        f.actions.setModified(true);
        // Taken by the save question, which is the single message checked below.
        f.ui.answers.enqueue(static_cast<MessageResult>(answer));
        QCOMPARE(f.actions.promptToSave(), goesOn);
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("Do you want to save changes to this collection?")});
        QCOMPARE(f.ui.messages.first().buttons, MessageButtons::YesNoCancel);
        QCOMPARE(QFile::exists(added), addedImageRemains);
        QVERIFY(QFile::exists(scheduled)); // scheduled deletions wait for a successful save
    }

    void terminationAsksNothingAndKeepsOnlyChanges_data()
    {
        QTest::addColumn<bool>("savedFile");
        QTest::addColumn<bool>("changed");
        QTest::newRow("opened file, unchanged: working copy removed") << true << false;
        QTest::newRow("opened file, changed: working copy kept") << true << true;
        QTest::newRow("new collection, unchanged: working copy removed") << false << false;
        QTest::newRow("new collection, changed: working copy kept") << false << true;
    }

    void terminationAsksNothingAndKeepsOnlyChanges()
    {
        QFETCH(bool, savedFile);
        QFETCH(bool, changed);
        Fixture f;
        if (savedFile)
            QVERIFY(f.openSaved("films.swl"));
        else
            f.actions.newCollection();
        const QString working = f.data.workingCopy();
        // The working copy is locked while the collection is open.
        QVERIFY(WorkingCopyLock::isHeld(working));
        if (changed) {
            // Writes a change into the working copy, so it differs from the saved file.
            CollectionSettingsStore(f.data).writeSecurity(
                {QStringLiteral("pw"), QStringLiteral("kept hint"), true, false});
            f.actions.setModified(true);
        }
        const QString current = f.actions.currentFile();

        // Closes without asking; the working copy survives only when there are unsaved changes.
        f.actions.closeForTermination();
        QVERIFY(f.ui.messages.isEmpty());
        QVERIFY(!f.actions.collectionOpen());
        QVERIFY(!f.actions.modified());
        QVERIFY(f.data.workingCopy().isEmpty());
        // The file name is kept even though the collection is closed.
        QCOMPARE(f.actions.currentFile(), current);
        QCOMPARE(QFile::exists(working), changed);
        // The lock is released in every row, whether the copy is kept or not.
        QVERIFY(!WorkingCopyLock::isHeld(working));
        // The window's own close that follows goes through without a question.
        QVERIFY(f.actions.closeForExit());
        QVERIFY(f.ui.messages.isEmpty());

        if (savedFile && changed) {
            // The next start finds the working copy unheld and offers it, with the change in it.
            test::ScriptedUi nextUi;
            // Yes answers the recovery question that the next open asks.
            nextUi.answers.enqueue(MessageResult::Yes);
            CollectionData next(nextUi);
            QVERIFY(next.openCollectionFile(current));
            QCOMPARE(nextUi.messages.size(), 1);
            QVERIFY(nextUi.messages.first().text.contains(QStringLiteral("recovered working copy")));
            QVERIFY(next.recovered());
            // The security values come from the kept working copy; the saved file was written
            // before they were set.
            QCOMPARE(next.security().hint, QStringLiteral("kept hint"));
            QCOMPARE(next.security().password, QStringLiteral("pw"));
            // Closed here because this is a second CollectionData on the same file.
            next.closeCollectionFile();
        }
    }

    void sessionCommitAsksAsACloseDoes_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");   // -1: no question expected
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("workingCopyKept");   // by the termination that follows
        QTest::newRow("unchanged: no question") << false << -1 << true << false;
        QTest::newRow("cancel cancels the logout") << true << int(MessageResult::Cancel) << false << true;
        QTest::newRow("no discards the changes") << true << int(MessageResult::No) << true << false;
        QTest::newRow("yes saves") << true << int(MessageResult::Yes) << true << false;
    }

    void sessionCommitAsksAsACloseDoes()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, workingCopyKept);
        Fixture f;
        QVERIFY(f.openSaved("films.swl"));
        const QString working = f.data.workingCopy();
        // Unchanged means no question is asked; changed means the queued answer is taken.
        f.actions.setModified(changed);
        if (answer >= 0)
            f.ui.answers.enqueue(static_cast<MessageResult>(answer));

        QCOMPARE(f.actions.commitData(), goesOn);
        QCOMPARE(f.ui.messages.size(), answer >= 0 ? 1 : 0);
        QVERIFY(f.actions.collectionOpen());   // the logout may still be cancelled by someone else
        // A termination after commitData() asks nothing more; the working copy survives only where
        // Cancel left the changes unsaved.
        f.actions.closeForTermination();
        QCOMPARE(QFile::exists(working), workingCopyKept);
        // The count is the same as before, so the termination added no question.
        QCOMPARE(f.ui.messages.size(), answer >= 0 ? 1 : 0);
    }

    void yesSavesAndCloseNeedsAFile()
    {
        Fixture f;
        f.actions.newCollection();
        f.actions.setModified(true);
        f.ui.answers.enqueue(MessageResult::Yes); // save, but the Save dialog is cancelled
        f.actions.close();
        QCOMPARE(f.view.state, QStringLiteral("new")); // Close stopped: still no current file
        // Second try: Yes again, and this time the save dialog gets a file, so the close goes
        // through.
        f.ui.answers.enqueue(MessageResult::Yes);
        f.ui.fileAnswers.enqueue(f.file("kept.swl"));
        f.actions.close();
        QCOMPARE(f.view.state, QStringLiteral("none"));
        QVERIFY(QFile::exists(f.file("kept.swl")));
    }
    // A successful save removes the scheduled files that nothing names; a failed one keeps them.
    void saveRemovesUnreferencedScheduledImages()
    {
        Fixture f;
        QStringList trashed;
        // Records the name of each file the store removes and then removes it, so the list shows
        // exactly what the save deleted.
        f.actions.imageStore().setRemover([&trashed](const QString& path) {
            trashed << QFileInfo(path).fileName();
            return QFile::remove(path);
        });
        f.actions.newCollection();
        const ImageStore& store = f.actions.imageStore();
        // writeNewFile() returns the new file's name inside Images; value() takes it out.
        const QString old = store.writeNewFile(QImage(4, 4, QImage::Format_RGB32)).value();
        const QString kept = store.writeNewFile(QImage(4, 4, QImage::Format_RGB32)).value();
        // A file written directly, not through writeNewFile().
        const QString users = QStringLiteral("cover.jpg");
        QFile own(store.filePath(users));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        f.data.ttDVD.append();
        // kept is named by a DVD row, so it must survive the save.
        DvdRow(f.data.ttDVD).setImageData(0, kept);
        f.data.ttDVD.post();
        f.actions.imagesToDelete() << old << kept << users;
        f.actions.setModified(true);

        // The folder does not exist, so this save fails.
        f.ui.fileAnswers.enqueue(f.dir.path() + QStringLiteral("/missing-folder/a.swl"));
        f.actions.save();
        QVERIFY(f.actions.modified());
        // A failed save keeps all three scheduled names.
        QCOMPARE(f.actions.imagesToDelete().size(), 3);

        f.ui.fileAnswers.enqueue(f.file("a.swl"));
        f.actions.save();
        QVERIFY(!f.actions.modified());
        // Only old was removed: kept is still named by the DVD, and cover.jpg survives as well.
        QCOMPARE(trashed, QStringList{old});
        QVERIFY(!QFile::exists(store.filePath(old)));
        QVERIFY(QFile::exists(store.filePath(kept)));
        QVERIFY(QFile::exists(store.filePath(users)));
        // A successful save empties the schedule.
        QVERIFY(f.actions.imagesToDelete().isEmpty());
    }

    // A file opened and saved under another name: the copy dropping a picture keeps it for the original.
    void saveAsCopyKeepsTheOriginalsImages()
    {
        Fixture f;
        // A plain removal, with nothing recorded.
        f.actions.imageStore().setRemover([](const QString& path) { return QFile::remove(path); });
        f.actions.newCollection();
        // Named by a DVD row and then saved into a.swl, so a.swl names this file.
        const QString shared = f.actions.imageStore().writeNewFile(QImage(4, 4, QImage::Format_RGB32)).value();
        f.data.ttDVD.append();
        DvdRow(f.data.ttDVD).setImageData(0, shared);
        f.data.ttDVD.post();
        f.ui.fileAnswers.enqueue(f.file("a.swl"));
        f.actions.save();
        // As for a file saved before the lists existed: opening it records what it names.
        QVERIFY(QDir(f.actions.imageStore().imagesDir() + QStringLiteral("/.references")).removeRecursively());
        QVERIFY(f.actions.openRecent(f.file("a.swl")));

        f.ui.fileAnswers.enqueue(f.file("b.swl"));
        // After Save As, the collection points at b.swl.
        f.actions.saveAs();
        f.data.ttDVD.first();
        // Takes the picture off the DVD in b.swl and schedules its file for deletion.
        f.data.ttDVD.edit();
        DvdRow(f.data.ttDVD).setImageData(0, QString());
        f.data.ttDVD.post();
        f.actions.imagesToDelete() << shared;
        f.actions.save();
        QCOMPARE(f.actions.currentFile(), f.file("b.swl"));
        // a.swl still names the picture, so saving b.swl kept the file.
        QVERIFY(QFile::exists(f.actions.imageStore().filePath(shared)));
    }
};

QTEST_MAIN(FileActionsTest)
#include "FileActionsTest.moc"
