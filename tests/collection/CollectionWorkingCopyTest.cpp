// The working copy of an open collection: held for the life of the open collection, so a second
// instance is refused; one left by a crash is offered for recovery before anything overwrites it;
// new collections each get their own; one that cannot be made is reported with the real reason.
#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/WorkingCopyLock.h"
#include "storage/Database.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace shelfwise {
namespace {

using test::ScriptedUi;

// Returns the whole file's bytes, or an empty array when the file cannot be opened, so a missing
// file compares equal to an empty one.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the exact recovery prompt text, including its CRLF paragraph breaks, because the tests
// compare the shown message character for character.
QString recoverQuestion(const QString& file)
{
    return QStringLiteral("The working copy of ") + file
        + QStringLiteral(" was left behind when Shelfwise last closed unexpectedly, and may hold changes that were "
                         "never saved.\r\n\r\nDo you want to open the recovered working copy?\r\n\r\nYes opens it "
                         "with its changes; No discards it and opens the file as it was last saved.");
}

// Walks the table from first to end of file and decodes each TITLE through TextCodec, so the list
// keeps table order and leaves the cursor at eof.
QStringList titles(tome::Table& dvd)
{
    QStringList out;
    for (dvd.first(); !dvd.eof(); dvd.next())
        out << TextCodec::decode(dvd.fieldByName("TITLE").bytes());
    return out;
}

// Each test gets a fresh temporary folder, which is removed when the fixture is destroyed, and one
// scripted UI that records messages and hands out queued answers.
class CollectionWorkingCopyTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // A collection file holding one DVD of the given title.
    QString makeCollection(const QString& name, const char* title)
    {
        const QString path = file(name);
        // A separate silent UI keeps messages from building the collection out of the fixture's
        // ui, whose recorded texts the tests check.
        ScriptedUi quiet;
        tome::Database db;
        EXPECT_TRUE(CollectionSchema::createDatabase(db, path.toStdString(), quiet));
        // The password must be set before connect so the new database can be opened to append the
        // row.
        db.setPassword(std::string(kDefaultCollectionPassword));
        db.connect();
        {
            tome::Table t;
            t.setDatabaseName(db.databaseName());
            t.setTableName("TABLE_DVD");
            t.open();
            t.append();
            t.fieldByName("TITLE").setString(title);
            t.post();
        }
        db.disconnect();
        db.setDatabaseName({});
        return path;
    }

    QTemporaryDir dir;
    ScriptedUi ui;
};

TEST_F(CollectionWorkingCopyTest, ASecondInstanceIsRefusedForAsLongAsTheFirstKeepsTheCollectionOpen)
{
    const QString path = makeCollection(QStringLiteral("films.swl"), "Saved");
    // The working copy sits beside the collection, with the same base name and the .$sw extension:
    // films.swl gives films.$sw.
    const QString working = file(QStringLiteral("films.$sw"));
    CollectionData first(ui);
    ASSERT_TRUE(first.openCollectionFile(path));
    EXPECT_TRUE(WorkingCopyLock::isHeld(working));
    first.ttDVD.append();
    first.ttDVD.fieldByName("TITLE").setString("Unsaved");
    first.ttDVD.post();
    // Snapshot taken after posting an unsaved row, so any write by the refused instance would
    // change these bytes.
    const QByteArray workingBefore = bytesOf(working);

    ScriptedUi otherUi;
    CollectionData second(otherUi);
    EXPECT_FALSE(second.openCollectionFile(path));
    EXPECT_EQ(otherUi.texts(), QStringList{QStringLiteral("The file ") + path
                                           + QStringLiteral(" is already open in another Shelfwise window.")});
    EXPECT_EQ(otherUi.messages.front().kind, MessageKind::Error);
    EXPECT_EQ(bytesOf(working), workingBefore) << "the other instance's working copy is untouched";
    // A refused open must leave the second instance with no connected database.
    EXPECT_FALSE(second.database().connected());

    // Saving compacts the working copy into a new file: the lock moves with it.
    ASSERT_TRUE(first.saveCollectionFile(path));
    EXPECT_TRUE(WorkingCopyLock::isHeld(working));
    otherUi.messages.clear();
    EXPECT_FALSE(second.openCollectionFile(path));
    // Exactly one message, the same refusal, proves the lock survived the save.
    EXPECT_EQ(otherUi.messages.size(), 1);
    // The save did not disturb the open data; both the saved row and the unsaved row are still
    // visible.
    EXPECT_EQ(titles(first.ttDVD), (QStringList{QStringLiteral("Saved"), QStringLiteral("Unsaved")}));

    ASSERT_TRUE(first.closeCollectionFile());
    // Closing deletes the working copy and so releases the lock.
    EXPECT_FALSE(QFile::exists(working));
    otherUi.messages.clear();
    // No leftover working copy remains, so the second instance opens without a recovery prompt,
    // and the saved file holds the row posted before the save.
    ASSERT_TRUE(second.openCollectionFile(path));
    EXPECT_TRUE(otherUi.messages.isEmpty());
    EXPECT_FALSE(second.recovered());
    EXPECT_EQ(titles(second.ttDVD), (QStringList{QStringLiteral("Saved"), QStringLiteral("Unsaved")}));
    second.closeCollectionFile();
}

TEST_F(CollectionWorkingCopyTest, AWorkingCopyLeftByACrashIsOfferedForRecoveryBeforeAnythingOverwritesIt)
{
    // One row per answer to the recovery prompt: whether the open succeeds, which titles it shows,
    // and what recovered() reports.
    struct Case {
        const char* name;
        MessageResult answer;
        bool opens;
        QStringList titles;   // what the open collection shows
        bool recovered;
    };
    const Case cases[] = {
        {"yes opens the recovered copy", MessageResult::Yes, true, {QStringLiteral("Crashed work")}, true},
        {"no discards it and opens the file", MessageResult::No, true, {QStringLiteral("Saved")}, false},
        {"cancel opens nothing", MessageResult::Cancel, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are rebuilt each iteration under the same names; the previous iteration
        // removed them at its end.
        const QString path = makeCollection(QStringLiteral("films.swl"), "Saved");
        // A working copy nobody holds: what an instance that crashed leaves behind.
        const QString working = makeCollection(QStringLiteral("films.$sw"), "Crashed work");
        const QByteArray left = bytesOf(working);
        const QByteArray saved = bytesOf(path);

        ui.messages.clear();
        // The queued answer is consumed by the YesNoCancel recovery prompt.
        ui.answers.enqueue(c.answer);
        CollectionData data(ui);
        EXPECT_EQ(data.openCollectionFile(path), c.opens);
        // The prompt must be the only message, asked before anything touches either file.
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages.front().text, recoverQuestion(path));
        EXPECT_EQ(ui.messages.front().buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(data.recovered(), c.recovered);
        // In all three cases the user's saved file stays byte-identical.
        EXPECT_EQ(bytesOf(path), saved) << "the user's file is only read";
        if (c.opens) {
            // Even after No, the working copy keeps the leftover's path; it is overwritten with
            // the saved file rather than given a new name.
            EXPECT_EQ(data.workingCopy(), working);
            EXPECT_TRUE(WorkingCopyLock::isHeld(working));
            EXPECT_EQ(titles(data.ttDVD), c.titles);
            ASSERT_TRUE(data.closeCollectionFile());
            EXPECT_FALSE(QFile::exists(working)) << "once open, the working copy is the collection's own";
        } else {
            // Cancel leaves the leftover byte-identical and unlocked; it is then removed by hand
            // so the next iteration starts clean.
            EXPECT_EQ(bytesOf(working), left);
            EXPECT_FALSE(WorkingCopyLock::isHeld(working));
            QFile::remove(working);
        }
        QFile::remove(path);
    }
}

TEST_F(CollectionWorkingCopyTest, ARecoveredCopyThatCannotBeOpenedStaysForAnotherTry)
{
    const QString path = makeCollection(QStringLiteral("films.swl"), "Saved");
    const QString working = file(QStringLiteral("films.$sw"));
    {
        QFile w(working);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        // 3000 bytes of 'x' cannot be opened as a collection, which forces the failure path after
        // the user answers Yes.
        w.write(QByteArray(3000, 'x'));   // cut short by the crash
    }
    ui.answers.enqueue(MessageResult::Yes);
    CollectionData data(ui);
    EXPECT_FALSE(data.openCollectionFile(path));
    // Two messages in order: the recovery prompt, then the corrupt-file error that names the
    // working copy, not the collection.
    EXPECT_EQ(ui.texts(), (QStringList{recoverQuestion(path),
                                       QStringLiteral("Could not open the file ") + working
                                           + QStringLiteral(", it may be corrupt, or not a valid Shelfwise file.")}));
    // A failed recovery must neither delete nor alter the leftover, and must release its lock.
    EXPECT_EQ(bytesOf(working), QByteArray(3000, 'x'));
    EXPECT_FALSE(WorkingCopyLock::isHeld(working));

    // Discarding it opens the file.
    ui.messages.clear();
    // The same CollectionData is reused; answering No discards the unreadable leftover and opens
    // the saved file.
    ui.answers.enqueue(MessageResult::No);
    ASSERT_TRUE(data.openCollectionFile(path));
    EXPECT_EQ(titles(data.ttDVD), QStringList{QStringLiteral("Saved")});
    data.closeCollectionFile();
}

TEST_F(CollectionWorkingCopyTest, NewCollectionsEachGetTheirOwnPrivateWorkingCopyInTheDataFolder)
{
    const QString dataDir = file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(dataDir));
    CollectionData one(ui);
    CollectionData two(ui);
    // Two new collections in one folder must not collide on a working copy name.
    ASSERT_TRUE(one.createNewCollection(dataDir));
    ASSERT_TRUE(two.createNewCollection(dataDir));
    EXPECT_TRUE(ui.messages.isEmpty());

    // temp- plus exactly six letters or digits, then .$sw; the dollar sign is escaped so it
    // matches literally.
    const QRegularExpression name(QStringLiteral("^temp-[A-Za-z0-9]{6}\\.\\$sw$"));
    for (CollectionData* data : {&one, &two}) {
        const QFileInfo info(data->workingCopy());
        EXPECT_EQ(info.absolutePath(), QDir(dataDir).absolutePath());
        EXPECT_TRUE(name.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        EXPECT_TRUE(WorkingCopyLock::isHeld(data->workingCopy()));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(data->workingCopy()).constData(), &st), 0);
        // Only the permission bits are compared: read and write for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(data->ttDVD.isOpen());
        EXPECT_EQ(data->database().getComments(), "1.02");
    }
    EXPECT_NE(one.workingCopy(), two.workingCopy());

    // Saved, then closed: each removes only its own working copy.
    ASSERT_TRUE(one.saveCollectionFile(file(QStringLiteral("one.swl"))));
    EXPECT_TRUE(WorkingCopyLock::isHeld(one.workingCopy()));
    const QString twoCopy = two.workingCopy();
    ASSERT_TRUE(one.closeCollectionFile());
    // Hidden is included so no file in the folder is missed; only two's working copy may remain
    // after one closes.
    EXPECT_EQ(QDir(dataDir).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(twoCopy).fileName()});
    ASSERT_TRUE(two.closeCollectionFile());
    EXPECT_TRUE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A folder that cannot be written is reported with the creation message.
    CollectionData three(ui);
    // A folder that does not exist is not created; the failure is reported with the disk space
    // message.
    EXPECT_FALSE(three.createNewCollection(file(QStringLiteral("missing"))));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral(
                              "Could not create temporary file, please check available disk space and try again.")});
    EXPECT_FALSE(three.database().connected());
}

QString readOnlyFolderText(const QString& working)
{
    // The folder named in the message is the absolute path of the working copy's directory.
    return QStringLiteral("Could not create the working copy ") + working + QStringLiteral(": the folder ")
        + QFileInfo(working).absolutePath() + QStringLiteral(" is read-only.");
}

// The working copy is made beside the file: when that fails the message says why, and the user's
// file is left as it was with no working copy behind. (The system's refusal is injected, so the
// cases hold for the superuser too, whom permissions do not stop.)
TEST_F(CollectionWorkingCopyTest, AWorkingCopyThatCannotBeMadeIsReportedWithTheReason)
{
    const QString path = makeCollection(QStringLiteral("films.swl"), "Saved");
    const QString working = file(QStringLiteral("films.$sw"));
    const QByteArray before = bytesOf(path);
    const QString diskSpace =
        QStringLiteral("Could not create temporary file, please check available disk space and try again.");
    struct Case {
        int error;
        QString message;
    };
    // EROFS and EACCES both give the read-only text, ENOSPC and EDQUOT the disk space text, and
    // EIO the generic form ending with strerror's text and a full stop.
    const Case cases[] = {
        {EROFS, readOnlyFolderText(working)},
        {EACCES, readOnlyFolderText(working)},
        {ENOSPC, diskSpace},
        {EDQUOT, diskSpace},
        {EIO, QStringLiteral("Could not create the working copy ") + working + QStringLiteral(": ")
                  + QString::fromLocal8Bit(std::strerror(EIO)) + QStringLiteral(".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ui.messages.clear();
        CollectionData data(ui);
        // The hook returns the errno to report when the working copy is claimed; it captures c by
        // reference, which stays valid because data dies within the same iteration.
        data.workingCopyLock().failClaim = [&] { return c.error; };
        EXPECT_FALSE(data.openCollectionFile(path));
        EXPECT_EQ(ui.texts(), QStringList{c.message});
        // Each failure must leave no working copy behind and no connected database.
        EXPECT_FALSE(QFile::exists(working));
        EXPECT_FALSE(data.database().connected());
        EXPECT_EQ(bytesOf(path), before);
    }
}

TEST_F(CollectionWorkingCopyTest, ACollectionInAReadOnlyFolderSaysSo)
{
    // Permissions do not stop the superuser, so this case cannot fail for root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes to read-only folders";
    const QString folder = file(QStringLiteral("shelf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = makeCollection(QStringLiteral("shelf/films.swl"), "Saved");
    // 0555 removes write permission from the folder while leaving the existing collection
    // readable.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    CollectionData data(ui);
    EXPECT_FALSE(data.openCollectionFile(path));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(ui.texts(), QStringList{readOnlyFolderText(QDir(folder).filePath(QStringLiteral("films.$sw")))});
}

TEST_F(CollectionWorkingCopyTest, ACollectionCreatedAtAPathAnotherInstanceHoldsIsRefused)
{
    // The target is itself a .$sw name, so the collection database is the very file being locked.
    const QString path = file(QStringLiteral("temp.$sw"));
    CollectionData first(ui);
    ASSERT_TRUE(first.createCollectionDatabase(path));
    first.ttDVD.append();
    first.ttDVD.fieldByName("TITLE").setString("Mine");
    first.ttDVD.post();

    ScriptedUi otherUi;
    CollectionData second(otherUi);
    // Creating at a held path is refused with the same message that a second open gets.
    EXPECT_FALSE(second.createCollectionDatabase(path));
    EXPECT_EQ(otherUi.texts(), QStringList{QStringLiteral("The file ") + path
                                           + QStringLiteral(" is already open in another Shelfwise window.")});
    // The refused attempt must not have reset or overwritten the first instance's data.
    EXPECT_EQ(titles(first.ttDVD), QStringList{QStringLiteral("Mine")});
    first.closeCollectionFile();
}

} // namespace
} // namespace shelfwise
