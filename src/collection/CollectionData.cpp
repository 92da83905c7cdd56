#include "collection/CollectionData.h"

#include "storage/PasswordDigest.h"

#include "collection/CollectionSettingsRead.h"
#include "collection/CollectionUpgrade.h"
#include "collection/FileBytes.h"
#include "collection/TextCodec.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CurrencyRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "collection/rows/SecurityRow.h"
#include "collection/rows/SettingsRow.h"
#include "program/UiServices.h"

#include "storage/Error.h"
#include "storage/Filter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace shelfwise {

namespace {

const QString kCouldNotCreateTemp =
    QStringLiteral("Could not create temporary file, please check available disk space and try again.");

QString openFailedText(const QString& path)
{
    return QStringLiteral("Could not open the file ") + path
        + QStringLiteral(", it may be corrupt, or not a valid ") + QStringLiteral("Shelfwise") + QStringLiteral(" file.");
}

std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Why the working copy `working` could not be made or filled, from the system's error number:
// a folder we may not write to, a full disk, or the system's own words.
QString workingCopyFailedText(const QString& working, int error)
{
    if (error == 0 || error == ENOSPC || error == EDQUOT)
        return kCouldNotCreateTemp;
    const QString folder = QFileInfo(working).absolutePath();
    const bool folderReadOnly = error == EROFS
        || ((error == EACCES || error == EPERM)
            && (!QFileInfo::exists(working) || ::faccessat(AT_FDCWD, native(folder).c_str(), W_OK, AT_EACCESS) != 0));
    if (folderReadOnly)
        return QStringLiteral("Could not create the working copy ") + working + QStringLiteral(": the folder ") + folder
            + QStringLiteral(" is read-only.");
    return QStringLiteral("Could not create the working copy ") + working + QStringLiteral(": ")
        + QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(".");
}

// The engine's texts for data it found damaged (a structure pointing outside the file or breaking
// the format's limits, a file that is no database, compressed bytes that do not decompress).
bool isDamageText(std::string_view text)
{
    return text.find("' is damaged") != std::string_view::npos
        || text.find("' is a invalid TomeDB") != std::string_view::npos || text == "Compressed data is damaged";
}

QString damagedSaveText(const std::string& engineText)
{
    return QStringLiteral("Could not save file, the collection data is damaged: ") + QString::fromStdString(engineText);
}

// Why a save refuses a target that is no regular file.
QString notAFileText(const CollectionFileCopy::Target& target)
{
    using Kind = CollectionFileCopy::Target::Kind;
    const QString start = QStringLiteral("Could not save the file ") + target.path;
    switch (target.kind) {
    case Kind::Folder:
        return start + QStringLiteral(", it is a folder, not a file.");
    case Kind::Device:
        return start + QStringLiteral(", it is a device, not a file.");
    case Kind::Fifo:
        return start + QStringLiteral(", it is a named pipe, not a file.");
    case Kind::Socket:
        return start + QStringLiteral(", it is a socket, not a file.");
    default:
        return start + QStringLiteral(", its path cannot be followed to a file.");
    }
}

// A descriptor of the file a save replaces, closed on a helper thread when the save ends: the last
// close frees the file's blocks, which may wait for the disk.
struct ReplacedFile {
    explicit ReplacedFile(const QString& path)
        : fd(::open(native(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~ReplacedFile() { closeInBackground({fd}); }
    int fd;
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
};

QString inUseText(const QString& path)
{
    return QStringLiteral("The file ") + path + QStringLiteral(" is already open in another Shelfwise window.");
}

QString recoverText(const QString& path)
{
    return QStringLiteral("The working copy of ") + path
        + QStringLiteral(" was left behind when Shelfwise last closed unexpectedly, and may hold changes that "
                         "were never saved.\r\n\r\nDo you want to open the recovered working copy?\r\n\r\n"
                         "Yes opens it with its changes; No discards it and opens the file as it was last saved.");
}

// A version text as a number, read the same way whatever the system's decimal separator.
std::optional<double> versionNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);   // QString::toDouble uses the C locale
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

CollectionData::CollectionData(UiServices& ui, CollectionKeys keys) : m_ui(ui), m_keys(std::move(keys)) {}

CollectionData::~CollectionData()
{
    try {
        closeTables();
        m_db.disconnect();
    } catch (const tome::Error&) {
    }
}

void CollectionData::setUpgradeHandlers(UpgradeNotice notice, Upgrader upgrader)
{
    m_upgradeNotice = std::move(notice);
    m_upgrader = std::move(upgrader);
}

QString CollectionData::workingCopyPath(const QString& file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    QString name = info.fileName();
    if (!suffix.isEmpty())
        name.chop(suffix.size() + 1);
    return QDir(info.path()).filePath(name + QStringLiteral(".$sw"));
}

void CollectionData::closeTables()
{
    for (tome::Table* t : {&ttDVD, &ttDisc, &ttCastCrew, &ttPurchase, &ttFolder, &ttSecurity, &ttSettings, &ttLoan,
                           &ttCurrency, &ttCustom})
        t->close();
}

void CollectionData::resetConnection()
{
    closeTables();
    m_db.disconnect();
    m_db.setDatabaseName({});
    m_db.setPassword({});
}

void CollectionData::connectTo(const QString& path)
{
    resetConnection();
    m_db.setDatabaseName(native(path));
    m_db.setPassword(m_keys.password);
    m_db.connect();
    m_db.checkAccess();
}

void CollectionData::openTables()
{
    struct Binding {
        tome::Table* table;
        const char* name;
        const char* index;
    };
    // The order in which the tables are opened after an open.
    const Binding bindings[] = {
        {&ttDVD, DvdRow::kTable, tables::kMainIndex},
        {&ttDisc, DiscRow::kTable, tables::kMainIndex},
        {&ttPurchase, PurchaseRow::kTable, ""},
        {&ttCastCrew, CastCrewRow::kTable, ""},
        {&ttFolder, FolderRow::kTable, tables::kMainIndex},
        {&ttSecurity, SecurityRow::kTable, ""},
        {&ttSettings, SettingsRow::kTable, ""},
        {&ttLoan, LoanRow::kTable, ""},
        {&ttCurrency, CurrencyRow::kTable, ""},
        {&ttCustom, CustomRow::kTable, ""},
    };
    for (const Binding& b : bindings) {
        b.table->close();
        b.table->setDatabaseName(m_db.databaseName());
        b.table->setTableName(b.name);
        b.table->setIndexName(b.index);
        tome::FilterOptions options;
        options.caseInsensitive = b.table != &ttLoan;
        b.table->setFilterOptions(options);
        b.table->open();
    }
}

bool CollectionData::letGoOfPrevious()
{
    bool ok = true;
    try {
        resetConnection();
    } catch (const tome::Error&) {
        ok = false;
    }
    m_lock.release();
    m_workingCopy.clear();
    m_ownsWorkingCopy = false;
    m_recovered = false;
    return ok;
}

void CollectionData::abandonOpen()
{
    try {
        resetConnection();
    } catch (const tome::Error&) {
        m_db.setDatabaseName({});
    }
    if (m_ownsWorkingCopy && !m_workingCopy.isEmpty())
        m_lock.removeAndRelease();
    m_lock.release();
    m_workingCopy.clear();
    m_ownsWorkingCopy = false;
    m_recovered = false;
}

bool CollectionData::createCollectionDatabase(const QString& path)
{
    try {
        resetConnection();
    } catch (const tome::Error&) {
        return false;
    }
    m_workingCopy.clear();
    m_ownsWorkingCopy = false;
    m_recovered = false;
    const WorkingCopyLock::Claim claim =
        m_lock.path() == path ? WorkingCopyLock::Claim::Stale : m_lock.claim(path);
    if (claim == WorkingCopyLock::Claim::InUse) {
        m_ui.message(MessageKind::Error, inUseText(path));
        return false;
    }
    if (!CollectionSchema::createDatabase(m_db, native(path), m_ui, m_keys)) {
        if (claim == WorkingCopyLock::Claim::Created)
            m_lock.removeAndRelease();
        m_lock.release();
        return false;
    }
    m_workingCopy = path;
    m_ownsWorkingCopy = true;
    try {
        connectTo(path);
        openTables();
    } catch (const tome::Error&) {
        m_ui.message(MessageKind::Error, kCouldNotCreateTemp);
        abandonOpen();
        return false;
    }
    readCollectionSettings();
    readSecurityRecord();
    return true;
}

bool CollectionData::createNewCollection(const QString& folder)
{
    try {
        resetConnection();
    } catch (const tome::Error&) {
        return false;
    }
    m_lock.release();
    m_workingCopy.clear();
    m_ownsWorkingCopy = false;
    m_recovered = false;
    const QString path = m_lock.claimUnique(folder, QStringLiteral("temp-"), QStringLiteral(".$sw"));
    if (path.isEmpty()) {
        m_ui.message(MessageKind::Error, kCouldNotCreateTemp);
        return false;
    }
    return createCollectionDatabase(path);
}

bool CollectionData::prepareWorkingCopy(const QString& path)
{
    const QString working = workingCopyPath(path);
    switch (m_lock.claim(working)) {
    case WorkingCopyLock::Claim::InUse:
        m_ui.message(MessageKind::Error, inUseText(path));
        return false;
    case WorkingCopyLock::Claim::Failed:
        m_ui.message(MessageKind::Error, workingCopyFailedText(working, m_lock.lastError()));
        return false;
    case WorkingCopyLock::Claim::Stale:
        switch (m_ui.message(MessageKind::Confirmation, recoverText(path), MessageButtons::YesNoCancel)) {
        case MessageResult::Yes:
            // Opened as it is; it stays on disk if this open fails, and is ours once it succeeds.
            m_workingCopy = working;
            m_recovered = true;
            return true;
        case MessageResult::No:
            break;   // discarded: filled from the file below
        default:
            m_lock.release();
            return false;
        }
        break;
    case WorkingCopyLock::Claim::Created:
        break;
    }
    m_workingCopy = working;
    m_ownsWorkingCopy = true;
    if (!m_lock.fillFrom(path)) {
        m_ui.message(MessageKind::Error, workingCopyFailedText(working, m_lock.lastError()));
        abandonOpen();
        return false;
    }
    return true;
}

bool CollectionData::checkVersion(const QString& path)
{
    std::string comment;
    try {
        comment = m_db.getComments();
    } catch (const tome::Error&) {
        return true;   // an unreadable comment is no reason to refuse the file
    }
    const QString version = TextCodec::decode(comment).trimmed();
    const std::optional<double> number = versionNumber(version);
    if (version.isEmpty() || !number) {
        m_ui.message(MessageKind::Error,
                     QStringLiteral("The file you are trying to load is not marked as a valid Shelfwise file."));
        return false;
    }
    const double current = *versionNumber(QString::fromLatin1(kCollectionVersion.data(),
                                                             static_cast<qsizetype>(kCollectionVersion.size())));
    if (*number > current) {
        m_ui.message(MessageKind::Error, QStringLiteral("Incompatible file...\r\n\r\nThe file you are trying to load "
                                                        "is from an newer version of Shelfwise."));
        return false;
    }
    if (*number == current)
        return true;

    // An older format: upgraded in the working copy when the user agrees.
    if (!m_upgradeNotice || !m_upgradeNotice())
        return false;
    std::optional<QString> error;
    {
        BusyGuard busy(m_ui);
        if (m_status)
            m_status(QStringLiteral("<B> Upgrading file..."));
        try {
            const QString target =
                QString::fromLatin1(kCollectionVersion.data(), static_cast<qsizetype>(kCollectionVersion.size()));
            error = m_upgrader ? m_upgrader(m_db, version, target)
                               : CollectionUpgrade::upgradeCollectionFile(m_db, version, target,
                                                                          [this] { m_ui.keepResponsive(); });
        } catch (const tome::Error& e) {
            error = QString::fromStdString(e.what());
        }
    }
    if (error) {
        m_ui.message(MessageKind::Error,
                     *error + QStringLiteral("\r\nPlease contact Shelfwise support with a copy of the file ")
                         + QFileInfo(path).fileName() + QStringLiteral(" so we can help."));
        return false;
    }
    if (m_status)
        m_status(QString());
    m_ui.message(MessageKind::Information, QStringLiteral("File upgrade completed successfully!"));
    m_upgraded = true;
    return true;
}

bool CollectionData::writtenWithOurKey() const
{
    return m_db.passwordDigestText() == tome::passwordDigestText(m_keys.password);
}

QString CollectionData::otherKeyText()
{
    return QStringLiteral("The password of this collection was stored with a different collection key, so it "
                          "cannot be checked here.\r\n\r\nOpen it with the Shelfwise installation that wrote it, "
                          "or set the same collection key in its options.");
}

bool CollectionData::askPassword()
{
    return m_ui.unlock({QStringLiteral("Unlock File"), QStringLiteral("Please enter your password to open this file."),
                        m_security.password, m_security.hint});
}

bool CollectionData::openCollectionFile(const QString& path)
{
    // The collection this open replaces is let go of first, whatever happens next: a working copy
    // still held after a failed open would be taken for one left by a crash when opened again.
    const bool released = letGoOfPrevious();
    if (!QFileInfo(path).isFile()) {
        m_ui.message(MessageKind::Error, QStringLiteral("Could not open the file ") + path
                                             + QStringLiteral(", please check it exists and try again."));
        return false;
    }
    m_upgraded = false;
    if (!released) {
        m_ui.message(MessageKind::Error, openFailedText(path));
        return false;
    }

    // The user's file is only read: copied to a working copy made for this open (or recovered),
    // where every check runs.
    if (!prepareWorkingCopy(path))
        return false;
    const QString working = m_workingCopy;

    try {
        connectTo(working);
    } catch (const tome::Error&) {
        m_ui.message(MessageKind::Error, openFailedText(m_recovered ? working : path));
        abandonOpen();
        return false;
    }
    if (!checkVersion(path)) {
        abandonOpen();
        return false;
    }
    try {
        // The version check leaves the working copy connected; only an upgrade, which changed the
        // tables under the connection, needs a fresh one.
        if (m_upgraded || !m_db.connected())
            connectTo(working);
        openTables();
        readSecurityRecord();
    } catch (const tome::Error&) {
        m_ui.message(MessageKind::Error, openFailedText(path));
        abandonOpen();
        return false;
    }
    if (!m_security.password.isEmpty() && !writtenWithOurKey()) {
        // The password was scrambled with another collection key: it would never match what the
        // user types, so say why instead of asking for ever.
        m_ui.message(MessageKind::Error, otherKeyText());
        abandonOpen();
        return false;
    }
    if (!m_security.password.isEmpty() && m_security.protectFile && !askPassword()) {
        abandonOpen();
        return false;
    }
    try {
        readCollectionSettings();
    } catch (const tome::Error&) {
        m_ui.message(MessageKind::Error, openFailedText(path));
        abandonOpen();
        return false;
    }
    m_ownsWorkingCopy = true;
    return true;
}

bool CollectionData::saveTargetAllowed(const CollectionFileCopy::Target& target, ReadOnlyTarget readOnly)
{
    using Kind = CollectionFileCopy::Target::Kind;
    if (target.kind != Kind::Regular && target.kind != Kind::Missing) {
        m_ui.message(MessageKind::Error, notAFileText(target));
        return false;
    }
    if (target.kind == Kind::Missing || !target.readOnly)
        return true;
    if (readOnly == ReadOnlyTarget::Refuse) {
        m_ui.message(MessageKind::Error,
                     QStringLiteral("Could not save the file ") + target.path + QStringLiteral(", it is read-only."));
        return false;
    }
    return m_ui.message(MessageKind::Confirmation,
                        QStringLiteral("The file ") + target.path + QStringLiteral(" is read-only. Replace it?"),
                        MessageButtons::YesNo)
        == MessageResult::Yes;
}

std::optional<std::string> CollectionData::checkCopy(const std::string& path) const
{
    tome::Database copy("shelfwise-save-check:" + path, this);
    try {
        copy.setFileName(path);
        copy.setPassword(m_keys.password);
        copy.checkAccess();
        for (const std::string& name : copy.tableNames()) {
            tome::Table table;
            table.setDatabaseName(copy.databaseName());
            table.setTableName(name);
            table.open();   // loads the record tab and walks every index chain
            table.close();
        }
        copy.disconnect();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

bool CollectionData::saveCollectionFile(const QString& requested, ReadOnlyTarget readOnly)
{
    const QString failed = QStringLiteral("Could not save file, please check available disk space and try again.");
    if (m_workingCopy.isEmpty() || !m_db.connected()) {
        m_ui.message(MessageKind::Error, failed);
        return false;
    }
    // What the target is, found before anything opens it (opening a named pipe waits for a writer).
    const CollectionFileCopy::Target target = CollectionFileCopy::target(requested);
    if (target.path == QFileInfo(m_workingCopy).absoluteFilePath()) {
        m_ui.message(MessageKind::Error, failed);
        return false;
    }
    if (!saveTargetAllowed(target, readOnly))
        return false;
    // The version is stamped first, so that the compacted file carries it.
    try {
        m_db.setComments(std::string(kCollectionVersion));
    } catch (const tome::Error&) {
        // Saved without it, as the file was.
    }
    // The compaction writes the compacted collection straight into the target's temporary file,
    // which is synced and renamed into place. The working copy is only the program's scratch copy:
    // it is not rewritten, so a save writes the collection once.
    std::unique_ptr<CollectionFileCopy::Stream> stream = m_copier.stream(target.path);
    if (!stream) {
        m_ui.message(MessageKind::Error, failed);
        return false;
    }
    const ReplacedFile replaced(target.path);
    bool finished = false;   // the compaction got as far as the target
    bool copied = false;
    std::optional<std::string> damage;
    try {
        tome::Database::CompactOptions options;
        options.copyOnly = true;
        options.copyTo = stream.get();
        options.beforeReplace = [&](const std::string&) {
            finished = true;
            copied = stream->commit();
            return copied;
        };
        m_db.compact(options);
    } catch (const std::exception& e) {
        // Damage stops the save: copying the working copy instead would put the damage in the
        // user's file. Anything else leaves the working copy as it was; it is saved as it is below.
        if (isDamageText(e.what()))
            damage = e.what();
    }
    stream.reset();
    if (!finished && !damage) {
        // The copy is opened and its tables loaded before it takes the target's place. The copy
        // is the working copy byte for byte, so its problems are told under that name.
        copied = m_copier.copy(m_workingCopy, target.path, [&](const std::string& temporary) {
            std::optional<std::string> problem = checkCopy(temporary);
            if (problem && isDamageText(*problem)) {
                const std::string workingName = native(m_workingCopy);
                for (auto at = problem->find(temporary); at != std::string::npos; at = problem->find(temporary, at))
                    problem->replace(at, temporary.size(), workingName);
                damage = problem;
            }
            return !problem;
        });
    }
    if (damage) {
        m_ui.message(MessageKind::Error, damagedSaveText(*damage));
        return false;
    }
    if (!copied) {
        m_ui.message(MessageKind::Error, failed);
        return false;
    }
    m_upgraded = false;
    return true;
}

bool CollectionData::closeCollectionFile()
{
    return closeConnection(true);
}

bool CollectionData::closeKeepingWorkingCopy()
{
    return closeConnection(false);
}

bool CollectionData::closeConnection(bool removeWorkingCopy)
{
    try {
        resetConnection();
        for (tome::Table* t : {&ttDVD, &ttDisc, &ttCastCrew, &ttPurchase, &ttFolder, &ttSecurity, &ttSettings,
                               &ttLoan, &ttCurrency, &ttCustom})
            t->setDatabaseName({});
    } catch (const tome::Error&) {
        return false;
    }
    if (removeWorkingCopy && m_ownsWorkingCopy && !m_workingCopy.isEmpty())
        m_lock.removeAndRelease();
    m_lock.release();
    m_workingCopy.clear();
    m_ownsWorkingCopy = false;
    m_recovered = false;
    return true;
}

void CollectionData::abandonOpenedCollection()
{
    if (m_recovered)
        m_ownsWorkingCopy = false;
    abandonOpen();
}

void CollectionData::readSecurityRecord()
{
    m_security = readCollectionSecurity(ttSecurity, m_keys.password);
}

void CollectionData::readCollectionSettings()
{
    m_settings = shelfwise::readCollectionSettings(ttSettings, ttCurrency, m_ui);
}

} // namespace shelfwise
