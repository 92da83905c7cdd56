// What a save may write and what it must refuse: damaged collection data never reaches the user's
// file; only regular files are replaced (a link's file written through it, devices, named pipes,
// sockets and folders refused before they are opened); a read-only file is replaced only when the
// user confirms it; the replaced file keeps its owner.
#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "storage/ByteWriter.h"
#include "storage/DBFileIO.h"
#include "storage/Database.h"
#include "storage/Table.h"
#include "storage/TableHeader.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace shelfwise {
namespace {

using test::ScriptedUi;
using ReadOnlyTarget = CollectionData::ReadOnlyTarget;

// An unreadable or missing file yields an empty array instead of failing, so callers compare bytes
// without a separate existence check.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Converts to the file system's encoding so the POSIX calls below get the same name Qt would use
// for the path.
std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Uses lstat, not stat, so a symbolic link is described itself rather than the file it names; a
// failing call is recorded as a test failure and the zeroed struct is returned.
struct stat lstatOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(native(path).c_str(), &info), 0) << path.toStdString();
    return info;
}

// The titles of the DVDs in a collection file, read through a scratch connection.
QStringList titlesIn(const QString& path)
{
    QStringList titles;
    // The connection gets a name of its own, the path with a "titles:" prefix; the file is set
    // separately and opened with the default collection password.
    tome::Database db("titles:" + native(path));
    db.setFileName(native(path));
    db.setPassword(std::string(kDefaultCollectionPassword));
    db.connect();
    {
        tome::Table t;
        t.setDatabaseName(db.databaseName());
        t.setTableName("TABLE_DVD");
        t.open();
        // Walks every row of TABLE_DVD in table order and decodes each stored TITLE with
        // TextCodec, the counterpart of the encoding makeCollection applies.
        for (t.first(); !t.eof(); t.next())
            titles << TextCodec::decode(t.fieldByName("TITLE").bytes());
    }
    db.disconnect();
    return titles;
}

class CollectionSaveTargetTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // A collection file holding DVDs of the given titles.
    QString makeCollection(const QString& name, const QStringList& titles)
    {
        // file() joins the name to the temporary folder, so every collection made here sits in the
        // one folder that allEntries lists.
        const QString path = file(name);
        ScriptedUi quiet;
        tome::Database db;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(CollectionSchema::createDatabase(db, native(path), quiet));
        db.setPassword(std::string(kDefaultCollectionPassword));
        db.connect();
        {
            tome::Table t;
            t.setDatabaseName(db.databaseName());
            t.setTableName("TABLE_DVD");
            t.open();
            // Each title becomes one DVD row, in list order; only TITLE is set.
            for (const QString& title : titles) {
                t.append();
                t.fieldByName("TITLE").setString(TextCodec::encode(title));
                t.post();
            }
        }
        db.disconnect();
        db.setDatabaseName({});
        return path;
    }

    // A new collection (working copy in the test folder) holding one DVD "New".
    void startNewCollection(CollectionData& data)
    {
        // The working copy is temp.$sw in the test folder, which is why temp.$sw appears in the
        // expected folder listings of the later tests.
        ASSERT_TRUE(data.createCollectionDatabase(file(QStringLiteral("temp.$sw"))));
        data.ttDVD.append();
        data.ttDVD.fieldByName("TITLE").setString("New");
        data.ttDVD.post();
    }

    // Every file name in the folder and below it, hidden ones too.
    QStringList allEntries() const
    {
        QStringList names;
        // Hidden and System are included so that leftover dot files and special entries such as
        // pipes and sockets are listed too.
        for (const QFileInfo& info : QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                     | QDir::NoDotAndDotDot)) {
            names << info.fileName();
            // Descends one level only, and never into a linked folder, so the contents of real/
            // are listed but a link to a folder would be a single name.
            if (info.isDir() && !info.isSymLink())
                for (const QString& inner : QDir(info.filePath()).entryList(QDir::AllEntries | QDir::Hidden
                                                                            | QDir::System | QDir::NoDotAndDotDot))
                    names << info.fileName() + QLatin1Char('/') + inner;
        }
        // Sorted so that two listings compare equal whatever order the file system returned the
        // names in.
        names.sort();
        return names;
    }

    QTemporaryDir dir;
    ScriptedUi ui;
};

// Breaks an index chain of TABLE_DVD in the connected working copy: the chain names a record number
// past the table's end, which compaction and loading the table both notice.
void damageDvdIndexChain(tome::Database& db)
{
    // The table's position in tableNames() is the number readTableHeader takes.
    const std::vector<std::string> names = db.tableNames();
    const auto at = std::find(names.begin(), names.end(), "TABLE_DVD");
    ASSERT_NE(at, names.end());
    tome::DBFileIO& io = db.fileIO();
    const tome::TableHeader header = io.readTableHeader(static_cast<int>(at - names.begin()));
    // The damage is written into the first index's data, so TABLE_DVD must have at least one
    // index.
    ASSERT_FALSE(header.indexes.empty());
    std::array<std::uint8_t, 4> bytes{};
    // The working copy holds four DVDs here, so the 99 written over these four bytes names a
    // record past the table's end.
    tome::putInt32(bytes.data(), 99);
    io.write(header.indexes[0].tabOffset + 4 + 2 * 8 + 4, bytes);
}

TEST_F(CollectionSaveTargetTest, DamagedDataStopsTheSaveAndLeavesTheTargetAlone)
{
    struct Case {
        const char* name;
        bool damaged;
        bool compactionCannotWrite;   // the compaction fails on its first write: the plain copy is tried
        bool saved;
    };
    const Case cases[] = {
        {"the compaction finds the damage", true, false, false},
        {"the plain copy is checked and found damaged", true, true, false},
        {"a sound plain copy is saved", false, true, true},
    };
    // Each case makes a fresh films.swl with three DVDs, opens it, adds a fourth and deletes the
    // target at the end, so cases never see one another's files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        const QString target = makeCollection(QStringLiteral("films.swl"), {QStringLiteral("One"), QStringLiteral("Two"),
                                                                            QStringLiteral("Three")});
        const QByteArray before = bytesOf(target);
        CollectionData data(ui);
        ASSERT_TRUE(data.openCollectionFile(target));
        data.ttDVD.append();
        data.ttDVD.fieldByName("TITLE").setString("Four");
        data.ttDVD.post();
        // The damage goes into the working copy after the edit, so the target on disk is still
        // sound and any change to it could only come from the save.
        if (c.damaged)
            damageDvdIndexChain(data.database());
        int writes = 0;
        // The counter lets only the very first Write step fail: the compaction's stream fails, and
        // the plain copy's later writes go through.
        if (c.compactionCannotWrite)
            data.saveCopier().failAt = [&](CollectionFileCopy::Step step) {
                return step == CollectionFileCopy::Step::Write && writes++ == 0;
            };

        EXPECT_EQ(data.saveCollectionFile(target), c.saved);
        if (c.saved) {
            EXPECT_TRUE(ui.messages.isEmpty());
        } else {
            // Both damaged cases must produce this one message naming the working copy, whether
            // the compaction or the check of the plain copy found the damage.
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Could not save file, the collection data is damaged: "
                                                             "Database file '%1' is damaged")
                                                  .arg(data.workingCopy())});
            EXPECT_EQ(bytesOf(target), before) << "the user's file is byte for byte as it was";
        }
        // films.$sw is the working copy beside the opened file; any other name would be a
        // temporary file the save left behind, failed or not.
        EXPECT_EQ(allEntries(), (QStringList{QStringLiteral("films.$sw"), QStringLiteral("films.swl")}))
            << "no temporary file is left";
        data.closeCollectionFile();
        // The saved file is read back after the collection is closed and must hold the three
        // original titles followed by the added one.
        if (c.saved) {
            EXPECT_EQ(titlesIn(target), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                                     QStringLiteral("Four")}));
        }
        // Removed so the next case's makeCollection creates films.swl anew.
        QFile::remove(target);
    }
}

TEST_F(CollectionSaveTargetTest, DevicesNamedPipesSocketsAndFoldersAreRefusedBeforeTheyAreOpened)
{
    struct Case {
        const char* name;
        std::function<QString()> make;   // the path saved to
        QString refused;                 // the path the message names
        QString what;
    };
    // Only the paths are built here; each file system object is made when the loop calls its
    // case's make, in array order.
    const QString pipe = file(QStringLiteral("pipe.swl"));
    const QString socketPath = file(QStringLiteral("socket.swl"));
    const QString folder = file(QStringLiteral("folder.swl"));
    // Keeps the socket's descriptor so it stays bound while its case runs; it is closed after the
    // loop.
    int listening = -1;
    const Case cases[] = {
        // Refused before anything is written, so even the system's own /dev/null is safe to try.
        {"device", [] { return QStringLiteral("/dev/null"); }, QStringLiteral("/dev/null"), QStringLiteral("a device")},
        {"named pipe (opening it would wait for ever)",
         [&] {
             EXPECT_EQ(::mkfifo(native(pipe).c_str(), 0644), 0);
             return pipe;
         },
         pipe, QStringLiteral("a named pipe")},
        {"a link to the named pipe",
         [&] {
             // The link's text is the relative name pipe.swl and relies on the pipe made by the
             // previous case, so the cases must run in this order.
             EXPECT_EQ(::symlink("pipe.swl", native(file(QStringLiteral("pipe-link.swl"))).c_str()), 0);
             return file(QStringLiteral("pipe-link.swl"));
         },
         pipe, QStringLiteral("a named pipe")},
        {"socket",
         [&] {
             listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string name = native(socketPath);
             // At most sizeof(sun_path) - 1 bytes are copied into a zeroed address, so the path
             // stays terminated even if it is cut short.
             std::memcpy(address.sun_path, name.c_str(), std::min(name.size() + 1, sizeof(address.sun_path) - 1));
             EXPECT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
             return socketPath;
         },
         socketPath, QStringLiteral("a socket")},
        {"folder",
         [&] {
             EXPECT_TRUE(QDir().mkdir(folder));
             return folder;
         },
         folder, QStringLiteral("a folder")},
    };
    // One collection serves every case, which is why each case checks that it is still open after
    // the refusal.
    CollectionData data(ui);
    startNewCollection(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        const QString target = c.make();
        const QStringList entriesBefore = allEntries();
        // For the link case refused is the pipe, not the link, so the message must name the
        // resolved file and the pipe's own stat is compared.
        const struct stat before = lstatOf(c.refused);
        EXPECT_FALSE(data.saveCollectionFile(target, ReadOnlyTarget::Ask));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Could not save the file %1, it is %2, not a file.")
                                              .arg(c.refused, c.what)});
        const struct stat after = lstatOf(c.refused);
        EXPECT_EQ(after.st_mode, before.st_mode) << "still what it was";
        // A replacement by rename would show up as a new inode even when the mode is the same.
        EXPECT_EQ(after.st_ino, before.st_ino) << "and not replaced";
        // st_rdev holds the device number, so /dev/null must still be the same device.
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(allEntries(), entriesBefore) << "no temporary file is made";
        EXPECT_TRUE(data.ttDVD.isOpen()) << "the collection stays open";
    }
    if (listening >= 0)
        ::close(listening);
    data.closeCollectionFile();
}

TEST_F(CollectionSaveTargetTest, ASymbolicLinkIsFollowedToTheFileItNames)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = makeCollection(QStringLiteral("real/films.swl"), {QStringLiteral("Old")});
    struct Case {
        const char* name;
        const char* link;
        const char* pointsTo;   // relative to the link's folder
        QString written;
    };
    // Order matters: the second link names link.swl made by the first case, and the third names a
    // file that exists only once its save creates it.
    const Case cases[] = {
        {"link to a file", "link.swl", "real/films.swl", real},
        {"link to a link", "link-to-link.swl", "link.swl", real},
        {"link to a file not made yet", "dangling.swl", "real/new.swl", file(QStringLiteral("real/new.swl"))},
    };
    CollectionData data(ui);
    startNewCollection(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString link = file(QString::fromLatin1(c.link));
        // symlink stores the text as given; it resolves against the link's own folder, the test
        // folder.
        ASSERT_EQ(::symlink(c.pointsTo, native(link).c_str()), 0);
        ASSERT_TRUE(data.saveCollectionFile(link));
        EXPECT_TRUE(ui.messages.isEmpty());
        // Zeroed and read with one byte to spare because readlink adds no terminator; the return
        // value must be the stored text's length.
        std::array<char, 256> pointsTo{};
        EXPECT_EQ(::readlink(native(link).c_str(), pointsTo.data(), pointsTo.size() - 1),
                  static_cast<ssize_t>(std::strlen(c.pointsTo)))
            << "the link stays a link";
        EXPECT_STREQ(pointsTo.data(), c.pointsTo);
        // c.written is the resolved file, so this shows the data went through the link instead of
        // replacing the link itself.
        EXPECT_EQ(titlesIn(c.written), QStringList{QStringLiteral("New")}) << "its file holds the saved collection";
    }
    // real/new.swl is the file the dangling link named, made by its save; no other name appears
    // beside the links or in real.
    EXPECT_EQ(allEntries(), (QStringList{QStringLiteral("dangling.swl"), QStringLiteral("link-to-link.swl"),
                                         QStringLiteral("link.swl"), QStringLiteral("real"),
                                         QStringLiteral("real/films.swl"), QStringLiteral("real/new.swl"),
                                         QStringLiteral("temp.$sw")}))
        << "no temporary file is left beside the link or the file";
    data.closeCollectionFile();
}

TEST_F(CollectionSaveTargetTest, AReadOnlyFileIsReplacedOnlyWhenTheUserConfirms)
{
    struct Case {
        const char* name;
        ReadOnlyTarget readOnly;
        std::optional<MessageResult> answer;
        bool saved;
    };
    const Case cases[] = {
        {"Save refuses", ReadOnlyTarget::Refuse, std::nullopt, false},
        {"Save As, answered No", ReadOnlyTarget::Ask, MessageResult::No, false},
        {"Save As, answered Yes", ReadOnlyTarget::Ask, MessageResult::Yes, true},
    };
    CollectionData data(ui);
    startNewCollection(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        const QString target = makeCollection(QStringLiteral("locked.swl"), {QStringLiteral("Old")});
        // Mode 0444 grants read to all and write to none.
        ASSERT_EQ(::chmod(native(target).c_str(), 0444), 0);
        const QByteArray before = bytesOf(target);
        // Only the Ask cases queue an answer; Refuse must not ask, which the single message
        // checked below confirms.
        if (c.answer)
            ui.answers.enqueue(*c.answer);

        EXPECT_EQ(data.saveCollectionFile(target, c.readOnly), c.saved);
        // Exactly one message: the error when refusing, or the confirmation alone when asking,
        // with nothing further after Yes or No.
        ASSERT_EQ(ui.messages.size(), 1);
        if (c.readOnly == ReadOnlyTarget::Refuse) {
            EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
            EXPECT_EQ(ui.messages[0].text, QStringLiteral("Could not save the file %1, it is read-only.").arg(target));
        } else {
            EXPECT_EQ(ui.messages[0].kind, MessageKind::Confirmation);
            EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNo);
            EXPECT_EQ(ui.messages[0].text, QStringLiteral("The file %1 is read-only. Replace it?").arg(target));
        }
        EXPECT_EQ(titlesIn(target), c.saved ? QStringList{QStringLiteral("New")} : QStringList{QStringLiteral("Old")});
        if (!c.saved) {
            EXPECT_EQ(bytesOf(target), before);
        }
        // Holds for all three cases: a file left alone and a file replaced after Yes both keep
        // mode 0444.
        EXPECT_EQ(lstatOf(target).st_mode & 07777, 0444u) << "a replaced file keeps its permissions";
        EXPECT_EQ(allEntries(), (QStringList{QStringLiteral("locked.swl"), QStringLiteral("temp.$sw")}));
        // The folder stays writable, so the read-only file can still be removed before the next
        // case recreates it.
        QFile::remove(target);
    }
    data.closeCollectionFile();
}

TEST_F(CollectionSaveTargetTest, AReplacedFileKeepsItsOwnerAndGroup)
{
    // Giving a file to another user needs the superuser, so the test runs only as root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a file that belongs to someone else";
    const QString target = makeCollection(QStringLiteral("shared.swl"), {QStringLiteral("Old")});
    // Ids other than root's 0, so a file newly made by the save as root would show 0 instead of
    // 4321 and 4322.
    ASSERT_EQ(::chown(native(target).c_str(), 4321, 4322), 0);
    CollectionData data(ui);
    startNewCollection(data);
    ASSERT_TRUE(data.saveCollectionFile(target));
    const struct stat info = lstatOf(target);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(titlesIn(target), QStringList{QStringLiteral("New")});
    data.closeCollectionFile();
}

} // namespace
} // namespace shelfwise
