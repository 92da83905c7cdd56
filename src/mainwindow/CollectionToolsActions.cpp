/*
 * Runs the field editor and the collection settings dialog for the main window, then brings the
 * search sections, the details view, the tree and the Save state in line with what changed. Both
 * dialogs go through run, which uses the injected runner when one is set and otherwise shows the
 * dialog modally. The field editor needs a pick-list store set first and works without a
 * collection when none is open. The settings dialog needs a connected database and, when the
 * collection has a password, a successful unlock first.
 */
#include "mainwindow/CollectionToolsActions.h"

#include "collection/CollectionData.h"
#include "details/DetailsView.h"
#include "editing/fields/FieldEditorRules.h"
#include "editing/fields/FieldEditorWindow.h"
#include "editing/settings/CollectionSettingsDialog.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainActions.h"
#include "program/UiServices.h"
#include "search/SearchPanel.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"


#include <QAction>

namespace shelfwise {

QString CollectionToolsActions::unlockText() { return QStringLiteral("Please enter your password to change the settings."); }

// An empty runner falls back to exec, so only an Accepted result counts as true.
bool CollectionToolsActions::run(QDialog& dialog) { return m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted; }

bool CollectionToolsActions::treeHasItems() const
{
    // A lambda cannot name itself, so it takes itself as `self` to recurse; it walks depth-first
    // and stops at the first DVD or box node at any depth.
    const auto holds = [](const TreeNode* node, const auto& self) -> bool {
        for (const auto& child : node->children()) {
            if (child->data.kind == TreeNodeKind::Dvd || child->data.kind == TreeNodeKind::Box || self(child.get(), self))
                return true;
        }
        return false;
    };
    for (const TreeNodeKind root : {TreeNodeKind::MyCollection, TreeNodeKind::MyWishlist}) {
        // The collection root is looked up with id 0 and the wishlist root with -1; a missing root
        // is skipped.
        const TreeNode* node = m_parts.tree.findNode(root, root == TreeNodeKind::MyCollection ? 0 : -1);
        if (node != nullptr && holds(node, holds))
            return true;
    }
    return false;
}

void CollectionToolsActions::runFieldEditor(bool collectionOpen)
{
    if (m_pickLists == nullptr)
        return;
    // With no collection open the rules get no data, so only the pick lists are edited.
    FieldEditorRules rules(*m_pickLists, m_parts.ui, collectionOpen ? &m_parts.data : nullptr);
    rules.setCollectionChanged([this] { m_parts.files.setModified(true); });
    rules.setProgress([this](int, int) { m_parts.ui.keepResponsive(); });
    {
        // The inner scope destroys the window before the busy guard and the refreshes below run.
        FieldEditorWindow window(rules, m_parts.ui, collectionOpen && treeHasItems(), m_parts.window);
        run(window);
    }
    const BusyGuard busy(m_parts.ui);
    m_parts.search.fillSections();
    if (!collectionOpen)
        return;
    const TreeNode* focused = m_parts.tree.currentNode();
    // A root node, or no node, needs no refresh.
    if (focused == nullptr || focused->data.isRoot())
        return;
    // When the details cannot be refreshed, the selection falls back to the My Collection root.
    if (!m_parts.details.refresh())
        m_parts.tree.selectNode(m_parts.tree.findNode(TreeNodeKind::MyCollection, 0));
}

bool CollectionToolsActions::runSettings()
{
    CollectionData& data = m_parts.data;
    if (!data.database().connected())
        return false;
    // A copy taken before the dialog, so the old password and folder protection can be compared
    // afterwards.
    const CollectionSecurity before = data.security();
    if (!before.password.isEmpty()) {
        UiServices::PasswordRequest request;
        request.caption = QStringLiteral("Unlock Dialog");
        request.text = unlockText();
        request.expected = before.password;
        request.hint = before.hint;
        if (!m_parts.ui.unlock(request))
            return false;
    }
    FileActions& files = m_parts.files;
    CollectionSettingsDialog dialog(data, m_parts.ui, files.imageStore(),
                                    PendingImageFiles{files.imagesAdded(), files.imagesToDelete()}, m_parts.window);
    if (!run(dialog))
        return false;
    files.setModified(true);
    const bool protectFolders = data.security().protectFolders;
    // The tree is rebuilt only when protection was on before and the dialog reports the folders
    // unlocked.
    if (dialog.outcome().foldersUnlocked && before.protectFolders) {
        const BusyGuard busy(m_parts.ui);
        m_parts.tree.buildCollectionTree(true, [this](int, int) { m_parts.ui.keepResponsive(); });
    }
    QAction* locked = m_parts.actions.get(ActionId::ShowLockedFolders);
    // The locked-folders action is shown only while protection is on; turning protection off also
    // unchecks it.
    locked->setVisible(protectFolders);
    if (!protectFolders)
        locked->setChecked(false);
    m_parts.details.setLockedFoldersHidden(protectFolders);
    return true;
}

} // namespace shelfwise
