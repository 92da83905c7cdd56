/*
 * Implements the main window's file commands over CollectionData, keeping the current file name,
 * the modified flag and the open flag in step with the view. Each command that replaces or closes
 * the collection first runs the unsaved-changes prompt, and New and Open also remove the working
 * copy left by the collection they replace. Saves go through saveTo, which on success clears the
 * modified state, disables Save and settles the two image lists against the images the saved
 * collection names. Transient status texts are shown through StatusRestorer, which puts the
 * earlier text back when it leaves scope, on early returns and exceptions as well.
 */
#include "mainwindow/FileActions.h"

#include "program/AppPaths.h"
#include "collection/CollectionData.h"
#include "collection/CollectionExtension.h"
#include "program/ProgramSettings.h"
#include "program/RecentFiles.h"
#include "program/UserFolders.h"
#include "program/UiServices.h"
#include "mainwindow/FileActionsView.h"

#include <QFile>
#include <QFileInfo>

namespace shelfwise {

namespace {

const QString kOpening = QStringLiteral("<B>Opening...");
const QString kSaving = QStringLiteral("<B>Saving...");

// Puts the first status panel back to what it showed before, whatever happens in between.
class StatusRestorer {
public:
    // The current text is saved before the transient one replaces it, so the destructor can
    // restore it.
    StatusRestorer(FileActionsView& view, const QString& transient) : m_view(view), m_saved(view.statusText())
    {
        m_view.setStatusText(transient);
    }
    ~StatusRestorer() { m_view.setStatusText(m_saved); }
    // Copying is deleted so that only one object restores the text.
    StatusRestorer(const StatusRestorer&) = delete;
    StatusRestorer& operator=(const StatusRestorer&) = delete;

private:
    FileActionsView& m_view;
    QString m_saved;
};

} // namespace

FileActions::FileActions(const AppPaths& paths, UiServices& ui, CollectionData& data, RecentFiles& recent,
                         const ProgramSettings& settings, FileActionsView& view)
    : m_paths(paths), m_ui(ui), m_data(data), m_recent(recent), m_settings(settings), m_view(view),
      m_imageStore(paths.imagesDir())
{
}

// Passing false only clears the flag and leaves Save enabled; the Save button is turned off by the
// successful save and close paths instead.
void FileActions::setModified(bool modified)
{
    m_modified = modified;
    if (modified)
        m_view.setSaveEnabled(true);
}

bool FileActions::promptToSave(bool needCurrentFile)
{
    return askToSave(needCurrentFile) != PromptOutcome::Stop;
}

FileActions::PromptOutcome FileActions::askToSave(bool needCurrentFile)
{
    // An unchanged collection never asks and always goes on.
    if (!m_modified)
        return PromptOutcome::GoOn;
    const MessageResult answer = m_ui.message(MessageKind::Warning,
                                              QStringLiteral("Do you want to save changes to this collection?"),
                                              MessageButtons::YesNoCancel);
    if (answer == MessageResult::Cancel)
        return PromptOutcome::Stop;
    if (answer == MessageResult::Yes) {
        // After Yes the result is Stop only when a current file is required and the collection
        // still has no file name, for example when the Save dialog was cancelled.
        save();
        return !needCurrentFile || !m_currentFile.isEmpty() ? PromptOutcome::GoOn : PromptOutcome::Stop;
    }
    // No deletes the image files written since the last save; the modified flag is left to the
    // caller.
    m_imageStore.discardAdded(m_imagesAdded);
    return PromptOutcome::Discarded;
}

void FileActions::newCollection()
{
    // Without needCurrentFile, a Yes whose Save dialog was cancelled still goes on to the new
    // collection.
    if (!promptToSave())
        return;
    BusyGuard busy(m_ui);
    // Taken before the new collection replaces the working copy, so the old one can be removed
    // afterwards.
    const QString previous = previousWorkingCopy();
    if (!m_data.createNewCollection(m_paths.dataDir()))
        return; // the creation has reported why; nothing else changes
    dropWorkingCopy(previous);
    m_open = true;
    m_currentFile.clear();
    // "Show Locked Folders..." appears only when folder protection is on and a password is set.
    m_view.showCollectionOpen(m_data.security().protectFolders && !m_data.security().password.isEmpty());
    m_modified = false;
    m_view.setSaveEnabled(false);
    m_view.showNewCollection();
    m_view.setTitle(newCollectionTitle());
    m_imagesAdded.clear();
    m_imagesToDelete.clear();
}

QString FileActions::documentsFolder() const
{
    return UserFolders::existingFolder(m_settings.documentsFolder);
}

void FileActions::open()
{
    if (!promptToSave())
        return;
    // The result is empty when the user cancels the dialog; applyUpgradedFlag below still runs in
    // that case.
    const auto chosen = m_ui.openFileName(QStringLiteral("Open"), documentsFolder(), fileFilter());
    if (chosen) {
        const QString path = withCollectionExtension(*chosen);
        StatusRestorer status(m_view, kOpening);
        const QString previous = previousWorkingCopy();
        const bool opened = m_data.openCollectionFile(path);
        // This runs whether or not the open succeeded, and it removes the previous copy only when
        // it differs from the current one.
        dropWorkingCopy(previous);
        BusyGuard busy(m_ui);
        // A failure inside showOpened has already shown the damaged-file message and left no
        // collection open.
        if (opened && showOpened(path)) {
            addRecent(path);
            m_view.setTitle(fileTitle(m_currentFile));
            m_imagesAdded.clear();
            m_imagesToDelete.clear();
        } else {
            enterNoCollection();
        }
    }
    applyUpgradedFlag();
}

bool FileActions::openRecent(const QString& path)
{
    if (!promptToSave())
        return false;
    bool opened = false;
    {
        StatusRestorer status(m_view, kOpening);
        const QString previous = previousWorkingCopy();
        opened = m_data.openCollectionFile(path);
        dropWorkingCopy(previous);
        BusyGuard busy(m_ui);
        opened = opened && showOpened(path);
        if (opened) {
            // Cleared here; applyUpgradedFlag sets it again when the file was upgraded or
            // recovered.
            m_modified = false;
            m_imagesAdded.clear();
            m_imagesToDelete.clear();
            m_view.setTitle(fileTitle(m_currentFile));
        } else {
            // Any failure, a cancelled password or upgrade included, drops the entry.
            if (m_recent.files().contains(path)) {
                // The recent list is changed and saved only when the path is in it.
                m_recent.remove(path);
                m_recent.save(m_paths.mruIni());
                m_view.recentFilesChanged();
            }
            enterNoCollection();
        }
    }
    applyUpgradedFlag();
    return opened;
}

void FileActions::save()
{
    if (!m_currentFile.isEmpty()) {
        BusyGuard busy(m_ui);
        // Saving to the named file refuses a read-only target.
        if (saveTo(m_currentFile, kSaving, false))
            addRecent(m_currentFile);
    } else {
        const auto chosen = m_ui.saveFileName(QStringLiteral("Save"), documentsFolder(), fileFilter());
        if (chosen) {
            const QString target = withCollectionExtension(*chosen);
            BusyGuard busy(m_ui);
            // A target picked in the dialog may replace a read-only file once the user confirms.
            if (saveTo(target, kSaving, true)) {
                m_currentFile = target;
                // The file joins the recent list only if it exists on disk after the save.
                if (QFileInfo::exists(target))
                    addRecent(target);
            }
        }
    }
    // The title is refreshed even when the save was cancelled or failed.
    m_view.setTitle(fileTitle(m_currentFile));
}

void FileActions::saveAs()
{
    const auto chosen = m_ui.saveFileName(QStringLiteral("Save As"), documentsFolder(), fileFilter());
    if (chosen) {
        BusyGuard busy(m_ui);
        const QString target = withCollectionExtension(*chosen);
        if (saveTo(target, kSaving, true)) {
            m_currentFile = target;
            if (QFileInfo::exists(target))
                addRecent(target);
        }
    }
    m_view.setTitle(fileTitle(m_currentFile));
}

void FileActions::close()
{
    // With needCurrentFile, Yes followed by a cancelled Save dialog stops the close.
    if (!promptToSave(true))
        return;
    BusyGuard busy(m_ui);
    m_data.closeCollectionFile();
    m_currentFile.clear();
    m_modified = false;
    m_open = false;
    m_view.showNoCollection();
    m_imagesAdded.clear();
    m_imagesToDelete.clear();
    m_view.setTitle(baseTitle());
}

bool FileActions::closeForExit()
{
    if (!promptToSave(true))
        return false;
    // Only the data is closed; the view is left as it is because the window is closing.
    if (m_open)
        m_data.closeCollectionFile();
    m_open = false;
    return true;
}

void FileActions::closeForTermination()
{
    if (m_open) {
        // A changed collection keeps its working copy on disk so the next open can offer recovery.
        if (m_modified)
            m_data.closeKeepingWorkingCopy();
        else
            m_data.closeCollectionFile();
    }
    m_open = false;
    m_modified = false;
}

bool FileActions::commitData()
{
    const PromptOutcome outcome = askToSave(true);
    if (outcome == PromptOutcome::Stop)
        return false;
    // No clears the flag, so the termination that follows removes the working copy instead of
    // keeping it.
    if (outcome == PromptOutcome::Discarded)
        m_modified = false;
    return true;
}

bool FileActions::saveTo(const QString& target, const QString& statusText, bool askReadOnly)
{
    StatusRestorer status(m_view, statusText);
    if (!m_data.saveCollectionFile(target, askReadOnly ? CollectionData::ReadOnlyTarget::Ask
                                                       : CollectionData::ReadOnlyTarget::Refuse))
        return false; // the collection stays open and modified, both image lists as they were
    afterSuccessfulSave(target);
    return true;
}

void FileActions::afterSuccessfulSave(const QString& target)
{
    m_modified = false;
    m_view.setSaveEnabled(false);
    // When the rows cannot be read nothing is removed, but both lists are still cleared.
    if (const auto referenced = referencedImages())
        m_imageStore.removeUnreferenced(target, *referenced, m_imagesToDelete);
    m_imagesToDelete.clear(); // rows that cannot be read: their files stay
    m_imagesAdded.clear();
}

std::optional<QSet<QString>> FileActions::referencedImages()
{
    try {
        // The engine's error while reading rows becomes an empty result instead of escaping.
        return ImageStore::referencedNames(m_data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void FileActions::applyUpgradedFlag()
{
    // An upgraded file, or a working copy recovered after a crash, holds changes the file lacks.
    if (m_open && (m_data.upgraded() || m_data.recovered())) {
        m_view.setSaveEnabled(true);
        m_modified = true;
    } else {
        // Otherwise the flag is cleared, also when no collection is open.
        m_modified = false;
    }
}

QString FileActions::previousWorkingCopy() const
{
    // An empty string when no collection is open, which dropWorkingCopy treats as nothing to
    // remove.
    return m_open ? m_data.workingCopy() : QString();
}

void FileActions::dropWorkingCopy(const QString& previous)
{
    // The collection that New or Open replaced left its working copy behind, no longer connected or
    // locked; kept, it would later look like one left by a crash.
    if (!previous.isEmpty() && previous != m_data.workingCopy())
        QFile::remove(previous);
}

bool FileActions::showOpened(const QString& path)
{
    // The open state and the current file are set before loadTree, so the view works on the new
    // collection.
    m_open = true;
    m_view.showCollectionOpen(m_data.security().protectFolders && !m_data.security().password.isEmpty());
    m_currentFile = path;
    try {
        m_view.loadTree();
        // What this file names, so a copy saved under another name never removes its pictures.
        if (const auto referenced = referencedImages())
            m_imageStore.recordOpened(path, *referenced);
        return true;
    } catch (const std::exception&) {
        // A file damaged past reading (the engine's error, or memory run out on a damaged size):
        // refused like a file that cannot be opened at all. The working copy this open made goes;
        // the user's file was only read.
    }
    // A recovered open read the working copy, so the message names that file instead of the user's
    // file.
    const QString damaged = m_data.recovered() ? m_data.workingCopy() : path;
    // The opened collection is abandoned before the view is switched to no collection.
    m_data.abandonOpenedCollection();
    enterNoCollection();
    m_ui.message(MessageKind::Error, QStringLiteral("Could not open the file ") + damaged
                                         + QStringLiteral(", it may be corrupt, or not a valid Shelfwise file."));
    return false;
}

// The modified flag and the image lists are left to the caller.
void FileActions::enterNoCollection()
{
    m_open = false;
    m_currentFile.clear();
    m_view.showNoCollection();
}

void FileActions::addRecent(const QString& path)
{
    m_recent.add(path);
    // Every addition is written to the recent-files ini right away.
    m_recent.save(m_paths.mruIni());
    m_view.recentFilesChanged();
}

} // namespace shelfwise
