// CollectionData: the collection data module -- the database object connected to the working copy
// of the open collection, the ten table cursors, and the file lifecycle: create, open, save, close,
// with the security and settings values read at open.
//
// A collection is never edited in its own file. Opening copies the file to a working copy beside it
// (the file's name with the extension ".$sw"), checks the copy (readable, marked as a collection,
// the format version, the password) and connects to it; every change goes into the working copy;
// saving stamps the version and compacts the working copy into the target through a temporary file
// and a rename; closing disconnects and deletes the working copy.
//
// Sound forms chosen here:
//   - Opening never writes to, locks or connects to the user's file: it is only read by the copy,
//     and every check runs on the working copy.
//   - The working copy is created exclusively and locked for as long as the collection is open
//     (WorkingCopyLock). Opening a file whose working copy another instance holds is refused with
//     "The file ... is already open in another Shelfwise window."; a working copy that exists but
//     that nobody holds was left by a crash and is offered for recovery (open it as a modified
//     collection, discard it and open the file, or cancel) before anything overwrites it. A failed
//     open removes the working copy it made, never one it recovered.
//   - A new collection's working copy gets a unique name ("temp-XXXXXX.$sw") in the per-user data
//     folder (createNewCollection), so several instances can each start a new collection.
//   - Versions are compared as numbers read in the C locale ("1.02" whatever the system's decimal
//     separator); a comment that is no number is refused like an empty one.
//   - Engine errors during creation are reported with the creation message instead of escaping.
//   - Saving writes the compacted collection straight into a temporary file beside the target,
//     synced and renamed into place, so a save writes the collection once; the working copy, only
//     the program's scratch copy, is not rewritten. A compaction that finds the data damaged stops
//     the save ("Could not save file, the collection data is damaged: ..."), the target untouched.
//     When the compaction cannot run for another reason, the working copy is saved as it is, once
//     the copy has been opened and every table of it loaded.
//   - A save writes only a regular file (or a new one), following a symbolic link to the file it
//     names; a device, named pipe, socket or folder is refused before it is opened. A read-only
//     file is refused, unless the caller lets the user confirm replacing it (Save As). The
//     replaced file keeps its permissions, owner and group.
//   - Opening lets go of the previous collection first, whatever happens next, so a failed open
//     never leaves that collection's working copy held. A working copy that cannot be made says
//     why: a read-only folder, a full disk, or the system's own text.
//
// Every message goes through UiServices. The notice before upgrading an older format is handed in
// (setUpgradeHandlers); without it an older file is refused as if the notice were cancelled. The
// upgrade itself is CollectionUpgrade unless another upgrader is handed in with the notice.
#pragma once

#include "collection/CollectionFileCopy.h"
#include "collection/CollectionSettings.h"
#include "collection/CollectionSchema.h"
#include "collection/WorkingCopyLock.h"

#include "storage/Database.h"
#include "storage/Table.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace shelfwise {

class UiServices;

class CollectionData {
public:
    // Shows the upgrade notice; true when the user chose to go on.
    using UpgradeNotice = std::function<bool()>;
    // Upgrades the connected working copy from `fileVersion` to `currentVersion`; an error text on
    // failure, nothing on success.
    using Upgrader = std::function<std::optional<QString>(tome::Database&, const QString& fileVersion,
                                                          const QString& currentVersion)>;
    // Shows a text in the first status panel ("" clears it).
    using StatusText = std::function<void(const QString&)>;

    explicit CollectionData(UiServices& ui, CollectionKeys keys = {});
    ~CollectionData();
    CollectionData(const CollectionData&) = delete;
    CollectionData& operator=(const CollectionData&) = delete;

    // `upgrader` empty: CollectionUpgrade::upgradeCollectionFile, keeping the window responsive.
    void setUpgradeHandlers(UpgradeNotice notice, Upgrader upgrader = {});
    void setStatusText(StatusText status) { m_status = std::move(status); }

    // A new, empty collection at `path` (the new-collection working copy), connected with its tables
    // open and its (default) settings and security read.
    // The path is claimed like a working copy: refused while another instance holds it.
    bool createCollectionDatabase(const QString& path);
    // A new, empty collection whose working copy is made under a unique name in `folder` (the
    // per-user data folder).
    bool createNewCollection(const QString& folder);
    bool openCollectionFile(const QString& path);
    // What a save does with a read-only target: refuse it (Save), or ask whether to replace it (a
    // file the user picked in the save dialog).
    enum class ReadOnlyTarget { Refuse, Ask };
    bool saveCollectionFile(const QString& target, ReadOnlyTarget readOnly = ReadOnlyTarget::Refuse);
    bool closeCollectionFile();
    // Disconnects from the open collection and releases its lock but leaves its working copy on disk,
    // as a crash would, so the next open offers it for recovery (the program is ending with unsaved
    // changes and may not ask about them).
    bool closeKeepingWorkingCopy();
    // Closes a collection that opened but proved unreadable past the open's checks (its tree could
    // not be read), as a failed open ends: the working copy this open made is removed, a recovered
    // one stays on disk.
    void abandonOpenedCollection();
    // The security and settings values are read, and the settings repaired, through
    // CollectionSettingsRead; CollectionSettingsStore writes them and calls these to read them back.
    void readSecurityRecord();
    void readCollectionSettings();

    // The working copy of a collection file.
    static QString workingCopyPath(const QString& file);

    bool upgraded() const { return m_upgraded; }
    // The open collection is a working copy recovered after a crash: it holds changes the file
    // does not have, so the caller marks the collection modified.
    bool recovered() const { return m_recovered; }
    // The connected working copy ("" when none).
    const QString& workingCopy() const { return m_workingCopy; }
    const CollectionSecurity& security() const { return m_security; }
    const CollectionSettings& settings() const { return m_settings; }
    const CollectionKeys& keys() const { return m_keys; }

    tome::Database& database() { return m_db; }
    // The steps of Save's copy; tests make them fail.
    CollectionFileCopy& saveCopier() { return m_copier; }
    // The working copy's lock; tests make its claim fail.
    WorkingCopyLock& workingCopyLock() { return m_lock; }

    tome::Table ttDVD{this};
    tome::Table ttDisc{this};
    tome::Table ttCastCrew{this};
    tome::Table ttPurchase{this};
    tome::Table ttFolder{this};
    tome::Table ttSecurity{this};
    tome::Table ttSettings{this};
    tome::Table ttLoan{this};
    tome::Table ttCurrency{this};
    tome::Table ttCustom{this};

private:
    void connectTo(const QString& path);
    void resetConnection();
    void closeTables();
    void openTables();
    // Disconnects, forgets the name and password and removes the working copy this object made.
    void abandonOpen();
    // Close: disconnects, unbinds the tables and releases the lock; removes the working copy this
    // object made when `removeWorkingCopy` is set.
    bool closeConnection(bool removeWorkingCopy);
    // Disconnects from the collection that an open replaces and lets go of its working copy, which
    // stays on disk (only Close removes one). False when the engine raised an error.
    bool letGoOfPrevious();
    // Whether the target of a save may be written, with the message shown when it may not.
    bool saveTargetAllowed(const CollectionFileCopy::Target& target, ReadOnlyTarget readOnly);
    // Opens a finished copy of the collection and loads every table; the engine's error text when
    // that fails.
    std::optional<std::string> checkCopy(const std::string& path) const;
    bool checkVersion(const QString& path);
    bool askPassword();
    // The file's password digest is that of our collection key (files we write always carry it).
    bool writtenWithOurKey() const;

public:
    // Shown when a protected file's password was stored with another collection key.
    static QString otherKeyText();

private:
    // Claims the working copy of `path` and fills it; false (with its message shown) when the open
    // cannot go on.
    bool prepareWorkingCopy(const QString& path);

    UiServices& m_ui;
    CollectionKeys m_keys;
    tome::Database m_db{std::string(), this};
    CollectionFileCopy m_copier;
    UpgradeNotice m_upgradeNotice;
    Upgrader m_upgrader;
    StatusText m_status;
    QString m_workingCopy;
    bool m_ownsWorkingCopy = false;
    WorkingCopyLock m_lock;
    bool m_recovered = false;
    bool m_upgraded = false;
    CollectionSecurity m_security;
    CollectionSettings m_settings;
};

} // namespace shelfwise
