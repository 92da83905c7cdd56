// The collection file lifecycle: open with its checks (existence, readable, marked, version,
// password), the settings and security values, save through a temporary file, close; the user's
// file is read only by the copy and left untouched by every failure.
#include "collection/CollectionData.h"
#include "program/ScrambleText.h"
#include "collection/TextCodec.h"
#include "storage/Database.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

namespace shelfwise {
namespace {

using test::ScriptedUi;

// Returns an empty array when the file cannot be opened. Comparing a deleted or missing file
// against earlier bytes therefore fails.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh temporary directory. ui is a ScriptedUi that records every message and
// answers questions from queues the test fills.
class CollectionDataTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // A collection file made by the schema, changed through a scratch connection.
    QString makeCollection(const QString& name, const std::function<void(tome::Database&)>& change = {})
    {
        const QString path = file(name);
        // A separate ScriptedUi keeps anything schema creation reports out of the messages the
        // tests check.
        ScriptedUi quiet;
        tome::Database db;
        EXPECT_TRUE(CollectionSchema::createDatabase(db, path.toStdString(), quiet));
        if (change) {
            // The change callback runs while connected with the default collection password, so it
            // can write rows and comments.
            db.setPassword(std::string(kDefaultCollectionPassword));
            db.connect();
            change(db);
            db.disconnect();
        }
        // Clearing the name leaves the Database object no longer naming the file before it is
        // handed to CollectionData.
        db.setDatabaseName({});
        return path;
    }

    // Opens its own Table on the database's file by name, appends one row filled by the callback,
    // then posts and closes. It is only used inside a makeCollection change, while db is
    // connected.
    static void appendRow(tome::Database& db, const char* table, const std::function<void(tome::Table&)>& fill)
    {
        tome::Table t;
        t.setDatabaseName(db.databaseName());
        t.setTableName(table);
        t.open();
        t.append();
        fill(t);
        t.post();
        t.close();
    }

    // QDir::Hidden makes files starting with a dot show up too, so nothing left behind is missed.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    ScriptedUi ui;
};

TEST_F(CollectionDataTest, OpensAFreshCollectionQuietlyAndNeverWritesTheUsersFile)
{
    const QString path = makeCollection(QStringLiteral("films.swl"));
    const QByteArray before = bytesOf(path);
    CollectionData data(ui);
    ASSERT_TRUE(data.openCollectionFile(path));
    EXPECT_TRUE(ui.messages.isEmpty());
    // The working copy sits beside the file, with the same base name and the extension ".$sw".
    EXPECT_EQ(data.workingCopy(), file(QStringLiteral("films.$sw")));
    EXPECT_TRUE(data.database().connected());
    // All ten collection tables must be open once the file opens.
    for (tome::Table* t : {&data.ttDVD, &data.ttDisc, &data.ttCastCrew, &data.ttPurchase, &data.ttFolder,
                           &data.ttSecurity, &data.ttSettings, &data.ttLoan, &data.ttCurrency, &data.ttCustom})
        EXPECT_TRUE(t->isOpen()) << t->tableName();
    EXPECT_EQ(data.ttDVD.activeIndexName(), "MainIndex");
    EXPECT_TRUE(data.ttDVD.filterOptions().caseInsensitive);
    EXPECT_FALSE(data.ttLoan.filterOptions().caseInsensitive);
    EXPECT_TRUE(data.security().password.isEmpty());
    EXPECT_EQ(data.settings().imageSaveMode, 1);
    EXPECT_EQ(data.settings().defaultCurrency, -1);
    EXPECT_FALSE(data.upgraded());

    data.ttDVD.append();
    data.ttDVD.fieldByName("TITLE").setString("Changed in the working copy");
    data.ttDVD.post();
    EXPECT_EQ(bytesOf(path), before) << "changes go to the working copy only";

    ASSERT_TRUE(data.closeCollectionFile());
    // Closing deletes the working copy, leaving exactly the user's file with its original bytes.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("films.$sw"))));
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("films.swl")});
}

// The version string is stored as the database comments. message holds the one expected dialog
// text.
struct VersionCase {
    const char* comment;
    bool opens;
    const char* message;   // "" = none
};

TEST_F(CollectionDataTest, VersionsCompareAsNumbersWhateverTheDecimalSeparator)
{
    const VersionCase cases[] = {
        {"1.02", true, ""},
        {" 1.020 ", true, ""},
        {"1.1", false, "Incompatible file...\r\n\r\nThe file you are trying to load is from an newer version of Shelfwise."},
        {"2", false, "Incompatible file...\r\n\r\nThe file you are trying to load is from an newer version of Shelfwise."},
        {"", false, "The file you are trying to load is not marked as a valid Shelfwise file."},
        {"   ", false, "The file you are trying to load is not marked as a valid Shelfwise file."},
        {"version", false, "The file you are trying to load is not marked as a valid Shelfwise file."},
        {"1.01", false, ""},   // older: no upgrade available here, refused as if cancelled
    };
    const QLocale previous;
    // The German locale writes numbers with a decimal comma. The version check must still read
    // "1.02" with its dot and compare it as a number: " 1.020 " equals 1.02, while 1.1 and 2 are
    // newer.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));   // decimal comma
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.comment);
        ui.messages.clear();
        // Each case builds v.swl afresh and removes it at the end, so one case cannot leak into
        // the next.
        const QString path = makeCollection(QStringLiteral("v.swl"), [&](tome::Database& db) { db.setComments(c.comment); });
        CollectionData data(ui);
        EXPECT_EQ(data.openCollectionFile(path), c.opens);
        EXPECT_EQ(ui.texts(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        if (!c.opens) {
            EXPECT_FALSE(data.database().connected());
            EXPECT_TRUE(data.database().databaseName().empty());
            EXPECT_TRUE(data.workingCopy().isEmpty());
            EXPECT_FALSE(QFile::exists(file(QStringLiteral("v.$sw")))) << "a refused open leaves no working copy";
        }
        data.closeCollectionFile();
        QFile::remove(path);
    }
    // EXPECT failures do not stop the test, so the default locale is always restored here.
    QLocale::setDefault(previous);
}

TEST_F(CollectionDataTest, OlderFilesAreUpgradedInTheWorkingCopyWhenTheUserAgrees)
{
    struct Case {
        const char* name;
        bool agree;
        std::optional<QString> upgradeError;
        bool opens;
        QStringList messages;
    };
    const Case cases[] = {
        {"agreed", true, std::nullopt, true, {QStringLiteral("File upgrade completed successfully!")}},
        {"cancelled", false, std::nullopt, false, {}},
        {"failed", true, QStringLiteral("Upgrade failed."), false,
         {QStringLiteral("Upgrade failed.\r\nPlease contact Shelfwise support with a copy of the file old.swl so we can help.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        const QString path = makeCollection(QStringLiteral("old.swl"), [](tome::Database& db) { db.setComments("1.01"); });
        const QByteArray before = bytesOf(path);
        CollectionData data(ui);
        QStringList seen;
        QStringList status;
        data.setStatusText([&](const QString& s) { status << s; });
        // The first handler asks the user. The second upgrades the given database from one version
        // to another and returns an error text, or nothing on success.
        data.setUpgradeHandlers([&] { return c.agree; },
                                [&](tome::Database& db, const QString& from, const QString& to) -> std::optional<QString> {
                                    seen << from << to;
                                    EXPECT_EQ(QString::fromStdString(db.databaseName()), file(QStringLiteral("old.$sw")))
                                        << "the working copy is upgraded";
                                    // The upgrade runs while the UI is marked busy.
                                    EXPECT_TRUE(ui.isBusy());
                                    return c.upgradeError;
                                });
        EXPECT_EQ(data.openCollectionFile(path), c.opens);
        EXPECT_EQ(ui.texts(), c.messages);
        // upgraded() is true only when the open went through.
        EXPECT_EQ(data.upgraded(), c.opens);
        if (c.agree) {
            EXPECT_EQ(seen, (QStringList{QStringLiteral("1.01"), QStringLiteral("1.02")}));
        }
        // The busy marker must be lifted in every case, including a failed upgrade.
        EXPECT_EQ(ui.busyDepth, 0);
        // In every case the user's file keeps its bytes, because only the working copy is
        // upgraded.
        EXPECT_EQ(bytesOf(path), before);
        data.closeCollectionFile();
        QFile::remove(path);
    }
}

TEST_F(CollectionDataTest, MissingDamagedAndBusyFilesAreRefusedWithTheirMessages)
{
    CollectionData data(ui);
    const QString missing = file(QStringLiteral("none.swl"));
    EXPECT_FALSE(data.openCollectionFile(missing));

    const QString junk = file(QStringLiteral("junk.swl"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are not a database, so the open must fail before any working copy is made.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(data.openCollectionFile(junk));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("junk.$sw"))));

    // A sound database of the right version that lacks the collection's tables.
    const QString foreign = file(QStringLiteral("foreign.swl"));
    {
        tome::Database db;
        ASSERT_TRUE(db.createDatabase(foreign.toStdString(), false, 1, "ZIP", false, "Blowfish",
                                      std::string(kDefaultCollectionPassword), true));
        db.setDatabaseName(foreign.toStdString());
        db.setPassword(std::string(kDefaultCollectionPassword));
        // A connection is needed to write the version comments, which are the only thing this file
        // shares with a real collection.
        db.connect();
        db.setComments("1.02");
        db.disconnect();
        db.setDatabaseName({});
    }
    EXPECT_FALSE(data.openCollectionFile(foreign));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("foreign.$sw"))));

    // A working copy that is already there (left by a crash) is not overwritten when the user
    // cancels the recovery question.
    const QString path = makeCollection(QStringLiteral("busy.swl"));
    const QString working = file(QStringLiteral("busy.$sw"));
    QFile w(working);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write("unsaved work");
    w.close();
    // This Cancel answers the recovery question, and the open must then fail without touching the
    // working copy.
    ui.answers.enqueue(MessageResult::Cancel);
    EXPECT_FALSE(data.openCollectionFile(path));
    EXPECT_EQ(bytesOf(working), QByteArray("unsaved work"));

    EXPECT_EQ(ui.texts(),
              (QStringList{QStringLiteral("Could not open the file ") + missing
                               + QStringLiteral(", please check it exists and try again."),
                           QStringLiteral("Could not open the file ") + junk
                               + QStringLiteral(", it may be corrupt, or not a valid Shelfwise file."),
                           QStringLiteral("Could not open the file ") + foreign
                               + QStringLiteral(", it may be corrupt, or not a valid Shelfwise file."),
                           QStringLiteral("The working copy of ") + path
                               + QStringLiteral(" was left behind when Shelfwise last closed unexpectedly, and may "
                                                "hold changes that were never saved.\r\n\r\nDo you want to open "
                                                "the recovered working copy?\r\n\r\nYes opens it with its "
                                                "changes; No discards it and opens the file as it was last saved.")}));
    // The first three messages must be errors. The fourth is the recovery question, whose kind is
    // not checked.
    for (const auto& m : ui.messages.mid(0, 3))
        EXPECT_EQ(m.kind, MessageKind::Error);
    EXPECT_FALSE(data.database().connected());
}

TEST_F(CollectionDataTest, ProtectedFileAsksForThePasswordUntilRightOrCancelled)
{
    const QString path = makeCollection(QStringLiteral("locked.swl"), [](tome::Database& db) {
        appendRow(db, "TABLE_SECURITY", [](tome::Table& t) {
            // The password is stored scrambled, keyed with the default collection password. The
            // hint is stored through TextCodec, and the open decodes it.
            const QByteArray scrambled = scrambleText(QByteArray("sesame"), QByteArray(kDefaultCollectionPassword.data()),
                                                      ScrambleDirection::Scramble);
            t.fieldByName("PASSWORD").setBytes(scrambled.toStdString());
            t.fieldByName("HINT").setString(TextCodec::encode(QStringLiteral("Ali Baba's word")));
            t.fieldByName("PROTECT_FILE").setBool(true);
        });
    });
    {
        CollectionData data(ui);
        // "Sesame" is refused because the comparison keeps case. That gives one retry message, and
        // "sesame" then opens the file.
        ui.passwordAnswers.enqueue(QStringLiteral("Sesame"));
        ui.passwordAnswers.enqueue(QStringLiteral("sesame"));
        ASSERT_TRUE(data.openCollectionFile(path));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Incorrect password, please try again.")});
        EXPECT_EQ(data.security().password, QStringLiteral("sesame"));
        EXPECT_EQ(data.security().hint, QStringLiteral("Ali Baba's word"));
        EXPECT_TRUE(data.security().protectFile);
        EXPECT_FALSE(data.security().protectFolders);
        data.closeCollectionFile();
    }
    {
        ui.messages.clear();
        CollectionData data(ui);
        // With no password answers queued, the scripted dialog cancels. The open fails with no
        // message and leaves no working copy.
        EXPECT_FALSE(data.openCollectionFile(path)) << "cancelled";
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_FALSE(data.database().connected());
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("locked.$sw"))));
    }
}

TEST_F(CollectionDataTest, ThePasswordIsAskedOnlyForOneSecurityRowWithAPasswordAndTheProtectFlag)
{
    struct Case {
        const char* name;
        int rows;
        const char* password;
    };
    // Case 1 has the protect flag but an empty password. Case 2 has two security rows, which the
    // code treats as no security at all, so protectFile reads false.
    const Case cases[] = {{"protect flag without a password", 1, ""}, {"two rows count as none", 2, "sesame"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeCollection(QStringLiteral("open.swl"), [&](tome::Database& db) {
            for (int i = 0; i < c.rows; ++i)
                appendRow(db, "TABLE_SECURITY", [&](tome::Table& t) {
                    t.fieldByName("PASSWORD").setBytes(scrambleText(QByteArray(c.password),
                                                                    QByteArray(kDefaultCollectionPassword.data()),
                                                                    ScrambleDirection::Scramble)
                                                           .toStdString());
                    t.fieldByName("PROTECT_FILE").setBool(true);
                    t.fieldByName("PROTECT_FOLDERS").setBool(true);
                });
        });
        CollectionData data(ui);
        ASSERT_TRUE(data.openCollectionFile(path)) << "no password is asked (the scripted dialog would cancel)";
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_TRUE(data.security().password.isEmpty());
        EXPECT_EQ(data.security().protectFile, c.rows == 1);
        data.closeCollectionFile();
        QFile::remove(path);
    }
}

TEST_F(CollectionDataTest, MultipleCurrenciesWithoutAValidDefaultAreTurnedOffInTheWorkingCopy)
{
    const QString path = makeCollection(QStringLiteral("money.swl"), [](tome::Database& db) {
        // This single currency row is the only currency, so the default of 7 below names none.
        appendRow(db, "TABLE_CURRENCY", [](tome::Table& t) { t.fieldByName("NAME").setString("Euro"); });
        appendRow(db, "TABLE_SETTINGS", [](tome::Table& t) {
            t.fieldByName("IMAGE_SAVE_MODE").setInt(0);
            t.fieldByName("CURRENCY_MULTIPLE_MODE").setBool(true);
            t.fieldByName("CURRENCY_DEFAULT").setInt(7);
            t.fieldByName("CUSTOM_DATA_MODE").setBool(true);
            t.fieldByName("CUSTOM_GENERAL_TAB_NAME").setString("Extras");
            t.fieldByName("CUSTOM_DISC_FIELD5").setString(TextCodec::encode(QStringLiteral("Qualité")));
        });
    });
    const QByteArray before = bytesOf(path);
    CollectionData data(ui);
    ASSERT_TRUE(data.openCollectionFile(path));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("This file uses multiple currencies, but the default local currency "
                                                     "is not selected or has been deleted. Multiple currencies will be disabled.")});
    EXPECT_FALSE(data.settings().multipleCurrencies);
    EXPECT_EQ(data.settings().imageSaveMode, 0);
    EXPECT_EQ(data.settings().defaultCurrency, 7);
    EXPECT_TRUE(data.settings().customData);
    EXPECT_EQ(data.settings().generalTabName, QStringLiteral("Extras"));
    // discFields counts from 0, so index 4 is CUSTOM_DISC_FIELD5.
    EXPECT_EQ(data.settings().discFields[4], QStringLiteral("Qualité"));
    // first() moves the cursor to the settings row before its field is read.
    data.ttSettings.first();
    EXPECT_FALSE(data.ttSettings.fieldByName("CURRENCY_MULTIPLE_MODE").asBool()) << "repaired in the working copy";
    EXPECT_EQ(bytesOf(path), before) << "but not in the user's file";

    // A default that names an existing currency is kept.
    ui.messages.clear();
    data.ttSettings.edit();
    data.ttSettings.fieldByName("CURRENCY_MULTIPLE_MODE").setBool(true);
    data.ttSettings.fieldByName("CURRENCY_DEFAULT").setInt(1);
    data.ttSettings.post();
    // readCollectionSettings re-reads ttSettings. Now that the default names an existing currency,
    // the multiple mode stays on with no message.
    data.readCollectionSettings();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(data.settings().multipleCurrencies);
    data.closeCollectionFile();
}

TEST_F(CollectionDataTest, NewCollectionSavedThenReopenedKeepsItsRowsAndVersion)
{
    CollectionData data(ui);
    // Creating a new collection opens an empty working copy at this path, with no user's file
    // behind it.
    ASSERT_TRUE(data.createCollectionDatabase(file(QStringLiteral("temp.$sw"))));
    EXPECT_TRUE(data.ttDVD.isOpen());
    data.ttDVD.append();
    data.ttDVD.fieldByName("TITLE").setString(TextCodec::encode(QStringLiteral("Amélie / Ωmega")));
    data.ttDVD.fieldByName("FOLDER_ID").setInt(-1);
    data.ttDVD.post();

    const QString target = file(QStringLiteral("saved.swl"));
    const QByteArray working = bytesOf(data.workingCopy());
    ASSERT_TRUE(data.saveCollectionFile(target));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(data.workingCopy(), file(QStringLiteral("temp.$sw"))) << "the working copy stays the working copy";
    // Saving writes a compacted copy to the target. The working copy stays in use with unchanged
    // bytes.
    EXPECT_EQ(bytesOf(data.workingCopy()), working) << "and is not rewritten: only the saved file is compacted";
    EXPECT_TRUE(data.ttDVD.isOpen());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    ASSERT_TRUE(data.closeCollectionFile());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("saved.swl")}) << "no working copy or temporary file is left";

    CollectionData reopened(ui);
    ASSERT_TRUE(reopened.openCollectionFile(target));
    // The save stamps the version "1.02" into the comments, and reopening checks it.
    EXPECT_EQ(reopened.database().getComments(), "1.02");
    ASSERT_EQ(reopened.ttDVD.recordCount(), 1);
    // Text outside Latin-1 must survive TextCodec encoding, the save and the reopen.
    EXPECT_EQ(TextCodec::decode(reopened.ttDVD.fieldByName("TITLE").bytes()), QStringLiteral("Amélie / Ωmega"));
    EXPECT_EQ(reopened.ttDVD.fieldByName("FOLDER_ID").asInt(), -1);
    EXPECT_EQ(reopened.ttDVD.activeIndexName(), "DVD_ID") << "after a save MainIndex falls back to the primary index";
    reopened.closeCollectionFile();
}

TEST_F(CollectionDataTest, SaveKeepsTheTargetsPermissions)
{
    const QString path = makeCollection(QStringLiteral("perm.swl"));
    // Mode 0640 differs from the default mode a new file gets, so keeping it shows the save copied
    // the target's permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    CollectionData data(ui);
    ASSERT_TRUE(data.openCollectionFile(path));
    ASSERT_TRUE(data.saveCollectionFile(path));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Masking with 07777 keeps the permission and special bits and drops the file-type bits
    // st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    data.closeCollectionFile();
}

TEST_F(CollectionDataTest, AFailedSaveLeavesTheTargetByteIdenticalAndNoTemporaryFile)
{
    const QString target = makeCollection(QStringLiteral("target.swl"), [](tome::Database& db) {
        appendRow(db, "TABLE_DVD", [](tome::Table& t) { t.fieldByName("TITLE").setString("Old content"); });
    });
    const QByteArray before = bytesOf(target);

    // Every step of the copy is made to fail in turn.
    const CollectionFileCopy::Step steps[] = {CollectionFileCopy::Step::Create, CollectionFileCopy::Step::Write,
                                              CollectionFileCopy::Step::Sync, CollectionFileCopy::Step::Check,
                                              CollectionFileCopy::Step::Rename};
    CollectionData data(ui);
    ASSERT_TRUE(data.createCollectionDatabase(file(QStringLiteral("temp.$sw"))));
    data.ttDVD.append();
    data.ttDVD.fieldByName("TITLE").setString("New content");
    data.ttDVD.post();
    const QByteArray working = bytesOf(data.workingCopy());
    for (const CollectionFileCopy::Step step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        ui.messages.clear();
        // failAt makes the copier fail at exactly the chosen step.
        data.saveCopier().failAt = [step](CollectionFileCopy::Step s) { return s == step; };
        EXPECT_FALSE(data.saveCollectionFile(target));
        EXPECT_EQ(ui.texts(),
                  QStringList{QStringLiteral("Could not save file, please check available disk space and try again.")});
        EXPECT_EQ(bytesOf(target), before);
        EXPECT_EQ(bytesOf(data.workingCopy()), working) << "the working copy is never rewritten";
        // Exactly these two files must remain, so no temporary file from the failed copy is left
        // behind.
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("target.swl"), QStringLiteral("temp.$sw")}));
        EXPECT_TRUE(data.ttDVD.isOpen()) << "the collection stays open";
    }
    // Clearing failAt restores normal saving, and the target then receives the new content.
    data.saveCopier().failAt = nullptr;
    ui.messages.clear();
    EXPECT_TRUE(data.saveCollectionFile(target));
    EXPECT_NE(bytesOf(target), before);
    data.closeCollectionFile();
}

} // namespace
} // namespace shelfwise
