// The main window's actions: one QAction per command, with its caption, shortcut, hint and icon, and
// the rule that enables them for the window's two states (no collection / collection open).
//
// Shortcuts: the key a user expects comes first (it is the one the menu shows), followed by any other
// key the platform's standard binding adds. Qt's standard keys depend on the desktop (Save As and
// Quit have none outside GNOME and KDE), so an expected key is never left to them alone. Delete acts
// on the tree only: its key belongs to whatever widget has the focus elsewhere (the window adds the
// action to the tree, and Enter is the tree's own key for Edit).
#pragma once

#include <QObject>

#include <array>
#include <vector>

class QAction;
class QMenu;

namespace shelfwise {

enum class ActionId {
    // File
    FileNew, FileOpen, FileSave, FileSaveAs, FileClose, FileImportExport, FilePrint, FileExit,
    // Collection
    FolderNew, MovieNew, BoxsetNew, Edit, Delete, CreateCopy, ConvertToBoxset, UploadData,
    FileSettings, ShowLockedFolders,
    // View
    ExpandAll, ExpandCollection, ExpandWishlist, CollapseAll, CollapseCollection, CollapseWishlist, FullScreen,
    // Tools
    Find, FieldEditor, PurchaseManager, LoanManager, LoanCheckOut, LoanCheckIn, ProgramOptions, StartupWizard, Statistics,
    // Help
    HelpContents, OnlineSupport, Homepage, Donate, About,
    Count
};

class MainActions : public QObject {
    Q_OBJECT

public:
    explicit MainActions(QObject* parent);

    QAction* get(ActionId id) const { return m_actions[static_cast<std::size_t>(id)]; }

    // The actions disabled while no collection is open; every other action stays enabled.
    static const std::vector<ActionId>& collectionActions();
    // The actions enabled when a collection has just been opened (Save waits for a change; the item
    // actions wait for a selection in the tree).
    static const std::vector<ActionId>& openCollectionActions();

    // A command whose window is not part of this version: it stays disabled in every state (a rule
    // that enables it is undone at once) and its tooltip says why, so no enabled command does nothing.
    void setNotBuilt(ActionId id);
    bool isNotBuilt(ActionId id) const;
    static QString notBuiltHint() { return QStringLiteral("Not available in this version yet"); }

    // No collection: collection actions off, "Show Locked Folders..." hidden.
    void applyNoCollectionState();
    // A collection was opened or created. `lockedFoldersProtected` shows "Show Locked Folders...".
    void applyCollectionOpenState(bool lockedFoldersProtected);

private:
    QAction* make(ActionId id, const QString& caption, const QString& hint = {});

    std::array<QAction*, static_cast<std::size_t>(ActionId::Count)> m_actions{};
    std::array<bool, static_cast<std::size_t>(ActionId::Count)> m_notBuilt{};
};

} // namespace shelfwise
