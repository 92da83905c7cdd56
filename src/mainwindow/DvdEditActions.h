// DvdEditActions: the main window's "&New DVD", "&Edit" (on a DVD or disc node) and "Create &a
// copy..." -- opens the DVD dialog in its mode for the focused node, and after OK puts the DVD into
// the tree in place (DvdNodeUpdate), marks the collection modified and shows the DVD's details.
// The dialog's Images page stores through FileActions' image store and lists the files it writes
// and replaces in FileActions' lists, so Save and discarding changes deal with them.
// The cast and crew clipboard lives here, for every DVD dialog of the run.
#pragma once

#include "editing/dvd/CastCrewList.h"
#include "editing/dvd/DvdBuffer.h"
#include "online/OnlineLookupSetup.h"

#include <QString>

#include <functional>

class QWidget;

namespace shelfwise {

class CollectionData;
class CollectionTree;
class DetailsView;
class DvdDialog;
class FileActions;
class PickListStore;
class TreeNode;
class UiServices;

class DvdEditActions {
public:
    // Runs the dialog; true when it was accepted. The default shows it modally; tests drive it.
    using DialogRunner = std::function<bool(DvdDialog& dialog)>;

    DvdEditActions(CollectionData& data, UiServices& ui, CollectionTree& tree, DetailsView& details,
                   FileActions& files, QWidget* window);

    void setPickLists(PickListStore* store) { m_pickLists = store; }
    void setOptions(const DvdEditOptions& options) { m_options = options; }
    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }
    // What the dialog's "&Find Online" uses.
    void setOnlineLookup(OnlineLookupSetup setup) { m_online = std::move(setup); }
    // The `ui.ini` the images page's viewer keeps its layout in.
    void setUiIni(const QString& path) { m_uiIni = path; }
    CastCrewList::Clipboard& clipboard() { return m_clipboard; }

    // Opens the dialog for the focused node; true when a DVD was written.
    bool run(DvdEditMode mode);

private:
    bool prepare(DvdBuffer& buffer, DvdEditMode mode, TreeNode* focused, TreeNode*& dvdNode);
    void addImagesPage(DvdDialog& dialog);
    void placeInTree(DvdEditMode mode, TreeNode* parent, TreeNode* dvdNode, int dvdId);

    CollectionData& m_data;
    UiServices& m_ui;
    CollectionTree& m_tree;
    DetailsView& m_details;
    FileActions& m_files;
    QWidget* m_window;
    PickListStore* m_pickLists = nullptr;
    DvdEditOptions m_options;
    DialogRunner m_runner;
    OnlineLookupSetup m_online;
    QString m_uiIni;
    CastCrewList::Clipboard m_clipboard;
};

} // namespace shelfwise
