// What the file actions need of the main window: its title, first status panel, states and pages.
#pragma once

#include <QString>

namespace shelfwise {

class FileActionsView {
public:
    virtual ~FileActionsView() = default;

    virtual void setTitle(const QString& title) = 0;
    virtual QString statusText() const = 0;
    virtual void setStatusText(const QString& markup) = 0;
    virtual void setSaveEnabled(bool enabled) = 0;

    // No collection: collection actions off, tree cleared, search window off, start page.
    virtual void showNoCollection() = 0;
    // A collection is open: the collection actions of that state; `lockedFoldersProtected` shows
    // "Show Locked Folders...".
    virtual void showCollectionOpen(bool lockedFoldersProtected) = 0;
    // Builds the tree from the tables, selects My Collection and shows its summary page. Raises the
    // engine's error (a std::exception) when a row cannot be read; the file actions then refuse the
    // collection.
    virtual void loadTree() = 0;
    // A new collection: the two roots only and the new-collection page.
    virtual void showNewCollection() = 0;
    virtual void recentFilesChanged() = 0;
};

} // namespace shelfwise
