/*
 * Opens the DVD dialog for the focused tree node and, after OK, writes the result into the tree.
 * run has prepare fill a DvdBuffer, either as a new record or loaded from the DVD node, where a
 * focused disc node stands for its parent DVD. It then picks the parent container, builds the
 * dialog with its images page and online lookup, and on acceptance calls placeInTree and marks the
 * collection modified. Edit updates the existing node, and every other mode adds a new node under
 * the parent. The same cast and crew clipboard member is passed to every dialog.
 */
#include "mainwindow/DvdEditActions.h"

#include "details/DetailsView.h"
#include "editing/dvd/DvdDialog.h"
#include "editing/dvd/DvdGeneralPage.h"
#include "editing/dvd/DvdImageSlotsPage.h"
#include "images/ImagesPage.h"
#include "mainwindow/FileActions.h"
#include "program/UiServices.h"
#include "tree/CollectionTree.h"
#include "tree/DvdNodeUpdate.h"
#include "tree/TreeNode.h"
#include "tree/TreeSelection.h"
#include "widgets/FieldPromptDialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>

namespace shelfwise {

DvdEditActions::DvdEditActions(CollectionData& data, UiServices& ui, CollectionTree& tree, DetailsView& details,
                               FileActions& files, QWidget* window)
    : m_data(data), m_ui(ui), m_tree(tree), m_details(details), m_files(files), m_window(window)
{
}

bool DvdEditActions::prepare(DvdBuffer& buffer, DvdEditMode mode, TreeNode* focused, TreeNode*& dvdNode)
{
    // The busy guard covers loading the record, and it ends on both the success and the failure
    // return.
    BusyGuard busy(m_ui);
    if (mode == DvdEditMode::New) {
        buffer.startNew();
        return true;
    }
    // A disc node is resolved to its DVD node; for any other kind the focused node itself is used.
    dvdNode = focused && focused->data.kind == TreeNodeKind::Disc ? focused->parent() : focused;
    // This fails with the no-record message when there is no node, the node is not a DVD, or the
    // load fails.
    if (!dvdNode || dvdNode->data.kind != TreeNodeKind::Dvd
        || !buffer.load(dvdNode->data.itemId, mode, FieldPromptDialog::prompt(m_ui, m_window))) {
        m_ui.message(MessageKind::Error, TreeSelection::noRecordText());
        return false;
    }
    // Started on a disc node: that disc is the one shown.
    if (focused->data.kind == TreeNodeKind::Disc) {
        // There is no break, so when several discs share the source id the last one is shown.
        for (int i = 0; i < buffer.discCount(); ++i) {
            if (buffer.disc(i).sourceDiscId == focused->data.itemId)
                buffer.switchDisc(i);
        }
    }
    return true;
}

bool DvdEditActions::run(DvdEditMode mode)
{
    // This may be null; New handles that by falling back to the collection root.
    TreeNode* focused = m_tree.currentNode();
    TreeNode* dvdNode = nullptr;
    DvdBuffer buffer(m_data, m_ui, m_pickLists, m_options);
    if (!prepare(buffer, mode, focused, dvdNode))
        return false;
    TreeNode* parent = nullptr;
    // A new DVD goes under the focused container, or under My Collection when the focus is on a
    // DVD, a disc or nothing.
    if (mode == DvdEditMode::New)
        parent = focused && focused->data.isContainer() ? focused : m_tree.treeModel().myCollection();
    else
        parent = dvdNode->parent();
    // Without a parent there is no container id for the dialog and nowhere to place the node.
    if (!parent)
        return false;
    const bool onDisc = focused && focused->data.kind == TreeNodeKind::Disc;
    DvdDialog dialog(buffer, m_clipboard, m_ui, parent->data.itemId, onDisc, m_window);
    addImagesPage(dialog);
    dialog.setOnlineLookup(m_online);
    // An empty runner shows the dialog modally; only Accepted continues.
    const bool accepted = m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return false;
    // After acceptance the buffer holds the id of the DVD it wrote, which is used to build or
    // update the node.
    placeInTree(mode, parent, dvdNode, buffer.dvdId());
    m_files.setModified(true);
    return true;
}

void DvdEditActions::addImagesPage(DvdDialog& dialog)
{
    // The page writes through FileActions' image store and records its files in FileActions' two
    // lists, so Save and discarding changes act on them.
    auto* page = new DvdImageSlotsPage(m_ui, m_files.imageStore(),
                                       PendingImageFiles{m_files.imagesAdded(), m_files.imagesToDelete()});
    ImagesPage* images = page->images();
    images->setPictureFolder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    images->setUiIni(m_uiIni);
    // The QPointer goes empty if the title field is destroyed, so the name callback then returns
    // an empty string rather than reading a dead widget.
    QPointer<QLineEdit> title = qobject_cast<QLineEdit*>(dialog.generalPage()->field(QStringLiteral("title")));
    images->setItemName([title] { return title ? title->text() : QString(); });
    dialog.setImagesPage(page);
}

void DvdEditActions::placeInTree(DvdEditMode mode, TreeNode* parent, TreeNode* dvdNode, int dvdId)
{
    CollectionTreeModel& model = m_tree.treeModel();
    TreeNode* node = dvdNode;
    if (mode == DvdEditMode::Edit) {
        // The DVD node becomes current before its disc nodes go: a removed current disc node would
        // hand the selection to a sibling whose row is gone too.
        if (m_tree.currentNode() != dvdNode)
            m_tree.selectNode(dvdNode);
        DvdNodeUpdate::update(model, m_data, dvdNode, dvdId);
    } else {
        // New and any mode other than Edit add a fresh node; the parent is expanded so the new
        // node can be seen.
        node = DvdNodeUpdate::add(model, m_data, parent, dvdId);
        m_tree.expand(model.indexOf(parent));
    }
    // A null node, for example when add produced none, leaves the selection untouched.
    if (!node)
        return;
    // Selecting a different node shows its details through the selection change; an already
    // current node would raise no change, so its details are shown directly.
    if (m_tree.currentNode() != node)
        m_tree.selectNode(node);   // shows the details through the selection
    else
        m_details.showItem(node->data.kindText(), node->data.itemId);
}

} // namespace shelfwise
