// CollectionToolsActions: the main window's "&Field Editor..." and "&Settings..." -- opens the field
// editor (with or without a collection) and the collection settings dialog (after the collection's
// password, when it has one), and afterwards marks the collection modified when it changed,
// reloads the search window's pick lists, refreshes the details shown, and after the settings
// rebuilds the tree when folder protection was turned off.
#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace shelfwise {

class CollectionData;
class CollectionTree;
class DetailsView;
class FileActions;
class MainActions;
class PickListStore;
class SearchPanel;
class UiServices;

class CollectionToolsActions {
public:
    // Runs a dialog; true when it was accepted. The default shows it modally; tests drive it.
    using DialogRunner = std::function<bool(QDialog& dialog)>;

    struct Parts {
        CollectionData& data;
        UiServices& ui;
        CollectionTree& tree;
        DetailsView& details;
        SearchPanel& search;
        FileActions& files;
        MainActions& actions;
        QWidget* window = nullptr;
    };
    explicit CollectionToolsActions(const Parts& parts) : m_parts(parts) {}

    void setPickLists(PickListStore* store) { m_pickLists = store; }
    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }

    void runFieldEditor(bool collectionOpen);
    // True when the dialog was accepted.
    bool runSettings();

    static QString unlockText();

private:
    bool run(QDialog& dialog);
    // The tree holds a DVD or a box set.
    bool treeHasItems() const;

    Parts m_parts;
    PickListStore* m_pickLists = nullptr;
    DialogRunner m_runner;
};

} // namespace shelfwise
