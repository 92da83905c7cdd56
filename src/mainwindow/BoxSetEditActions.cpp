/*
 * Carries out the main window's box set actions: a new box set, editing one, and turning a folder
 * or a DVD into one. Each action checks the focused tree node and fills a BoxSetBuffer (new,
 * loaded from the box set, or started from the folder or DVD). It then runs the dialog through
 * runDialog. Only when the dialog is accepted does it update the tree model from the folder row
 * that boxNodeData reads and mark the file modified. A load that fails or throws shows the kind's
 * corrupt message, and a cancelled dialog returns false with the tree untouched.
 */
#include "mainwindow/BoxSetEditActions.h"

#include "collection/CollectionData.h"
#include "collection/rows/FolderRow.h"
#include "details/DetailsView.h"
#include "editing/folders/BoxSetBuffer.h"
#include "editing/folders/BoxSetDialog.h"
#include "editing/folders/BoxSetImagesPage.h"
#include "editing/folders/FolderRules.h"
#include "images/ImagesPage.h"
#include "mainwindow/FileActions.h"
#include "program/UiServices.h"
#include "storage/Table.h"
#include "tree/CollectionTree.h"
#include "tree/TreeImages.h"
#include "tree/TreeNode.h"
#include "tree/TreeSelection.h"
#include "widgets/FieldPromptDialog.h"

#include <QStandardPaths>

namespace shelfwise {

BoxSetEditActions::BoxSetEditActions(CollectionData& data, UiServices& ui, CollectionTree& tree, DetailsView& details,
                                     FileActions& files, QWidget* window)
    : m_data(data), m_ui(ui), m_tree(tree), m_details(details), m_files(files), m_window(window)
{
}

bool BoxSetEditActions::canConvertDvd(const TreeNode* node)
{
    // A DVD is convertible only when it has a parent and that parent is not a box set; a DVD
    // without a parent is refused as well.
    return node && node->data.kind == TreeNodeKind::Dvd && node->parent()
           && node->parent()->data.kind != TreeNodeKind::Box;
}

std::array<QIcon, 4> BoxSetEditActions::boxColours() const
{
    std::array<QIcon, 4> icons;
    // One icon per box glyph 0 to 3, taken from the tree image of each glyph, becomes the dialog's
    // colour choices.
    for (int glyph = 0; glyph < 4; ++glyph)
        icons[static_cast<std::size_t>(glyph)] = QIcon(TreeImages::resourcePath(TreeImages::boxImage(glyph)));
    return icons;
}

bool BoxSetEditActions::runDialog(BoxSetBuffer& buffer, int parentId)
{
    // The buffer gets the image store before the dialog and its images page are built on it.
    buffer.setImageStore(&m_files.imageStore());
    BoxSetDialog dialog(buffer, m_ui, parentId, boxColours(), m_window);
    auto* page = new BoxSetImagesPage(buffer, m_ui, m_files.imageStore(),
                                      PendingImageFiles{m_files.imagesAdded(), m_files.imagesToDelete()});
    page->images()->setPictureFolder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    page->images()->setUiIni(m_uiIni);
    dialog.setImagesPage(page);
    dialog.setUiIni(m_uiIni);
    // A runner set through setDialogRunner decides the result in place of the modal exec; without
    // one, only Accepted counts as success.
    return m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted;
}

TreeNodeData BoxSetEditActions::boxNodeData(int folderId)
{
    TreeNodeData d;
    d.kind = TreeNodeKind::Box;
    d.itemId = folderId;
    tome::Table& folders = m_data.ttFolder;
    const bool filtered = folders.filtered();
    // The folder table's filter is switched off so the row is found whatever the filter holds, and
    // the previous state is put back afterwards. If no row has this id, the node keeps only its
    // kind and id, with no caption or image set here.
    folders.setFiltered(false);
    if (folders.locate(FolderRow::kFolderId, tome::Value::integer(folderId))) {
        const FolderRow row(folders);
        d.caption = row.name();
        d.sortName = row.sortName();
        d.imageIndex = d.selectedIndex = TreeImages::boxImage(row.glyphId());
    }
    folders.setFiltered(filtered);
    return d;
}

bool BoxSetEditActions::newBoxSet()
{
    TreeNode* focused = m_tree.currentNode();
    // The new box set goes under the focused node when that node is a root or a folder, and under
    // My Collection otherwise; with neither, nothing is created.
    TreeNode* parent = focused && (focused->data.isRoot() || focused->data.kind == TreeNodeKind::Folder)
                           ? focused
                           : m_tree.treeModel().myCollection();
    if (!parent)
        return false;
    BoxSetBuffer buffer(m_data, m_ui, m_pickLists);
    {
        // The busy guard covers only startNew, so the busy state ends before the modal dialog
        // opens.
        BusyGuard busy(m_ui);
        buffer.startNew();
    }
    if (!runDialog(buffer, parent->data.itemId))
        return false;
    m_tree.treeModel().addNode(parent, boxNodeData(buffer.folderId()));
    m_tree.expand(m_tree.treeModel().indexOf(parent));
    m_files.setModified(true);
    // The details pane shows whichever node is current after the add, which need not be the new
    // box set.
    if (TreeNode* now = m_tree.currentNode())
        m_details.showItem(now->data.kindText(), now->data.itemId);
    return true;
}

bool BoxSetEditActions::editBoxSet()
{
    TreeNode* node = m_tree.currentNode();
    if (!node || node->data.kind != TreeNodeKind::Box) {
        m_ui.message(MessageKind::Error, TreeSelection::noRecordText());
        return false;
    }
    BoxSetBuffer buffer(m_data, m_ui, m_pickLists);
    bool loaded = false;
    try {
        // An engine error while loading is handled like a missing row: the corrupt message, and no
        // dialog.
        loaded = buffer.loadBoxSet(node->data.itemId, FieldPromptDialog::prompt(m_ui, m_window));
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        m_ui.message(MessageKind::Error, TreeSelection::boxCorruptText());
        return false;
    }
    // A box set without a parent node is given parent id 0.
    if (!runDialog(buffer, node->parent() ? node->parent()->data.itemId : 0))
        return false;
    m_tree.treeModel().updateNode(node, boxNodeData(buffer.folderId()));
    m_files.setModified(true);
    m_details.showItem(node->data.kindText(), node->data.itemId);
    return true;
}

bool BoxSetEditActions::convertFolder()
{
    TreeNode* node = m_tree.currentNode();
    if (!node || node->data.kind != TreeNodeKind::Folder) {
        m_ui.message(MessageKind::Error, TreeSelection::noRecordText());
        return false;
    }
    FolderRules rules(m_data);
    BoxSetBuffer buffer(m_data, m_ui, m_pickLists);
    bool started = false;
    try {
        // A folder that holds containers gets its own message before the buffer is touched.
        // Because the check is inside the try, an engine error here ends as the corrupt-folder
        // message.
        if (rules.holdsContainers(node->data.itemId)) {
            m_ui.message(MessageKind::Error, FolderRules::holdsContainersText());
            return false;
        }
        started = buffer.startFolderConversion(node->data.itemId);
    } catch (const std::exception&) {
        started = false;
    }
    if (!started) {
        m_ui.message(MessageKind::Error, TreeSelection::folderCorruptText());
        return false;
    }
    if (!runDialog(buffer, node->parent() ? node->parent()->data.itemId : 0))
        return false;
    m_tree.treeModel().updateNode(node, boxNodeData(buffer.folderId()));
    m_files.setModified(true);
    // The node kept its place but changed kind, so the callback redraws its page and actions; when
    // no callback is set, nothing is reshown.
    if (m_reselect)
        m_reselect(node->data);
    return true;
}

bool BoxSetEditActions::convertDvd()
{
    TreeNode* node = m_tree.currentNode();
    if (!node || node->data.kind != TreeNodeKind::Dvd) {
        m_ui.message(MessageKind::Error, TreeSelection::noRecordText());
        return false;
    }
    // This refusal is silent: no message is shown.
    if (!canConvertDvd(node))
        return false;
    BoxSetBuffer buffer(m_data, m_ui, m_pickLists);
    const auto confirm = [this](const QString& question) {
        return m_ui.message(MessageKind::Confirmation, question, MessageButtons::YesNo) == MessageResult::Yes;
    };
    bool loaded = false;
    try {
        // loadDvd may ask yes/no questions through the lambda; only a Yes answer counts as
        // agreement.
        loaded = buffer.loadDvd(node->data.itemId, confirm);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        m_ui.message(MessageKind::Error, TreeSelection::discCorruptText());
        return false;
    }
    TreeNode* parent = node->parent();
    // canConvertDvd has already proved that the parent exists.
    if (!runDialog(buffer, parent->data.itemId))
        return false;
    // The image files the buffer lists are queued for deletion only after the dialog is accepted.
    m_files.imagesToDelete().append(buffer.imageFilesToDelete());
    TreeNode* box = m_tree.treeModel().addNode(parent, boxNodeData(buffer.folderId()));
    // The box set takes the focus before the DVD's node goes, so the focus never rests on a node
    // whose row is gone.
    m_tree.selectNode(box);
    m_tree.treeModel().removeNode(node);
    m_files.setModified(true);
    return true;
}

} // namespace shelfwise
