// BoxSetEditActions: the main window's "New &Box set", "&Edit" on a box set node and "&Convert to box
// set..." on a folder (the menu action) or a DVD (the tree's pop-up menu) -- opens the box set dialog
// in its mode for the focused node and puts the tree in step in place.
//
// Sound forms chosen here:
//   - A DVD that lies in a box set is not converted (a box set inside a box set would never show);
//     the pop-up does not offer it and the action refuses it.
//   - Edit and convert find the row by the node's ItemID; a missing row gives the kind's "may be
//     corrupt" message and opens nothing.
//   - A converted folder's or DVD's node is shown with the box set's page and actions at once.
#pragma once

#include "tree/TreeNodeData.h"

#include <QIcon>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace shelfwise {

class BoxSetBuffer;
class BoxSetDialog;
class CollectionData;
class CollectionTree;
class DetailsView;
class FileActions;
class PickListStore;
class TreeNode;
class UiServices;

class BoxSetEditActions {
public:
    using DialogRunner = std::function<bool(BoxSetDialog& dialog)>;
    // Shows the page and sets the actions for a node that changed kind under the focus.
    using Reselect = std::function<void(const TreeNodeData& node)>;

    BoxSetEditActions(CollectionData& data, UiServices& ui, CollectionTree& tree, DetailsView& details,
                      FileActions& files, QWidget* window);

    void setPickLists(PickListStore* store) { m_pickLists = store; }
    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }
    void setReselect(Reselect reselect) { m_reselect = std::move(reselect); }
    void setUiIni(const QString& path) { m_uiIni = path; }

    static bool canConvertDvd(const TreeNode* node);

    bool newBoxSet();
    bool editBoxSet();
    bool convertFolder();
    bool convertDvd();

private:
    std::array<QIcon, 4> boxColours() const;
    bool runDialog(BoxSetBuffer& buffer, int parentId);
    TreeNodeData boxNodeData(int folderId);

    CollectionData& m_data;
    UiServices& m_ui;
    CollectionTree& m_tree;
    DetailsView& m_details;
    FileActions& m_files;
    QWidget* m_window;
    PickListStore* m_pickLists = nullptr;
    DialogRunner m_runner;
    Reselect m_reselect;
    QString m_uiIni;
};

} // namespace shelfwise
