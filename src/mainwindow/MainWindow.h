// The program's main window: menus, the four toolbars, the collection tree on the left, the details
// on the right and a status bar of three panels. It wires the user's commands to the classes that do
// the work and keeps the window's two states (no collection / collection open).
#pragma once

#include "program/MainWindowLayout.h"
#include "program/ProgramSettings.h"
#include "program/RecentFiles.h"
#include "mainwindow/FileActionsView.h"
#include "mainwindow/MainActions.h"
#include "online/OnlineLookupSetup.h"

#include <QImage>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QMenu;
class QSplitter;
class QToolBar;

namespace shelfwise {

class AppPaths;
class BrowseController;
class BrowsePane;
class CollectionData;
class CollectionToolsActions;
class CollectionTree;
class DvdEditActions;
class FolderEditActions;
class LoanCommands;
class BoxSetEditActions;
class UploadWindow;
class PickListStore;
class DetailsView;
class LoadingPanel;
struct TreeNodeData;
class FileActions;
class MainActions;
class MarkupLabel;
class PrintDialog;
class SearchPanel;
class TreeNode;
class UiServices;
class WizardLauncher;

class MainWindow : public QMainWindow, public FileActionsView {
    Q_OBJECT

public:
    // `commandLineFile` is the file named on the command line, if any; it wins over the automatic load.
    MainWindow(const AppPaths& paths, UiServices& ui, CollectionData& data, const QString& commandLineFile = {},
               QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString baseCaption() { return QStringLiteral("Shelfwise "); }

    MainActions& actions() const { return *m_actions; }
    const AppPaths& paths() const { return m_paths; }

    // The four toolbars by their names "File", "Collection", "Tools" and "Loan".
    QToolBar* toolBar(const QString& name) const;
    CollectionTree& tree() const { return *m_tree; }
    // The left pane (the folder tree and the other views of the DVDs) and its filter and grouping.
    BrowsePane& browsePane() const { return *m_browsePane; }
    BrowseController& browse() const { return *m_browse; }
    SearchPanel& searchPanel() const { return *m_search; }
    DetailsView& details() const { return *m_details; }

    // Status-bar panels 0..2 (markup text).
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& markup);

    bool collectionOpen() const { return m_collectionOpen; }
    const ProgramSettings& settings() const { return m_settings; }
    const MainWindowLayout& layout() const { return m_layout; }
    const RecentFiles& recentFiles() const { return m_recent; }
    QString currentFile() const;
    FileActions& fileActions() const { return *m_fileActions; }
    DvdEditActions& dvdActions() const { return *m_dvdActions; }
    FolderEditActions& folderActions() const { return *m_folderActions; }
    BoxSetEditActions& boxSetActions() const { return *m_boxSetActions; }
    CollectionToolsActions& collectionTools() const { return *m_collectionTools; }
    // Runs the upload window of "Upload DVD data"; the default shows it modally, tests drive it.
    void setUploadRunner(std::function<void(UploadWindow&)> runner) { m_uploadRunner = std::move(runner); }
    LoanCommands& loanCommands() const { return *m_loanCommands; }
    // The global pick lists the DVD dialog and the search's sections offer (none: the lists stay
    // empty).
    void setPickLists(PickListStore* store);
    // Opens the collection chosen at start, if any (start-up step 9). The program calls it once the
    // window exists; tests call it when they want it.
    void openStartupFile();
    // The collection chosen at start (command line or automatic load), still to be opened.
    QString startupFile() const { return m_startupFile; }

    // Runs the print dialog of "&Print..."; the default shows it modally. Tests drive it.
    void setPrintDialogRunner(std::function<void(PrintDialog&)> runner) { m_printRunner = std::move(runner); }
    // Runs the Purchase Manager; the default shows it modally. Tests drive it.
    void setManagerRunner(std::function<void(QDialog&)> runner) { m_managerRunner = std::move(runner); }

    // Tests replace the module loader with a double.
    void setWizardLauncher(std::unique_ptr<WizardLauncher> launcher);
    // The "Startup Wizard..." action; also run once after the first show when `Run`/`RunWizard` is on.
    void runWizard();
    // The Import and Export wizard; with `startWithImport` it opens on the CSV import's first page.
    void runImportExport(bool startWithImport);

    // "Change colour": writes GLYPH_ID of the focused DVD, folder or box set and repaints its node.
    void changeColour(int glyphId);

    // Adds a file to the recent-files list, writes `mru.ini` and refreshes the File menu.
    void addRecentFile(const QString& path);


    // The desktop or the system is ending the program: closes without a question (FileActions::
    // closeForTermination), once long work has ended and any open dialog or menu has been closed.
    void closeForTermination();

    // The commands whose windows this version does not have yet: disabled with a tooltip saying so.
    static const std::vector<ActionId>& commandsNotBuilt();

    // Another start of the program handed over `file` (empty: it only asked for the window): the
    // window comes forward and, once no dialog or long work is in the way, asks whether to open the
    // file here. The file already open is not asked about.
    void activateFromAnotherStart(const QString& file);
    static QString openForwardedText(const QString& file)
    {
        return QStringLiteral("Open the collection \"%1\" in this window?").arg(file);
    }

    void setNoCollectionState();
    void setCollectionOpenState(bool lockedFoldersProtected);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void askToOpenForwarded(const QString& file);
    void buildMenus();
    void buildToolBars();
    void buildStatusBar();
    void buildCentralArea();
    void connectHelpActions();
    void connectTree();
    void connectDetails();
    // The image viewer over the slots of the DVD or box set the details display shows.
    void openImageViewer(int slot, const QImage& shown);
    void connectSearch();
    // Selects `node`, showing its page also when it was selected already.
    void focusNode(TreeNode* node);
    void connectDvdActions();
    void printReports();
    // The print dialog of the loan or purchase manager.
    void printManagerList(bool loans);
    void openPurchaseManager();
    void connectFolderActions();
    void convertDvdToBoxSet();
    void connectCollectionTools();
    // "Upload DVD data" on the focused DVD or disc.
    void uploadDvd();
    // What the DVD dialog's "&Find Online" uses: the options' service and proxy, ui.ini, and the
    // online agreement, recorded in options.ini when given.
    OnlineLookupSetup onlineLookup();
    void connectLoansAndPurchases();
    void nodeSelected(const TreeNodeData& node);
    void showTreeMenu(const TreeNodeData& node, const QPoint& globalPos);
    void loadSettings(const QString& commandLineFile);
    void saveSettings();
    void rebuildRecentMenu();
    void wizardFailed(const QString& createdFile);
    bool runWizardSteps();

    // FileActionsView
    void setTitle(const QString& title) override { setWindowTitle(title); }
    QString statusText() const override { return statusPanelText(0); }
    void setStatusText(const QString& markup) override { setStatusPanelText(0, markup); }
    void setSaveEnabled(bool enabled) override;
    void showNoCollection() override;
    void showCollectionOpen(bool lockedFoldersProtected) override;
    void loadTree() override;
    void showNewCollection() override;
    void recentFilesChanged() override { rebuildRecentMenu(); }
    QToolBar* addNamedToolBar(const QString& name, std::initializer_list<int> actionIds);

    const AppPaths& m_paths;
    UiServices& m_ui;
    MainActions* m_actions = nullptr;
    QMenu* m_collapseMenu = nullptr;
    QMenu* m_expandMenu = nullptr;
    QSplitter* m_splitter = nullptr;
    CollectionTree* m_tree = nullptr;
    BrowsePane* m_browsePane = nullptr;
    BrowseController* m_browse = nullptr;
    DetailsView* m_details = nullptr;
    SearchPanel* m_search = nullptr;
    // The enabled state of every action while a search walks (all disabled meanwhile).
    std::vector<bool> m_actionsBeforeWalk;
    LoadingPanel* m_loading = nullptr;
    std::array<MarkupLabel*, 3> m_statusPanels{};
    std::array<QToolBar*, 4> m_toolBars{};
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    QList<QAction*> m_recentActions;
    bool m_collectionOpen = false;
    PickListStore* m_pickLists = nullptr;
    bool m_modified = false;
    bool m_shownOnce = false;
    QString m_startupFile;
    CollectionData& m_data;
    std::unique_ptr<FileActions> m_fileActions;
    std::unique_ptr<DvdEditActions> m_dvdActions;
    std::function<void(PrintDialog&)> m_printRunner;
    std::function<void(QDialog&)> m_managerRunner;
    std::unique_ptr<FolderEditActions> m_folderActions;
    std::unique_ptr<BoxSetEditActions> m_boxSetActions;
    std::unique_ptr<CollectionToolsActions> m_collectionTools;
    std::function<void(UploadWindow&)> m_uploadRunner;
    std::unique_ptr<LoanCommands> m_loanCommands;
    ProgramSettings m_settings;
    MainWindowLayout m_layout;
    RecentFiles m_recent;
    std::unique_ptr<WizardLauncher> m_wizard;
};

} // namespace shelfwise
