// FolderEditActions: the main window's "New &Folder", "&Edit" on a folder node and "&Delete" -- opens
// the folder dialog for the focused node, deletes the focused DVD, disc's DVD, box set or folder
// through FolderRules, and puts the tree in step in place (no rebuild).
//
// Sound forms chosen here:
//   - Edit and delete find the row by the node's ItemID. A node whose row is missing gets the
//     kind's "may be corrupt" message; a delete then drops only the node (and what the tree shows
//     below it), touching no row.
//   - A folder that holds locked folders while they are hidden asks for the collection's password
//     ("Unlock Folders") before the question; without it nothing is deleted.
//   - A delete that fails leaves the collection and the tree as they were and shows why.
//   - Image files are queued for removal at save only once the delete went through.
#pragma once

#include "editing/folders/FolderRules.h"
#include "tree/TreeNodeData.h"

#include <QIcon>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace shelfwise {

class CollectionData;
class CollectionTree;
class DetailsView;
class FileActions;
class FolderDialog;
class TreeNode;
class UiServices;

class FolderEditActions {
public:
    // Runs the dialog; true when it was accepted. The default shows it modally; tests drive it.
    using DialogRunner = std::function<bool(FolderDialog& dialog)>;
    // Shows a text in the first status panel ("" clears it).
    using StatusText = std::function<void(const QString&)>;

    FolderEditActions(CollectionData& data, UiServices& ui, CollectionTree& tree, DetailsView& details,
                      FileActions& files, QWidget* window);

    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }
    void setStatusText(StatusText status) { m_status = std::move(status); }
    // The ui.ini that keeps the folder dialog's size and place.
    void setUiIni(const QString& path) { m_uiIni = path; }

    // "New &Folder": a folder under the focused root or folder (My Collection when nothing fits).
    bool newFolder();
    // "&Edit" on a folder node.
    bool editFolder();
    // "&Delete" on the focused node; `ask` false skips the DVD question (a DVD turned into a box set).
    bool deleteItem(bool ask = true);

private:
    std::array<QIcon, 4> folderColours() const;
    bool runDialog(FolderDialog& dialog);
    TreeNodeData folderNodeData(int folderId, const FolderRules::FolderValues& values) const;
    bool deleteDvd(TreeNode* node, bool ask);
    bool deleteContainer(TreeNode* node);
    bool unlockContents();
    // Focuses the node that follows the removal of `node` (its previous sibling, else its parent,
    // else My Collection), then removes `node` from the tree.
    void dropNode(TreeNode* node);
    // The message of a failed delete; false.
    bool failed(const FolderRules::Outcome& outcome, TreeNodeKind kind, TreeNode* node);

    CollectionData& m_data;
    UiServices& m_ui;
    CollectionTree& m_tree;
    DetailsView& m_details;
    FileActions& m_files;
    QWidget* m_window;
    DialogRunner m_runner;
    StatusText m_status;
    QString m_uiIni;
};

} // namespace shelfwise
