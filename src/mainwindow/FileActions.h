// The main window's file actions: New, Open, opening a recent file, Save, Save As and Close, with the
// unsaved-changes prompt, the title-bar text, the first status panel's transient texts and the two
// image-file lists that follow the save cycle. It holds the window's file state (current file,
// modified flag) and talks to the user only through UiServices, so tests drive it without a screen.
#pragma once

#include "images/ImageStore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shelfwise {

class AppPaths;
class CollectionData;
class FileActionsView;
class ProgramSettings;
class RecentFiles;
class UiServices;

class FileActions {
public:
    FileActions(const AppPaths& paths, UiServices& ui, CollectionData& data, RecentFiles& recent,
                const ProgramSettings& settings, FileActionsView& view);

    static QString fileFilter() { return QStringLiteral("Shelfwise files (*.swl)|*.SWL"); }

    void newCollection();
    void open();
    // Opens `path` as choosing it from the recent-files list does (also the start-up open).
    bool openRecent(const QString& path);
    void save();
    void saveAs();
    void close();

    // The unsaved-changes prompt. False when the action must stop (Cancel). With `needCurrentFile`
    // (Close, closing the window) it also stops when Yes did not produce a current file.
    bool promptToSave(bool needCurrentFile = false);

    // Closing the window: the prompt, then the working copy is closed. False refuses the close.
    bool closeForExit();

    // The desktop or the system is ending the program (a termination signal): nothing may be asked.
    // An unchanged collection is closed as Close does, its working copy removed; a changed one is
    // disconnected and unlocked with its working copy left on disk, so the next open offers to
    // recover it. The current file stays named; afterwards no collection is open and nothing counts
    // as modified, so the window's own close goes through without a question.
    void closeForTermination();

    // The session manager asks to save before the session ends: the prompt of a close. False when
    // the user cancelled (the session manager then cancels the logout). No discards the changes, so
    // the termination that follows removes the working copy instead of keeping it for recovery.
    bool commitData();

    QString currentFile() const { return m_currentFile; }
    void setCurrentFile(const QString& file) { m_currentFile = file; }
    bool modified() const { return m_modified; }
    // Every change marks the collection modified and enables Save.
    void setModified(bool modified);
    bool collectionOpen() const { return m_open; }
    // For callers that open a collection themselves (the welcome wizard's steps).
    void setCollectionOpen(bool open) { m_open = open; }

    // Image files written into the Images folder since the last save (deleted when changes are
    // discarded), and image files to delete at the next successful save.
    QStringList& imagesAdded() { return m_imagesAdded; }
    QStringList& imagesToDelete() { return m_imagesToDelete; }
    // Writes and removes the files of those lists; a successful save removes the scheduled files
    // that no collection names any more.
    ImageStore& imageStore() { return m_imageStore; }

    // Title-bar texts.
    static QString baseTitle() { return QStringLiteral("Shelfwise "); }
    static QString newCollectionTitle() { return QStringLiteral("Shelfwise - [New collection] "); }
    static QString fileTitle(const QString& file) { return QStringLiteral("Shelfwise - [") + file + QStringLiteral("] "); }

private:
    enum class PromptOutcome { GoOn, Discarded, Stop };
    // The unsaved-changes prompt; Discarded when the user answered No.
    PromptOutcome askToSave(bool needCurrentFile);
    // `askReadOnly`: the target was picked in the save dialog, so a read-only file may be replaced
    // when the user confirms it; the current file's own Save refuses one.
    bool saveTo(const QString& target, const QString& statusText, bool askReadOnly);
    void afterSuccessfulSave(const QString& target);
    void applyUpgradedFlag();
    // The folder the Open and Save dialogs start in: the documents folder of the options when it
    // exists, else one that does.
    QString documentsFolder() const;
    // After a successful open: the open state, the current file and the tree. False when the tree
    // cannot be read: the collection is closed and refused with the damaged-file message.
    bool showOpened(const QString& path);
    void enterNoCollection();
    QString previousWorkingCopy() const;
    void dropWorkingCopy(const QString& previous);
    void addRecent(const QString& path);
    // The image files the open collection names; nothing when its rows cannot be read.
    std::optional<QSet<QString>> referencedImages();

    const AppPaths& m_paths;
    UiServices& m_ui;
    CollectionData& m_data;
    RecentFiles& m_recent;
    const ProgramSettings& m_settings;
    FileActionsView& m_view;
    QString m_currentFile;
    bool m_modified = false;
    bool m_open = false;
    QStringList m_imagesAdded;
    QStringList m_imagesToDelete;
    ImageStore m_imageStore;
};

} // namespace shelfwise
