/*
 * Carries out the main window's folder commands against the collection, then patches the tree
 * model in place instead of rebuilding it. newFolder and editFolder build a FolderDialog and give
 * it a writer lambda that calls FolderRules and keeps the values actually stored. They run it
 * through runDialog, and only after acceptance add or update a node made by folderNodeData.
 * deleteItem picks deleteDvd or deleteContainer by node kind. Each of those first checks that the
 * row exists, asks, deletes under a BusyGuard, queues the returned image files on FileActions and
 * calls dropNode. failed reports a failed step and, for a missing row, drops only the node.
 */
#include "mainwindow/FolderEditActions.h"

#include "collection/CollectionData.h"
#include "collection/EngineErrorText.h"
#include "details/DetailsView.h"
#include "editing/folders/FolderDialog.h"
#include "mainwindow/FileActions.h"
#include "program/UiServices.h"
#include "tree/CollectionTree.h"
#include "tree/TreeImages.h"
#include "tree/TreeNode.h"
#include "tree/TreeSelection.h"

#include <QIcon>

namespace shelfwise {

// Only references are kept, so the data, UI services, tree, details view and file actions must
// outlive this object; the window becomes the parent of every dialog opened here.
FolderEditActions::FolderEditActions(CollectionData& data, UiServices& ui, CollectionTree& tree, DetailsView& details,
                                     FileActions& files, QWidget* window)
    : m_data(data), m_ui(ui), m_tree(tree), m_details(details), m_files(files), m_window(window)
{
}

// Icon n is the unlocked folder image of glyph n, so the dialog's colour choice at index n is the
// glyph value stored for the folder.
std::array<QIcon, 4> FolderEditActions::folderColours() const
{
    std::array<QIcon, 4> icons;
    for (int glyph = 0; glyph < 4; ++glyph)
        icons[static_cast<std::size_t>(glyph)] = QIcon(TreeImages::resourcePath(TreeImages::folderImage(glyph, false)));
    return icons;
}

// The ui.ini path is handed over before every run so the dialog restores and keeps its size and
// place; a runner set by setDialogRunner replaces the modal exec.
bool FolderEditActions::runDialog(FolderDialog& dialog)
{
    dialog.setUiIni(m_uiIni);
    return m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted;
}

// Both the normal and the selected image come from the glyph and lock flag, so a locked folder
// shows its locked picture selected or not; sortName is left at its default and editFolder copies
// the old one over it.
TreeNodeData FolderEditActions::folderNodeData(int folderId, const FolderRules::FolderValues& values) const
{
    TreeNodeData d;
    d.caption = values.name;
    d.kind = TreeNodeKind::Folder;
    d.itemId = folderId;
    d.locked = values.locked;
    d.imageIndex = d.selectedIndex = TreeImages::folderImage(values.glyph, values.locked);
    return d;
}

bool FolderEditActions::newFolder()
{
    // A focused root or folder becomes the parent; any other focus (a DVD, a disc, a box set) or
    // no focus puts the folder under My Collection, so a DVD inside folder 5 does not make the new
    // folder a child of folder 5.
    TreeNode* focused = m_tree.currentNode();
    TreeNode* parent = focused && (focused->data.isRoot() || focused->data.kind == TreeNodeKind::Folder)
                           ? focused
                           : m_tree.treeModel().myCollection();
    // With no My Collection node (no tree built) nothing can be created.
    if (!parent)
        return false;
    // The lock option is offered only when the collection protects folders and locked folders are
    // currently shown in the tree.
    const bool lockAllowed = m_data.security().protectFolders && m_tree.lockedFoldersShown();
    // The dialog is built inside the busy scope so the busy state ends before it is shown; the
    // optional lets it be constructed there and used afterwards.
    std::optional<FolderDialog> dialog;
    {
        BusyGuard busy(m_ui);
        dialog.emplace(FolderDialog::Mode::New, m_ui, folderColours(), lockAllowed, m_window);
    }
    FolderRules rules(m_data);
    int created = 0;
    FolderRules::FolderValues written;
    // The writer runs from inside the dialog; on an engine exception it shows the error and
    // returns false without touching `written`, and `created` and `written` are set only once
    // createFolder has stored the row.
    dialog->setWriter([&](const FolderRules::FolderValues& values) {
        try {
            created = rules.createFolder(parent->data.itemId, values);
        } catch (const std::exception& e) {
            m_ui.message(MessageKind::Error, engineErrorText(e));
            return false;
        }
        written = values;
        return true;
    });
    // A rejected dialog leaves the tree as it is.
    if (!runDialog(*dialog))
        return false;
    // The node takes the id createFolder returned and the values that were written, not whatever
    // the dialog shows at the end.
    m_tree.treeModel().addNode(parent, folderNodeData(created, written));
    // The parent is expanded so the new folder is visible at once.
    m_tree.expand(m_tree.treeModel().indexOf(parent));
    m_files.setModified(true);
    // The focus stays; the container's page counts the new folder.
    if (TreeNode* now = m_tree.currentNode())
        m_details.showItem(now->data.kindText(), now->data.itemId);
    return true;
}

bool FolderEditActions::editFolder()
{
    TreeNode* node = m_tree.currentNode();
    // Only folder nodes are edited here; roots, DVDs and box sets get the no-record message.
    if (!node || node->data.kind != TreeNodeKind::Folder) {
        m_ui.message(MessageKind::Error, TreeSelection::noRecordText());
        return false;
    }
    FolderRules rules(m_data);
    std::optional<FolderRules::FolderValues> stored;
    // A thrown lookup and a missing row end the same way, with the folder-corrupt message and no
    // dialog.
    try {
        stored = rules.folderValues(node->data.itemId);
    } catch (const std::exception&) {
        stored.reset();
    }
    if (!stored) {
        m_ui.message(MessageKind::Error, TreeSelection::folderCorruptText());
        return false;
    }
    const bool lockAllowed = m_data.security().protectFolders && m_tree.lockedFoldersShown();
    FolderDialog dialog(FolderDialog::Mode::Edit, m_ui, folderColours(), lockAllowed, m_window);
    dialog.setValues(*stored);
    // The id is copied so the writer does not read the node while the dialog is open.
    const int id = node->data.itemId;
    FolderRules::FolderValues written;
    dialog.setWriter([&](const FolderRules::FolderValues& values) {
        try {
            // editFolder returning false means the row could not be found, which is reported as a
            // corrupt folder rather than an engine error.
            if (!rules.editFolder(id, values)) {
                m_ui.message(MessageKind::Error, TreeSelection::folderCorruptText());
                return false;
            }
        } catch (const std::exception& e) {
            m_ui.message(MessageKind::Error, engineErrorText(e));
            return false;
        }
        written = values;
        return true;
    });
    const bool accepted = runDialog(dialog);
    if (accepted) {
        TreeNodeData d = folderNodeData(id, written);
        // The node's sort name is kept, since folderNodeData leaves it empty.
        d.sortName = node->data.sortName;
        m_tree.treeModel().updateNode(node, d);
        m_files.setModified(true);
    }
    // The details are shown again whether the dialog was accepted or not.
    m_details.showItem(node->data.kindText(), node->data.itemId);
    return accepted;
}

bool FolderEditActions::deleteItem(bool ask)
{
    TreeNode* node = m_tree.currentNode();
    // A node without a parent (the model's top) and the roots cannot be deleted.
    if (!node || !node->parent() || node->data.isRoot()) {
        m_ui.message(MessageKind::Error, TreeSelection::noRecordText());
        return false;
    }
    switch (node->data.kind) {
    case TreeNodeKind::Dvd: return deleteDvd(node, ask);
    // A disc deletes the DVD it belongs to; deleteDvd then refuses a parent that is not a DVD.
    case TreeNodeKind::Disc: return deleteDvd(node->parent(), ask);
    case TreeNodeKind::Folder:
    // Folders and box sets always ask their own question, so `ask` plays no part for them.
    case TreeNodeKind::Box: return deleteContainer(node);
    // Any other kind returns false with no message.
    default: return false;
    }
}

void FolderEditActions::dropNode(TreeNode* node)
{
    TreeNode* parent = node->parent();
    // Example: deleting the node at row 2 focuses row 1 of the same parent; deleting row 0 focuses
    // the parent.
    TreeNode* next = node->row() > 0 ? parent->child(node->row() - 1) : parent;
    // A candidate with no parent (the model's top) is replaced by My Collection.
    if (!next || !next->parent())
        next = m_tree.treeModel().myCollection();
    // The next node is focused first, so removing the node never hands the focus to a node whose
    // row is gone too (a disc of the DVD, a child of the folder).
    m_tree.selectNode(next);
    m_tree.treeModel().removeNode(node);
    // The first status panel is cleared once the node is gone.
    if (m_status)
        m_status(QString());
}

bool FolderEditActions::failed(const FolderRules::Outcome& outcome, TreeNodeKind kind, TreeNode* node)
{
    // A missing row is reported with the kind's corrupt text and the stale node is removed from
    // the tree; rows are not touched. Callers pass a default-built Outcome when they found the row
    // missing themselves.
    if (outcome.result == FolderRules::Result::NotFound) {
        m_ui.message(MessageKind::Error, TreeSelection::corruptText(kind));
        dropNode(node);
        return false;
    }
    // Any other failure shows the engine's message and leaves the tree as it is.
    m_ui.message(MessageKind::Error, outcome.message);
    return false;
}

bool FolderEditActions::deleteDvd(TreeNode* node, bool ask)
{
    // Guards the disc path as well, where `node` is the disc's parent.
    if (!node || node->data.kind != TreeNodeKind::Dvd) {
        m_ui.message(MessageKind::Error, TreeSelection::noRecordText());
        return false;
    }
    // The image store lets the delete report which image files belonged to the DVD.
    FolderRules rules(m_data, &m_files.imageStore());
    bool exists = false;
    // A thrown existence check counts as a missing row.
    try {
        exists = rules.dvdExists(node->data.itemId);
    } catch (const std::exception&) {
        exists = false;
    }
    if (!exists)
        return failed({}, TreeNodeKind::Dvd, node);
    // With `ask` false the DVD is deleted without the question.
    if (ask && m_ui.message(MessageKind::Confirmation, FolderRules::deleteDvdQuestion(), MessageButtons::YesNo)
                   != MessageResult::Yes)
        return false;
    FolderRules::Outcome outcome;
    {
        // Only the delete itself runs in the busy state, after the question has been answered.
        BusyGuard busy(m_ui);
        outcome = rules.deleteDvd(node->data.itemId);
    }
    if (!outcome.ok())
        return failed(outcome, TreeNodeKind::Dvd, node);
    // Image files are queued on FileActions only after the delete succeeded, so a failed delete
    // queues nothing.
    m_files.imagesToDelete().append(outcome.imageFiles);
    dropNode(node);
    m_files.setModified(true);
    return true;
}

bool FolderEditActions::unlockContents()
{
    const CollectionSecurity& security = m_data.security();
    // Nothing needs unlocking when locked folders are already shown, or when the collection has no
    // password.
    if (m_tree.lockedFoldersShown() || security.password.isEmpty())
        return true;
    // The delete goes on only when UiServices reports the unlock as successful.
    return m_ui.unlock({QStringLiteral("Unlock Folders"), FolderRules::lockedContentsText(), security.password,
                        security.hint});
}

bool FolderEditActions::deleteContainer(TreeNode* node)
{
    const TreeNodeKind kind = node->data.kind;
    FolderRules rules(m_data, &m_files.imageStore());
    FolderRules::Plan plan;
    try {
        // The plan lists every folder that the delete would remove; a thrown plan is shown wrapped
        // in the delete-failed text, and nothing is removed from the tree.
        plan = rules.planFolder(node->data.itemId);
    } catch (const std::exception& e) {
        m_ui.message(MessageKind::Error, FolderRules::deleteFailedText(engineErrorText(e)));
        return false;
    }
    // An empty plan means the folder's row is gone, so only the node is dropped.
    if (plan.folders.empty())
        return failed({}, kind, node);
    // Hidden locked folders inside the container need the password before the question is asked;
    // refusing or failing the unlock cancels the delete.
    if (plan.holdsLockedFolders && !unlockContents())
        return false;
    // Only the box-set and folder wording differ; the question always carries the node's caption.
    const QString what = kind == TreeNodeKind::Box ? QStringLiteral("box set") : QStringLiteral("folder");
    if (m_ui.message(MessageKind::Confirmation, FolderRules::deleteContainerQuestion(what, node->data.caption),
                     MessageButtons::YesNo)
        != MessageResult::Yes)
        return false;
    FolderRules::Outcome outcome;
    {
        BusyGuard busy(m_ui);
        // The plan made before the prompts is the one that gets deleted.
        outcome = rules.deletePlanned(plan);
    }
    if (!outcome.ok())
        return failed(outcome, kind, node);
    m_files.imagesToDelete().append(outcome.imageFiles);
    dropNode(node);
    m_files.setModified(true);
    return true;
}

} // namespace shelfwise
