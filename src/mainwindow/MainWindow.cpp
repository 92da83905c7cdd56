/*
 * Builds the main window and connects each command to the helper object that carries it out. The
 * constructor builds the central area, menus, toolbars and status bar, restores the toolbar layout
 * and recent files, and loads settings. Only then does it create FileActions, whose reference the
 * later connect steps hand to the command helpers; connectSearch must run before showNoCollection
 * and connectCollectionTools, which use m_search. m_collectionOpen, kept by setNoCollectionState
 * and setCollectionOpenState, guards most command handlers. A tree selection flows through
 * nodeSelected, which locates the rows, sets the action states and shows the details, and layout
 * and options go back to the ini files on close.
 */
#include "mainwindow/MainWindow.h"

#include "program/AppPaths.h"
#include "program/UiServices.h"
#include "collection/CollectionData.h"
#include "collection/CollectionExtension.h"
#include "collection/CollectionSchema.h"
#include "program/FileOptions.h"
#include "program/WizardResult.h"
#include "storage/Error.h"
#include "program/IniFile.h"
#include "program/StartupFile.h"
#include "program/UserFolders.h"
#include "program/WizardReply.h"
#include "firstrun/FirstRunApi.h"
#include "mainwindow/AboutDialog.h"
#include "tree/CollectionTree.h"
#include "browse/BrowsePane.h"
#include "browse/FilterBox.h"
#include "details/DetailsView.h"
#include "mainwindow/BrowseController.h"
#include "images/ImageStore.h"
#include "images/ImageViewer.h"
#include "images/ItemImages.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/picklists/PickListStore.h"
#include "exchange/CsvWizardActions.h"
#include "exchange/HtmlWizardActions.h"
#include "exchange/ExchangeWizard.h"
#include "search/SearchPanel.h"
#include "mainwindow/TreeActionState.h"
#include "tree/TreeColourRules.h"
#include "tree/TreeImages.h"
#include "tree/TreeMoveRules.h"
#include "tree/TreeNode.h"
#include "tree/TreeSelection.h"
#include "mainwindow/CollectionToolsActions.h"
#include "mainwindow/StatisticsCommand.h"
#include "mainwindow/DvdEditActions.h"
#include "mainwindow/FolderEditActions.h"
#include "mainwindow/LoanCommands.h"
#include "purchases/PurchaseManager.h"
#include "mainwindow/BoxSetEditActions.h"
#include "mainwindow/FileActions.h"
#include "online/UploadForm.h"
#include "online/UploadWindow.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/OptionsDialog.h"
#include "mainwindow/UpgradeNoticeDialog.h"
#include "mainwindow/WizardLauncher.h"
#include "reports/PrintDialog.h"
#include "widgets/LoadingPanel.h"
#include "widgets/MarkupLabel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

namespace shelfwise {

namespace {

// Index i here is the toolbar stored in m_toolBars[i]; the Filter bar is not listed, so toolBar
// never returns it.
const std::array<QString, 4> kToolBarNames = {QStringLiteral("File"), QStringLiteral("Collection"),
                                              QStringLiteral("Tools"), QStringLiteral("Loan")};

} // namespace

namespace {

const QString kToolbarSection = QStringLiteral("Toolbars");

// Falls back to 1280 by 800 when there is no primary screen.
QSize screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1280, 800);
}

} // namespace

MainWindow::MainWindow(const AppPaths& paths, UiServices& ui, CollectionData& collection, const QString& commandLineFile,
                       QWidget* parent)
    : QMainWindow(parent),
      m_paths(paths),
      m_ui(ui),
      m_actions(new MainActions(this)),
      m_data(collection),
      m_wizard(std::make_unique<WizardLauncher>(paths.moduleDir()))
{
    // The whole construction runs in the busy state.
    BusyGuard busy(m_ui);
    setObjectName(QStringLiteral("frmMain"));
    // Below this the tree, the details' two columns and the toolbars no longer fit.
    setMinimumSize(640, 420);
    buildCentralArea();
    buildMenus();
    buildToolBars();
    buildStatusBar();
    // Runs after the menus and toolbars exist, so the disabled state and hint apply to the actions
    // they share.
    for (ActionId id : commandsNotBuilt())
        m_actions->setNotBuilt(id);

    // The toolbar layout is stored as base64 text; an empty value keeps the default layout, and
    // restoreState matches the bars by the object names addNamedToolBar gives them.
    const IniFile uiIni = IniFile::load(m_paths.uiIni());
    const QString toolbarState = uiIni.readString(kToolbarSection, QStringLiteral("State"));
    if (!toolbarState.isEmpty())
        restoreState(QByteArray::fromBase64(toolbarState.toLatin1()));
    // Without the MRU file the recent list stays empty.
    if (QFile::exists(m_paths.mruIni()))
        m_recent = RecentFiles::load(m_paths.mruIni());
    // Needs m_fileMenu and m_recentSeparator, which buildMenus set.
    rebuildRecentMenu();

    setWindowTitle(baseCaption());
    // Settings, layout and the startup file are loaded before FileActions is built with m_settings
    // and before connectDetails applies m_layout.
    loadSettings(commandLineFile);
    m_fileActions = std::make_unique<FileActions>(m_paths, m_ui, m_data, m_recent, m_settings, *this);
    // Status text from the collection engine goes to the first status panel.
    m_data.setStatusText([this](const QString& text) { setStatusPanelText(0, text); });
    // The upgrade handler asks the user through UpgradeNoticeDialog.
    m_data.setUpgradeHandlers([this] { return UpgradeNoticeDialog::ask(this); });
    connectDetails();
    connectSearch();
    // The window starts in the no-collection state; a startup file is opened later through
    // openStartupFile.
    showNoCollection();
    connectTree();

    connect(m_actions->get(ActionId::FileNew), &QAction::triggered, this, [this] { m_fileActions->newCollection(); });
    connect(m_actions->get(ActionId::FileOpen), &QAction::triggered, this, [this] { m_fileActions->open(); });
    connect(m_actions->get(ActionId::FileSave), &QAction::triggered, this, [this] { m_fileActions->save(); });
    connect(m_actions->get(ActionId::FileSaveAs), &QAction::triggered, this, [this] { m_fileActions->saveAs(); });
    connect(m_actions->get(ActionId::FileClose), &QAction::triggered, this, [this] { m_fileActions->close(); });

    // false opens the wizard at its first page; the details page's import link passes true.
    connect(m_actions->get(ActionId::FileImportExport), &QAction::triggered, this, [this] { runImportExport(false); });
    connect(m_actions->get(ActionId::FilePrint), &QAction::triggered, this, &MainWindow::printReports);
    connect(m_actions->get(ActionId::FileExit), &QAction::triggered, this, &QWidget::close);
    connect(m_actions->get(ActionId::StartupWizard), &QAction::triggered, this, &MainWindow::runWizard);
    // The options dialog works on m_settings; on its requests the tree and the details take up the
    // values from m_settings at once.
    connect(m_actions->get(ActionId::ProgramOptions), &QAction::triggered, this, [this] {
        OptionsDialog dialog(m_paths, m_settings, m_ui, this);
        connect(&dialog, &OptionsDialog::treeResortRequested, this, [this] {
            m_tree->setExpandWhileDragging(m_settings.folderExpand);
            m_tree->setGroupFolders(m_settings.folderGroup);
        });
        // Thumbnail size and quality and the movie-database addresses: the shown page is rebuilt with
        // them at once.
        connect(&dialog, &OptionsDialog::imagePanelRelayoutRequested, this, [this] {
            m_details->setProgramSettings(m_settings);
            m_details->refresh();
        });
        dialog.exec();
    });
    connectDvdActions();
    connectFolderActions();
    connectCollectionTools();
    connectLoansAndPurchases();
    connectHelpActions();
}

void MainWindow::printReports()
{
    if (!m_collectionOpen)
        return;
    // Reports read through cursors of their own: the shared cursors stay on the focused item.
    PrintDialog dialog(PrintDialog::Mode::Collection, m_data, m_ui, this);
    dialog.setUiIni(m_paths.uiIni());
    dialog.setCollectionPath(m_fileActions->currentFile());
    dialog.setShowLocked(m_tree->lockedFoldersShown());
    // A print runner set for tests replaces the modal exec.
    if (m_printRunner)
        m_printRunner(dialog);
    else
        dialog.exec();
}

void MainWindow::printManagerList(bool loans)
{
    PrintDialog dialog(loans ? PrintDialog::Mode::Loans : PrintDialog::Mode::Purchases, m_data, m_ui,
                       QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this);
    dialog.setUiIni(m_paths.uiIni());
    dialog.setCollectionPath(m_fileActions->currentFile());
    dialog.setShowLocked(m_tree->lockedFoldersShown());
    if (m_printRunner)
        m_printRunner(dialog);
    else
        dialog.exec();
}

void MainWindow::connectLoansAndPurchases()
{
    // LoanCommands keeps references to the tree, details and file actions, so this runs after they
    // exist.
    m_loanCommands = std::make_unique<LoanCommands>(LoanCommands::Parts{
        m_data, m_ui, *m_tree, *m_details, *m_fileActions, m_paths.loanHistory(), m_paths.uiIni(), this});
    m_loanCommands->setPrintHandler([this] { printManagerList(true); });
    // Any loan change refreshes the browse views that show loans.
    m_loanCommands->setChangedHandler([this] { m_browse->loansOrPurchasesChanged(); });
    connect(m_actions->get(ActionId::LoanCheckOut), &QAction::triggered, this, [this] {
        if (m_collectionOpen)
            m_loanCommands->checkOut();
    });
    connect(m_actions->get(ActionId::LoanCheckIn), &QAction::triggered, this, [this] {
        if (m_collectionOpen)
            m_loanCommands->checkIn();
    });
    connect(m_actions->get(ActionId::LoanManager), &QAction::triggered, this, [this] {
        if (m_collectionOpen)
            m_loanCommands->openManager();
    });
    connect(m_actions->get(ActionId::PurchaseManager), &QAction::triggered, this, [this] {
        if (m_collectionOpen)
            openPurchaseManager();
    });
    connect(m_actions->get(ActionId::Statistics), &QAction::triggered, this, [this] {
        // A temporary command object opens the statistics with the current lock state, file and
        // ui.ini.
        if (m_collectionOpen)
            StatisticsCommand(m_data, m_ui)
                .open({m_tree->lockedFoldersShown(), m_fileActions->currentFile(), m_paths.uiIni()}, this);
    });
}

void MainWindow::openPurchaseManager()
{
    PurchaseManager manager(m_data, m_ui, this);
    manager.setUiIni(m_paths.uiIni());
    manager.setShowLocked(m_tree->lockedFoldersShown());
    manager.setPrintHandler([this] { printManagerList(false); });
    manager.setPickLists(m_pickLists);
    // `changed` is read after exec; the manager lives in this scope, so the reference the lambda
    // holds outlives every signal it can send.
    bool changed = false;
    connect(&manager, &PurchaseManager::purchaseChanged, this, [this, &changed] {
        changed = true;
        m_fileActions->setModified(true);
    });
    manager.load();
    if (m_managerRunner)
        m_managerRunner(manager);
    else
        manager.exec();
    // The purchase indicator and the RRP of the shown item may have changed, and with them the
    // groups by store or purchase year and the DVD views' purchase columns.
    if (changed) {
        m_details->refresh();
        m_browse->loansOrPurchasesChanged();
    }
}

void MainWindow::connectCollectionTools()
{
    m_collectionTools = std::make_unique<CollectionToolsActions>(CollectionToolsActions::Parts{
        m_data, m_ui, *m_tree, *m_details, *m_search, *m_fileActions, *m_actions, this});
    connect(m_actions->get(ActionId::FieldEditor), &QAction::triggered, this,
            [this] { m_collectionTools->runFieldEditor(m_collectionOpen); });
    connect(m_actions->get(ActionId::FileSettings), &QAction::triggered, this, [this] {
        if (m_collectionOpen)
            m_collectionTools->runSettings();
    });
}

void MainWindow::connectDvdActions()
{
    m_dvdActions = std::make_unique<DvdEditActions>(m_data, m_ui, *m_tree, *m_details, *m_fileActions, this);
    m_dvdActions->setUiIni(m_paths.uiIni());
    // The options are rebuilt from m_settings on every run, so changes from Program Options apply
    // to the next dialog.
    const auto run = [this](DvdEditMode mode) {
        if (!m_collectionOpen)
            return;
        DvdEditOptions options;
        options.reorder = m_settings.reorder;
        // reorderAlways holds only when the reorder type equals
        // ProgramSettings::reorderAlwaysText().
        options.reorderAlways = m_settings.reorderType == ProgramSettings::reorderAlwaysText();
        options.defaultFormat = m_settings.defaultFormat;
        m_dvdActions->setOptions(options);
        m_dvdActions->setOnlineLookup(onlineLookup());
        m_dvdActions->run(mode);
        // The dialog may have added pick-list entries, accepted or not; a copy leaves the ticks alone.
        if (mode != DvdEditMode::Copy)
            m_search->fillSections();
    };
    connect(m_actions->get(ActionId::MovieNew), &QAction::triggered, this, [run] { run(DvdEditMode::New); });
    connect(m_actions->get(ActionId::CreateCopy), &QAction::triggered, this, [run] { run(DvdEditMode::Copy); });
    // connectFolderActions adds a second handler to the same Edit action; each trigger reaches
    // both, and each acts only on its own node kinds, DVDs and discs here, folders and box sets
    // there.
    connect(m_actions->get(ActionId::Edit), &QAction::triggered, this, [this, run] {
        const TreeNode* node = m_tree->currentNode();
        if (node && (node->data.kind == TreeNodeKind::Dvd || node->data.kind == TreeNodeKind::Disc))
            run(DvdEditMode::Edit);
    });
    connect(m_actions->get(ActionId::UploadData), &QAction::triggered, this, &MainWindow::uploadDvd);
}

OnlineLookupSetup MainWindow::onlineLookup()
{
    OnlineLookupSetup setup;
    setup.service = ServiceOptions::fromProgram(m_settings);
    setup.uiIni = m_paths.uiIni();
    // agreed reads m_settings at call time, so an agreement given earlier in the session counts at
    // once.
    setup.agreed = [this] { return m_settings.onlineAgreement; };
    // Agreeing sets the flag and writes it to the options file straight away, before the lookup
    // goes on.
    setup.agree = [this] {
        m_settings.onlineAgreement = true;
        IniFile options = IniFile::load(m_paths.optionsIni());
        m_settings.saveAgreement(options);
        options.save(m_paths.optionsIni(), true);
    };
    return setup;
}

void MainWindow::uploadDvd()
{
    // Without a collection, node stays null and the command does nothing.
    const TreeNode* node = m_collectionOpen ? m_tree->currentNode() : nullptr;
    // A disc uploads the DVD it belongs to.
    if (node && node->data.kind == TreeNodeKind::Disc)
        node = node->parent();
    if (!node || node->data.kind != TreeNodeKind::Dvd)
        return;
    std::optional<UploadData> upload;
    try {
        upload = UploadForm::read(m_data, node->data.itemId);
    } catch (const std::exception& e) {
        m_ui.message(MessageKind::Error, QString::fromUtf8(e.what()));
        return;
    }
    // An empty read ends the command without a message; only an exception is shown.
    if (!upload)
        return;
    UploadWindow window(*upload, ServiceOptions::fromProgram(m_settings), m_ui, this);
    if (m_uploadRunner)
        m_uploadRunner(window);
    else
        window.exec();
}

void MainWindow::connectFolderActions()
{
    m_folderActions = std::make_unique<FolderEditActions>(m_data, m_ui, *m_tree, *m_details, *m_fileActions, this);
    m_folderActions->setStatusText([this](const QString& text) { setStatusPanelText(0, text); });
    m_folderActions->setUiIni(m_paths.uiIni());
    connect(m_actions->get(ActionId::FolderNew), &QAction::triggered, this, [this] {
        if (m_collectionOpen)
            m_folderActions->newFolder();
    });
    m_boxSetActions = std::make_unique<BoxSetEditActions>(m_data, m_ui, *m_tree, *m_details, *m_fileActions, this);
    m_boxSetActions->setUiIni(m_paths.uiIni());
    // After a box-set change the node is handled as though it had just been selected again.
    m_boxSetActions->setReselect([this](const TreeNodeData& node) { nodeSelected(node); });
    connect(m_actions->get(ActionId::BoxsetNew), &QAction::triggered, this, [this] {
        if (!m_collectionOpen)
            return;
        m_boxSetActions->newBoxSet();
        // The box set dialog may add pick-list entries, so the search sections are filled again.
        m_search->fillSections();
    });
    connect(m_actions->get(ActionId::Edit), &QAction::triggered, this, [this] {
        const TreeNode* node = m_tree->currentNode();
        if (!m_collectionOpen || !node)
            return;
        if (node->data.kind == TreeNodeKind::Folder)
            m_folderActions->editFolder();
        else if (node->data.kind == TreeNodeKind::Box) {
            m_boxSetActions->editBoxSet();
            m_search->fillSections();
        }
    });
    connect(m_actions->get(ActionId::ConvertToBoxset), &QAction::triggered, this, [this] {
        const TreeNode* node = m_tree->currentNode();
        if (!m_collectionOpen || !node)
            return;
        // A folder is converted by the box-set helper; a DVD goes through convertDvdToBoxSet, the
        // same path the tree pop-up uses.
        if (node->data.kind == TreeNodeKind::Folder)
            m_boxSetActions->convertFolder();
        else if (node->data.kind == TreeNodeKind::Dvd)
            convertDvdToBoxSet();
    });
    connect(m_actions->get(ActionId::Delete), &QAction::triggered, this, [this] {
        if (m_collectionOpen)
            m_folderActions->deleteItem();
    });
}

// The box set dialog may have added pick-list entries, accepted or not.
void MainWindow::convertDvdToBoxSet()
{
    m_boxSetActions->convertDvd();
    m_search->fillSections();
}

void MainWindow::loadSettings(const QString& commandLineFile)
{
    const IniFile uiIni = IniFile::load(m_paths.uiIni());
    m_layout = MainWindowLayout::load(uiIni, screenSize());
    setGeometry(m_layout.geometry);
    if (m_layout.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Example: a width of 1000 and a tree width of 300 give sizes 300 and 700; max keeps the
    // details at least 1 wide when the tree width reaches the window width.
    m_splitter->setSizes({m_layout.treeWidth, std::max(1, m_layout.geometry.width() - m_layout.treeWidth)});

    const IniFile options = IniFile::load(m_paths.optionsIni());
    m_settings = ProgramSettings::load(options, UserFolders::system());
    // The purchase panel starts empty.
    setStatusPanelText(2, QString());
    // The startup file is only chosen here; openStartupFile opens it.
    m_startupFile = chooseStartupFile(commandLineFile, FileOptions::read(options), m_ui);
}

void MainWindow::saveSettings()
{
    IniFile options = IniFile::load(m_paths.optionsIni());
    const FileOptions file = FileOptions::read(options);
    // The last file is written only when both auto-load and load-last are on.
    if (file.autoLoad && file.loadLast) {
        FileOptions::writeLastFile(options, currentFile());
        options.save(m_paths.optionsIni(), true);
    }

    IniFile uiIni = IniFile::load(m_paths.uiIni());
    m_layout.maximized = isMaximized();
    // The stored geometry is taken only from a normal window, so a maximized or full-screen size
    // never becomes the restore size.
    if (!m_layout.maximized && !isFullScreen())
        m_layout.geometry = geometry();
    const QList<int> sizes = m_splitter->sizes();
    // The first splitter size is the tree's width.
    if (!sizes.isEmpty())
        m_layout.treeWidth = sizes.first();
    m_layout.save(uiIni);
    uiIni.writeString(kToolbarSection, QStringLiteral("State"), QString::fromLatin1(saveState().toBase64()));
    uiIni.save(m_paths.uiIni(), true);
}

void MainWindow::rebuildRecentMenu()
{
    // The old recent actions are deleted before the list is built again, so no entry appears
    // twice.
    for (QAction* action : m_recentActions)
        delete action;
    m_recentActions.clear();
    const QStringList captions = m_recent.menuCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        // Captions and file paths are matched by position in the recent list.
        const QString path = m_recent.files().at(i);
        auto* action = new QAction(captions.at(i), this);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this, [this, path] {
            // Opening an entry records it again and rebuilds the menu before the file is opened;
            // the path was copied into the lambda.
            m_recent.add(path);
            m_recent.save(m_paths.mruIni());
            rebuildRecentMenu();
            m_fileActions->openRecent(path);
        });
        // Inserting before m_recentSeparator keeps the recent files above Exit.
        m_fileMenu->insertAction(m_recentSeparator, action);
        m_recentActions.append(action);
    }
}

void MainWindow::addRecentFile(const QString& path)
{
    m_recent.add(path);
    m_recent.save(m_paths.mruIni());
    rebuildRecentMenu();
}

void MainWindow::setWizardLauncher(std::unique_ptr<WizardLauncher> launcher)
{
    // Replaces the launcher made in the constructor.
    m_wizard = std::move(launcher);
}

QString MainWindow::currentFile() const
{
    return m_fileActions->currentFile();
}

void MainWindow::openStartupFile()
{
    // An empty startup file opens nothing.
    if (!m_startupFile.isEmpty())
        m_fileActions->openRecent(m_startupFile);
}

void MainWindow::setSaveEnabled(bool enabled)
{
    m_actions->get(ActionId::FileSave)->setEnabled(enabled);
}

void MainWindow::setPickLists(PickListStore* store)
{
    // The store may be null; the search panel's list lookup then returns an empty list. The
    // helpers must exist already, so this is called only after construction.
    m_pickLists = store;
    m_dvdActions->setPickLists(store);
    m_boxSetActions->setPickLists(store);
    m_collectionTools->setPickLists(store);
    m_search->setPickListTexts([store](const QString& list) { return store ? store->texts(list) : QStringList(); });
    m_search->fillSections();
}

void MainWindow::connectSearch()
{
    // The panel keeps its search history in the findHistory path.
    m_search = new SearchPanel(m_data, m_ui, m_paths.findHistory(), this);
    addDockWidget(Qt::LeftDockWidgetArea, m_search);
    m_search->hide();
    QAction* find = m_actions->get(ActionId::Find);
    connect(find, &QAction::triggered, this, [this](bool checked) {
        if (checked)
            m_search->showForFind();
        else
            m_search->hide();
    });
    // Closing the panel unchecks Find so the action matches what is shown.
    connect(m_search, &SearchPanel::closed, this, [find] { find->setChecked(false); });
    connect(m_search, &SearchPanel::statusTextChanged, this, [this](const QString& text) { setStatusPanelText(0, text); });
    // Nothing may edit or delete rows while a search walks them.
    connect(m_search, &SearchPanel::walkStarted, this, [this] {
        // Every action's enabled flag is saved by index before all of them and the tree are
        // disabled.
        m_actionsBeforeWalk.clear();
        for (int i = 0; i < static_cast<int>(ActionId::Count); ++i) {
            QAction* action = m_actions->get(static_cast<ActionId>(i));
            m_actionsBeforeWalk.push_back(action->isEnabled());
            action->setEnabled(false);
        }
        m_tree->setEnabled(false);
    });
    connect(m_search, &SearchPanel::walkFinished, this, [this] {
        // The saved flags are put back by index, undoing only what walkStarted changed.
        for (std::size_t i = 0; i < m_actionsBeforeWalk.size(); ++i)
            m_actions->get(static_cast<ActionId>(i))->setEnabled(m_actionsBeforeWalk[i]);
        m_actionsBeforeWalk.clear();
        // The tree comes back enabled only when the model has a top node.
        m_tree->setEnabled(m_tree->treeModel().top() != nullptr);
    });
    // The progress values are ignored; only repainting matters during the reload.
    auto keepPainting = [this](int, int) { m_ui.keepResponsive(); };
    connect(m_search, &SearchPanel::resultShown, this, [this, keepPainting] {
        m_tree->reloadDvdNodes(keepPainting);
        TreeNode* first = nullptr;
        if (const TreeNode* top = m_tree->treeModel().top()) {
            // The walk goes on while the callback returns true, so it stops at the first DVD that
            // has a parent.
            top->walk([&](const TreeNode& n) {
                if (n.data.kind == TreeNodeKind::Dvd && n.parent())
                    first = const_cast<TreeNode*>(&n);
                return first == nullptr;
            });
        }
        // With no DVD in the result, My Collection gets the focus.
        focusNode(first ? first : m_tree->treeModel().myCollection());
    });
    connect(m_search, &SearchPanel::resultCleared, this, [this, keepPainting] {
        m_tree->reloadDvdNodes(keepPainting);
        focusNode(m_tree->treeModel().myCollection());
    });
}

void MainWindow::focusNode(TreeNode* node)
{
    if (!node)
        return;
    // When the node is already current, nodeSelected is called directly, so details and actions
    // are refreshed either way.
    if (m_tree->currentNode() == node)
        nodeSelected(node->data);
    else
        m_tree->selectNode(node);
}

void MainWindow::showNoCollection()
{
    // Any result view is ended before the collection's views are cleared.
    m_search->endResultView();
    m_search->setControlsEnabled(false);
    setNoCollectionState();
    m_tree->clear();
    m_browse->collectionClosed();
    m_details->setCollection(nullptr);
    m_details->showStartPage();
}

void MainWindow::showCollectionOpen(bool lockedFoldersProtected)
{
    // A new or opened collection starts without a result view.
    m_search->endResultView();
    m_search->setControlsEnabled(true);
    setCollectionOpenState(lockedFoldersProtected);
    m_details->setCollection(&m_data);
    // The same flag shows the Show Locked Folders action and hides locked folders in the details.
    m_details->setLockedFoldersHidden(lockedFoldersProtected);
}

void MainWindow::loadTree()
{
    BusyGuard busy(m_ui);
    // The loading panel is made once and reused for later loads.
    if (!m_loading)
        m_loading = new LoadingPanel(this);
    m_loading->setText(QStringLiteral("<IMG src=\"idx:1\"><B>  Loading collection, please wait..."));
    m_loading->showCentred();
    try {
        // false builds the tree with locked folders hidden; each progress call updates the panel
        // and keeps the window painting.
        m_tree->buildCollectionTree(false, [this](int position, int maximum) {
            m_loading->setProgress(position, maximum);
            m_ui.keepResponsive();
        });
    } catch (...) {
        m_loading->hide();
        throw;   // the file actions refuse a collection whose tree cannot be read
    }
    m_loading->hide();
    // The browse views learn of the collection only after the tree built without error.
    m_browse->collectionLoaded();
}

void MainWindow::showNewCollection()
{
    // A new collection has only its root nodes, so no loading panel is needed.
    m_tree->createRootNodes();
    m_browse->collectionLoaded();
    m_details->showNewCollectionPage();
}

void MainWindow::connectDetails()
{
    m_details->setProgramSettings(m_settings);
    m_details->setImagesDir(m_paths.imagesDir());
    m_details->applyLayout(m_layout);
    // The summary sentences count what the tree shows, locked folders hidden or not.
    m_details->setCountProvider([this](const QString& kind, int id) -> std::optional<DetailsMarkup::Counts> {
        const std::optional<TreeNodeKind> nodeKind = TreeNodeData::kindFromName(kind);
        const TreeNode* node = nodeKind ? m_tree->findNode(*nodeKind, id) : nullptr;
        if (!node)
            return std::nullopt;
        const TreeNodeCounts c = node->countBelow();
        return DetailsMarkup::Counts{c.dvds, c.boxSets, c.folders};
    });
    connect(m_details, &DetailsView::layoutChanged, this, [this] { m_details->storeLayout(m_layout); });
    connect(m_details, &DetailsView::purchaseTextChanged, this,
            [this](const QString& text) { setStatusPanelText(2, text); });
    connect(m_details, &DetailsView::loanActionsChanged, this, [this](LoanActions loan) {
        // None leaves both loan actions as they were; any other value enables exactly one of them.
        if (loan == LoanActions::None)
            return;
        m_actions->get(ActionId::LoanCheckOut)->setEnabled(loan == LoanActions::CheckOut);
        m_actions->get(ActionId::LoanCheckIn)->setEnabled(loan == LoanActions::CheckIn);
    });
    connect(m_details, &DetailsView::imageClicked, this,
            [this](int slot, const QString&, const QImage& shown, const QString&) { openImageViewer(slot, shown); });
    connect(m_details, &DetailsView::anchorClicked, this, [this](const QString& href) {
        // The import link opens the wizard at CSV import; other links are looked up in the table,
        // and a link not in it does nothing.
        if (href == QLatin1String("import")) {
            runImportExport(true);
            return;
        }
        static const std::vector<std::pair<QLatin1String, ActionId>> links = {
            {QLatin1String("new"), ActionId::FileNew},         {QLatin1String("open"), ActionId::FileOpen},
            {QLatin1String("newdvd"), ActionId::MovieNew},     {QLatin1String("newboxset"), ActionId::BoxsetNew},
            {QLatin1String("newfolder"), ActionId::FolderNew},
        };
        for (const auto& [name, id] : links) {
            if (href != name)
                continue;
            // A page link to a command of a later version says so instead of doing nothing.
            if (m_actions->isNotBuilt(id))
                m_ui.message(MessageKind::Information, MainActions::notBuiltHint() + QLatin1Char('.'));
            else
                m_actions->get(id)->trigger();
        }
    });
}

void MainWindow::runImportExport(bool startWithImport)
{
    // The import-export wizard needs an open collection and a save prompt the user did not cancel.
    if (!m_collectionOpen || !m_fileActions->promptToSave())
        return;
    // "Currently selected folder": the focused node's nearest folder or root.
    int selected = 0;
    // Example: a DVD inside folder 7 gives 7; a DVD directly under a root gives that root's id; no
    // focused node leaves 0.
    for (const TreeNode* n = m_tree->currentNode(); n; n = n->parent()) {
        if (n->data.kind == TreeNodeKind::Folder || n->data.kind == TreeNodeKind::MyCollection
            || n->data.kind == TreeNodeKind::MyWishlist) {
            selected = n->data.itemId;
            break;
        }
    }
    CsvWizardContext context{m_data, m_ui, m_paths.uiIni(), m_settings.documentsFolder, m_paths.imagesDir(), selected};
    // Without pick lists the region list is empty.
    context.regions = m_pickLists ? m_pickLists->texts(QStringLiteral("Region")) : QStringList();
    context.reorder = m_settings.reorder;
    context.reorderAlways = m_settings.reorderType == ProgramSettings::reorderAlwaysText();
    context.showLockedFolders = m_tree->lockedFoldersShown();
    CsvWizardActions csv(context);
    HtmlWizardActions html({m_data, m_ui, m_paths.templatesDir(), m_paths.imagesDir(), m_fileActions->currentFile(),
                            m_tree->lockedFoldersShown()});
    ExchangeWizard wizard(m_ui, this);
    wizard.setUiIni(m_paths.uiIni());
    csv.install(wizard);
    html.install(wizard);
    if (startWithImport)
        wizard.startWith(ExchangeWizard::kCsvImport);
    wizard.exec();
    const std::optional<CsvImportResult>& imported = csv.importResult();
    // Closing the wizard after an export or a cancelled import ends here with nothing changed.
    if (!imported)
        return;
    // The imported images are queued on FileActions and the collection is marked modified before
    // the tree is rebuilt.
    m_fileActions->imagesAdded().append(imported->addedImageFiles);
    m_fileActions->setModified(true);
    setStatusPanelText(0, QString());
    BusyGuard busy(m_ui);
    try {
        // The tree is rebuilt with the current lock state; a build error is shown, and the browse
        // views, root selection and details still follow.
        m_tree->buildCollectionTree(m_tree->lockedFoldersShown(), [this](int, int) { m_ui.keepResponsive(); });
    } catch (const std::exception& e) {
        m_ui.message(MessageKind::Error, QString::fromUtf8(e.what()));
    }
    m_browse->collectionLoaded();
    // My Collection is looked up with id 0.
    if (const TreeNode* root = m_tree->findNode(TreeNodeKind::MyCollection, 0))
        m_tree->selectNode(root);
    m_details->refresh();
}

void MainWindow::openImageViewer(int slot, const QImage& shown)
{
    const bool boxSet = m_details->displayedKind() == QLatin1String("BOX");
    // The save mode comes from the collection's settings and decides whether the shown image can
    // be reused.
    const int mode = m_data.settings().imageSaveMode;
    const ImageStore store(m_paths.imagesDir());
    // The item stays the current row of its table while the viewer is open.
    auto loader = [this, boxSet, mode, store](int s) -> QImage {
        try {
            const ItemImages row = boxSet ? ItemImages{FolderRow(m_data.ttFolder)} : ItemImages{DvdRow(m_data.ttDVD)};
            return store.read(row, s - 1, mode).image;
        } catch (const std::exception&) {
            return {};
        }
    };
    ImageViewer viewer(m_ui, m_paths.uiIni(), this);
    // Only the Inside mode passes the image already on the page; otherwise the viewer starts with
    // an empty image.
    viewer.showSlots(slot, boxSet ? ItemImages::kBoxSetSlots : ItemImages::kDvdSlots,
                     mode == ImageStore::Inside ? shown : QImage(), loader);
    viewer.exec();
}

void MainWindow::connectTree()
{
    m_tree->setGroupFolders(m_settings.folderGroup);
    m_tree->setExpandWhileDragging(m_settings.folderExpand);
    connect(m_tree, &CollectionTree::nodeSelected, this, &MainWindow::nodeSelected);
    connect(m_tree, &CollectionTree::contextMenuRequested, this, &MainWindow::showTreeMenu);
    connect(m_tree, &CollectionTree::itemMoved, this, [this](const TreeNodeData& node) {
        m_fileActions->setModified(true);
        // A move to My Wishlist deletes the item's loan: when its page is shown it is built again,
        // and with it the loan actions. (Selecting the moved node keeps a DVD's page as it was.)
        m_browse->loansOrPurchasesChanged();
        // The shown page is rebuilt only when it belongs to the moved item; a refresh that fails
        // is reported as a corrupt row of the node's kind.
        if (m_details->displayedId() == node.itemId && m_details->displayedKind() == node.kindText()
            && !m_details->refresh())
            m_ui.message(MessageKind::Error, TreeSelection::corruptText(node.kind));
    });
    // A double click or Enter in the tree runs the same Edit action as the menu.
    connect(m_tree, &CollectionTree::editRequested, m_actions->get(ActionId::Edit), &QAction::trigger);
    m_tree->addAction(m_actions->get(ActionId::Delete)); // its key works in the tree only
    using Roots = CollectionTree::Roots;
    // Each entry pairs an action with the roots it acts on and whether it expands or collapses
    // them.
    const std::array<std::pair<ActionId, std::pair<Roots, bool>>, 6> expanders = {{
        {ActionId::ExpandAll, {Roots::All, true}},
        {ActionId::ExpandCollection, {Roots::Collection, true}},
        {ActionId::ExpandWishlist, {Roots::Wishlist, true}},
        {ActionId::CollapseAll, {Roots::All, false}},
        {ActionId::CollapseCollection, {Roots::Collection, false}},
        {ActionId::CollapseWishlist, {Roots::Wishlist, false}},
    }};
    for (const auto& entry : expanders) {
        const Roots roots = entry.second.first;
        const bool expand = entry.second.second;
        // Each action expands or collapses its roots in the busy state.
        connect(m_actions->get(entry.first), &QAction::triggered, this, [this, roots, expand] {
            BusyGuard busy(m_ui);
            m_tree->setFoldersExpanded(roots, expand);
        });
    }
    QAction* locked = m_actions->get(ActionId::ShowLockedFolders);
    locked->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(locked, &QAction::triggered, this, [this, locked](bool checked) {
        BusyGuard busy(m_ui);
        // The check mark follows the value toggleLockedFolders returns rather than the click, so a
        // refused unlock can leave it unchecked.
        locked->setChecked(m_tree->toggleLockedFolders(checked, [this](int, int) { m_ui.keepResponsive(); }));
    });
}

void MainWindow::showTreeMenu(const TreeNodeData& node, const QPoint& globalPos)
{
    bool underWishlist = false;
    // True when the current node or any ancestor of it is My Wishlist.
    for (const TreeNode* n = m_tree->currentNode(); n; n = n->parent())
        underWishlist = underWishlist || n->data.kind == TreeNodeKind::MyWishlist;
    const std::vector<MoveMenuEntry> boxSets = m_tree->boxSetMenuEntries();
    // Which items appear is decided by TreeActionState from the node kind, the wishlist flag and
    // the number of box sets.
    const TreeContextMenu visible =
        TreeActionState::contextMenu(node.kind, underWishlist, static_cast<int>(boxSets.size()));

    QMenu menu(this);
    // Each shared action is added only when its flag is set, so the pop-up uses the same actions
    // and enabled states as the menus.
    auto add = [&](bool shown, ActionId id) {
        if (shown)
            menu.addAction(m_actions->get(id));
    };
    add(visible.newDvd, ActionId::MovieNew);
    add(visible.newFolder, ActionId::FolderNew);
    add(visible.newBoxSet, ActionId::BoxsetNew);
    menu.addSeparator();
    add(visible.edit, ActionId::Edit);
    add(visible.createCopy, ActionId::CreateCopy);
    add(visible.convertFolder, ActionId::ConvertToBoxset);
    // On a DVD the pop-up offers the conversion itself (the menu's action is a folder's); never for
    // a DVD inside a box set.
    if (visible.convertDvd && BoxSetEditActions::canConvertDvd(m_tree->currentNode())) {
        // A separate action with the same caption triggers convertDvdToBoxSet directly for the
        // DVD.
        QAction* convert = menu.addAction(m_actions->get(ActionId::ConvertToBoxset)->text());
        connect(convert, &QAction::triggered, this, &MainWindow::convertDvdToBoxSet);
    }
    add(visible.deleteItem, ActionId::Delete);
    menu.addSeparator();
    // Each entry's tag picks the target folder or box set; the collection is marked modified only
    // when the move succeeded.
    auto addMoveMenu = [&](const QString& caption, const std::vector<MoveMenuEntry>& entries, bool toBoxSet) {
        QMenu* sub = menu.addMenu(caption);
        for (const MoveMenuEntry& entry : entries) {
            if (entry.separator) {
                sub->addSeparator();
                continue;
            }
            QAction* action = sub->addAction(QIcon(TreeImages::resourcePath(entry.imageIndex)), entry.caption);
            const int tag = entry.tag;
            connect(action, &QAction::triggered, this, [this, tag, toBoxSet] {
                if (toBoxSet ? m_tree->moveCurrentToBoxSet(tag) : m_tree->moveCurrentToFolder(tag))
                    m_fileActions->setModified(true);
            });
        }
    };
    if (visible.moveToFolder)
        addMoveMenu(tr("&Move to folder..."), m_tree->folderMenuEntries(), false);
    if (visible.moveToBoxSet)
        addMoveMenu(tr("Move to box &set..."), boxSets, true);
    // The colour submenu is built from the value TreeActionState gives, and each entry passes its
    // glyph to changeColour.
    if (visible.colourMenu) {
        QMenu* colours = menu.addMenu(tr("Change colou&r..."));
        for (const ColourMenuEntry& entry : TreeImages::colourMenu(*visible.colourMenu)) {
            QAction* action =
                colours->addAction(QIcon(TreeImages::resourcePath(entry.imageIndex)), entry.caption);
            const int glyph = entry.glyphId;
            connect(action, &QAction::triggered, this, [this, glyph] { changeColour(glyph); });
        }
    }
    menu.addSeparator();
    add(visible.checkOut, ActionId::LoanCheckOut);
    add(visible.checkIn, ActionId::LoanCheckIn);
    // A menu with nothing in it is not shown.
    if (!menu.isEmpty())
        menu.exec(globalPos);
}

void MainWindow::changeColour(int glyphId)
{
    TreeNode* node = m_tree->currentNode();
    if (!node)
        return;
    // change returns the node's new data only when the colour was stored; the node is then updated
    // in place.
    if (const std::optional<TreeNodeData> changed = TreeColourRules::change(m_data, m_ui, node->data, glyphId)) {
        m_tree->treeModel().updateNode(node, *changed);
        m_fileActions->setModified(true);
    }
}

void MainWindow::nodeSelected(const TreeNodeData& node)
{
    // A selected DVD is followed in the browse views before its rows are located.
    if (node.kind == TreeNodeKind::Dvd)
        m_browse->treeSelected(node.itemId);
    BusyGuard busy(m_ui);
    // When the rows cannot be located, the action states and details are left as they were.
    if (!TreeSelection::locateRows(m_data, m_ui, &node))
        return;
    TreeActionState::apply(*m_actions, node.kind);
    // The row was found just now, so a page that cannot be built is a row the engine cannot read.
    if (!m_details->showItem(node.kindText(), node.itemId))
        m_ui.message(MessageKind::Error, TreeSelection::corruptText(node.kind));
}

void MainWindow::runWizard()
{
    // Cancelling the save prompt cancels the wizard.
    if (!m_fileActions->promptToSave())
        return;
    const IniFile keys = IniFile::load(m_paths.optionsIni());
    // The wizard key comes from the options file, with the built-in default when none is stored.
    const QString key = keys.readString(QStringLiteral("Keys"), QStringLiteral("WizardKey"),
                                        QStringLiteral(SHELFWISE_FIRSTRUN_DEFAULT_KEY));
    // The folder the wizard offers for the new file: the profile's when one is given, else the
    // documents folder of the program options.
    setProperty(SHELFWISE_FIRSTRUN_FOLDER_PROPERTY, m_paths.hasProfile() ? m_paths.dataDir()
                                                            : UserFolders::existingFolder(m_settings.documentsFolder));
    // The launcher runs the wizard module and returns its status and result.
    const auto outcome = m_wizard->launch(this, key, m_paths.wizardResult());
    if (outcome.status == WizardLauncher::Status::ModuleMissing) {
        m_ui.message(MessageKind::Error,
                     QStringLiteral("The welcome wizard file (%1) was not found in the program \r\ndirectory. "
                                    "You may need to re-install the program.")
                         .arg(WizardLauncher::moduleFileName()));
        return;
    }
    if (outcome.status == WizardLauncher::Status::EntryMissing) {
        m_ui.message(MessageKind::Warning, QStringLiteral("The welcome wizard couldn't load correctly, You may need "
                                                          "to re-install the file or the program."));
        return;
    }
    // The window is repainted after the wizard closes and before the steps start.
    repaint();
    BusyGuard busy(m_ui);
    const WizardReply reply = WizardReply::parse(outcome.result);
    // When the steps fail, wizardFailed has already removed the result file, so nothing more is
    // done here.
    if (reply.finished && !runWizardSteps())
        return;
    // The run-at-start flag is written only when the reply carries one.
    if (reply.runAgain.has_value()) {
        IniFile options = IniFile::load(m_paths.optionsIni());
        reply.writeRunFlag(options);
        options.save(m_paths.optionsIni(), true);
    }
    QFile::remove(m_paths.wizardResult());
}

bool MainWindow::runWizardSteps()
{
    const WizardResult result = WizardResult::read(IniFile::load(m_paths.wizardResult()));
    FileActions& files = *m_fileActions;
    // With no file name, any open collection is closed and the window goes back to the
    // no-collection state; no file is deleted.
    if (result.fileName.isEmpty()) {
        m_data.closeCollectionFile();
        files.setCollectionOpen(false);
        files.setCurrentFile(QString());
        showNoCollection();
        wizardFailed(QString());
        return false;
    }
    // Only a file this run created may be deleted when the steps fail.
    const QString fileName = result.fileName;
    const QString created = QFileInfo::exists(fileName) ? QString() : fileName;
    auto fail = [&] {
        m_data.closeCollectionFile();
        files.setCollectionOpen(false);
        files.setCurrentFile(QString());
        showNoCollection();
        wizardFailed(created);
        return false;
    };
    // Order of the steps: create the database, open it under the collection extension, load the
    // tree, write security, save, then update the options; any failure closes everything and
    // deletes a file this run created.
    if (!m_data.createCollectionDatabase(fileName))
        return fail();
    // Creation takes the name the wizard gave; opening, recent files and saving use it with the
    // collection extension.
    const QString path = withCollectionExtension(fileName);
    // The opening text is cleared whether the open succeeds or fails.
    setStatusPanelText(0, QStringLiteral("<B>Opening..."));
    if (!m_data.openCollectionFile(path)) {
        setStatusPanelText(0, QString());
        return fail();
    }
    addRecentFile(path);
    files.setCollectionOpen(true);
    showCollectionOpen(false);
    files.setCurrentFile(path);
    try {
        loadTree();
    } catch (const std::exception&) {
        // A tree that cannot be read fails the steps like any other error.
        return fail();
    }
    files.setModified(false);
    setStatusPanelText(0, QString());

    if (result.security) {
        try {
            CollectionSettingsStore(m_data).writeSecurity(
                {result.password, result.hint, result.passFolders, result.passFile});
        } catch (const tome::Error&) {
            return fail();
        }
        // Folders the new password protects can be locked and shown at once.
        setCollectionOpenState(m_data.security().protectFolders && !m_data.security().password.isEmpty());
    }
    if (!m_data.saveCollectionFile(path))
        return fail();
    files.setCurrentFile(path);
    addRecentFile(path);
    files.setModified(false);
    setSaveEnabled(false);
    // The window title takes the new file's title once it has been saved.
    setWindowTitle(FileActions::fileTitle(path));

    IniFile options = IniFile::load(m_paths.optionsIni());
    result.writeAutoLoad(options);
    // The auto-load choice and any rename go into the options file, and the rename also into
    // m_settings.
    result.applyRename(options, m_settings);
    options.save(m_paths.optionsIni(), true);
    return true;
}

void MainWindow::wizardFailed(const QString& createdFile)
{
    m_ui.message(MessageKind::Warning, QStringLiteral("The wizard was unable to complete all the steps. Please "
                                                      "re-start \r\nthe program and try again."));
    // The result file is always removed, and the collection file only when the caller passes one
    // this run created.
    QFile::remove(m_paths.wizardResult());
    if (!createdFile.isEmpty())
        QFile::remove(createdFile);
}

void MainWindow::connectHelpActions()
{
    connect(m_actions->get(ActionId::HelpContents), &QAction::triggered, this,
            [this] { m_ui.showHelp(QStringLiteral("index")); });
    // The maker's pages are settings, so a packager can point them elsewhere.
    auto link = [this](const char* key, const char* fallback) {
        const IniFile options = IniFile::load(m_paths.optionsIni());
        // The page address is read from the Links section on each trigger, with the built-in
        // address when the key is absent.
        return options.readString(QStringLiteral("Links"), QLatin1String(key), QLatin1String(fallback));
    };
    connect(m_actions->get(ActionId::OnlineSupport), &QAction::triggered, this,
            [this, link] { m_ui.openUrl(link("Support", "https://shelfwise.org/forums/")); });
    connect(m_actions->get(ActionId::Homepage), &QAction::triggered, this,
            [this, link] { m_ui.openUrl(link("Home", "https://shelfwise.org/")); });
    connect(m_actions->get(ActionId::Donate), &QAction::triggered, this,
            [this, link] { m_ui.openUrl(link("Donate", "https://shelfwise.org/donate.html")); });
    connect(m_actions->get(ActionId::About), &QAction::triggered, this, [this] {
        AboutDialog about(this);
        about.exec();
    });
}

// Defined here, where the types held by unique_ptr members are complete through the includes
// above.
MainWindow::~MainWindow() = default;

void MainWindow::buildCentralArea()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_browsePane = new BrowsePane(m_splitter);
    // The tree is a child of the browse pane and is registered there as its folders view.
    m_tree = new CollectionTree(m_data, m_ui, m_browsePane);
    m_browsePane->addView(QLatin1String(BrowseController::kFoldersView), m_tree);
    m_browse = new BrowseController(m_data, m_ui, *m_tree, *m_browsePane, this);
    m_browse->setPaths(m_paths.uiIni(), m_paths.imagesDir());
    // A DVD picked in the group view is selected in the tree, which shows its details and sets the
    // actions as for a click there; one the tree does not hold (a search result leaves it out) has
    // its details shown all the same.
    connect(m_browse, &BrowseController::dvdChosen, this, [this](int dvdId) {
        // A DVD found in the tree is focused, so the details and actions follow as for a click.
        if (TreeNode* node = m_tree->findNode(TreeNodeKind::Dvd, dvdId)) {
            focusNode(node);
            return;
        }
        // A DVD missing from the tree is shown through node data made for it.
        TreeNodeData dvd;
        dvd.kind = TreeNodeKind::Dvd;
        dvd.itemId = dvdId;
        nodeSelected(dvd);
    });
    // A double click or Enter on a DVD of the column view or the cover grid edits it, as in the tree.
    connect(m_browse, &BrowseController::dvdActivated, this, [this](int dvdId) {
        // The chosen signal runs first so the selection and Edit's state belong to this DVD; Edit
        // runs only when enabled.
        emit m_browse->dvdChosen(dvdId);
        QAction* edit = m_actions->get(ActionId::Edit);
        if (edit->isEnabled())
            edit->trigger();
    });
    m_details = new DetailsView(m_ui, m_splitter);
    m_splitter->addWidget(m_browsePane);
    m_splitter->addWidget(m_details);
    // The details take any extra width; the tree keeps its size.
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);
}

void MainWindow::buildMenus()
{
    MainActions& a = *m_actions;
    QMenu* file = menuBar()->addMenu(tr("&File"));
    m_fileMenu = file;
    for (ActionId id : {ActionId::FileNew, ActionId::FileOpen, ActionId::FileSave, ActionId::FileSaveAs,
                        ActionId::FileClose})
        file->addAction(a.get(id));
    file->addSeparator();
    file->addAction(a.get(ActionId::FileImportExport));
    file->addAction(a.get(ActionId::FilePrint));
    file->addSeparator();
    // rebuildRecentMenu inserts before this separator, so the recent files sit between the two
    // separators above Exit.
    m_recentSeparator = file->addSeparator(); // the recent files go in above this one
    file->addAction(a.get(ActionId::FileExit));

    QMenu* collection = menuBar()->addMenu(tr("My &Collection"));
    for (ActionId id : {ActionId::MovieNew, ActionId::FolderNew, ActionId::BoxsetNew})
        collection->addAction(a.get(id));
    collection->addSeparator();
    for (ActionId id : {ActionId::Edit, ActionId::CreateCopy, ActionId::ConvertToBoxset, ActionId::Delete})
        collection->addAction(a.get(id));
    collection->addSeparator();
    collection->addAction(a.get(ActionId::UploadData));
    collection->addAction(a.get(ActionId::FileSettings));
    collection->addAction(a.get(ActionId::ShowLockedFolders));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QMenu* toolbars = view->addMenu(tr("&Toolbars"));
    // addNamedToolBar finds this submenu by its object name, so buildMenus must run before
    // buildToolBars.
    toolbars->setObjectName(QStringLiteral("mnuToolbars"));
    view->addSeparator();
    m_expandMenu = view->addMenu(tr("&Expand Folders"));
    for (ActionId id : {ActionId::ExpandAll, ActionId::ExpandCollection, ActionId::ExpandWishlist})
        m_expandMenu->addAction(a.get(id));
    m_collapseMenu = view->addMenu(tr("&Collapse Folders"));
    for (ActionId id : {ActionId::CollapseAll, ActionId::CollapseCollection, ActionId::CollapseWishlist})
        m_collapseMenu->addAction(a.get(id));
    view->addSeparator();
    // The browse controller adds its group menu between the folder and full-screen sections.
    m_browse->addGroupMenu(view);
    view->addSeparator();
    view->addAction(a.get(ActionId::FullScreen));
    connect(a.get(ActionId::FullScreen), &QAction::toggled, this, [this](bool on) {
        // Only the full-screen bit of the window state changes, so a maximized window stays
        // maximized.
        setWindowState(on ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen);
    });

    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    tools->addAction(a.get(ActionId::Find));
    tools->addSeparator();
    for (ActionId id : {ActionId::LoanCheckOut, ActionId::LoanCheckIn, ActionId::LoanManager,
                        ActionId::PurchaseManager, ActionId::Statistics, ActionId::FieldEditor})
        tools->addAction(a.get(id));
    tools->addSeparator();
    tools->addAction(a.get(ActionId::StartupWizard));
    tools->addAction(a.get(ActionId::ProgramOptions));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(a.get(ActionId::HelpContents));
    help->addSeparator();
    for (ActionId id : {ActionId::OnlineSupport, ActionId::Homepage, ActionId::Donate})
        help->addAction(a.get(id));
    help->addSeparator();
    help->addAction(a.get(ActionId::About));
}

QToolBar* MainWindow::addNamedToolBar(const QString& name, std::initializer_list<int> actionIds)
{
    QToolBar* bar = addToolBar(name);
    // The "tb" object name lets saveState and restoreState find this bar.
    bar->setObjectName(QStringLiteral("tb") + name);
    for (int id : actionIds) {
        // A negative id adds a separator; any other value is cast to an ActionId.
        if (id < 0)
            bar->addSeparator();
        else
            bar->addAction(m_actions->get(static_cast<ActionId>(id)));
    }
    // The toggle is checked while the bar shows; closing the bar unchecks it.
    QAction* toggle = bar->toggleViewAction();
    toggle->setText(name);
    // When the Toolbars menu is not found, the bar is still added but has no menu toggle.
    if (auto* toolbarsMenu = menuBar()->findChild<QMenu*>(QStringLiteral("mnuToolbars")))
        toolbarsMenu->addAction(toggle);
    return bar;
}

void MainWindow::buildToolBars()
{
    auto id = [](ActionId a) { return static_cast<int>(a); };
    m_toolBars[0] = addNamedToolBar(kToolBarNames[0], {id(ActionId::FileNew), id(ActionId::FileOpen),
                                                       id(ActionId::FileSave), -1, id(ActionId::FilePrint)});
    m_toolBars[1] = addNamedToolBar(kToolBarNames[1],
                                    {id(ActionId::MovieNew), id(ActionId::FolderNew), id(ActionId::BoxsetNew), -1,
                                     id(ActionId::Edit), id(ActionId::Delete), -1, id(ActionId::UploadData)});
    m_toolBars[2] = addNamedToolBar(kToolBarNames[2], {id(ActionId::Find), id(ActionId::PurchaseManager),
                                                       id(ActionId::FieldEditor), id(ActionId::HelpContents)});
    m_toolBars[3] = addNamedToolBar(kToolBarNames[3], {id(ActionId::LoanCheckOut), id(ActionId::LoanCheckIn),
                                                       id(ActionId::LoanManager)});
    // The Filter bar holds only the browse filter box and is not stored in m_toolBars.
    QToolBar* filter = addNamedToolBar(QStringLiteral("Filter"), {});
    filter->addWidget(m_browse->filterBox());
}

void MainWindow::buildStatusBar()
{
    const std::array<int, 3> widths = {150, 150, 100};
    // Panel 0 takes general status text and panel 2 the purchase text; the browse count label is
    // added at the right as a permanent widget.
    for (std::size_t i = 0; i < m_statusPanels.size(); ++i) {
        auto* panel = new MarkupLabel(this);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        statusBar()->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    statusBar()->addPermanentWidget(m_browse->countLabel());
}

QToolBar* MainWindow::toolBar(const QString& name) const
{
    // Unknown names and the Filter bar give null.
    for (std::size_t i = 0; i < kToolBarNames.size(); ++i)
        if (kToolBarNames[i] == name)
            return m_toolBars[i];
    return nullptr;
}

QString MainWindow::statusPanelText(int panel) const
{
    return m_statusPanels.at(static_cast<std::size_t>(panel))->markup();
}

void MainWindow::setStatusPanelText(int panel, const QString& markup)
{
    m_statusPanels.at(static_cast<std::size_t>(panel))->setMarkup(markup);
}

void MainWindow::setNoCollectionState()
{
    // The flag is cleared before the actions change, so any command handler running later sees no
    // collection.
    m_collectionOpen = false;
    m_actions->applyNoCollectionState();
    m_collapseMenu->setEnabled(false);
}

void MainWindow::setCollectionOpenState(bool lockedFoldersProtected)
{
    m_collectionOpen = true;
    m_actions->applyCollectionOpenState(lockedFoldersProtected);
    // The Collapse Folders menu is enabled only while a collection is open.
    m_collapseMenu->setEnabled(true);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Long work keeps the window painting; closing it in the middle would pull the data from under it.
    if (m_ui.isBusy()) {
        event->ignore();
        return;
    }
    // When FileActions does not agree to close (for example a cancelled save prompt), the window
    // stays open and no settings are written.
    if (!m_fileActions->closeForExit()) {
        event->ignore();
        return;
    }
    // Layout and options are saved only once the close is certain.
    saveSettings();
    event->accept();
}

void MainWindow::closeForTermination()
{
    // Long work ends first, and a dialog or menu is closed as Escape closes it so that whoever opened
    // it unwinds (a question at start-up comes before the window shows: it waits for that too); the
    // request comes back from the event loop.
    QWidget* dialog = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::activeModalWidget();
    // Retries every 50 ms until the work ends, every dialog or menu has closed, and the window has
    // been shown once.
    if (m_ui.isBusy() || dialog || !m_shownOnce) {
        if (dialog)
            dialog->close();
        QTimer::singleShot(50, this, &MainWindow::closeForTermination);
        return;
    }
    // Once nothing is open, FileActions finishes the collection before the window is closed.
    m_fileActions->closeForTermination();
    close();
}

const std::vector<ActionId>& MainWindow::commandsNotBuilt()
{
    // setNotBuilt is called for every id in this list from the constructor.
    static const std::vector<ActionId> ids = {};   // every command is built now
    return ids;
}

void MainWindow::activateFromAnotherStart(const QString& file)
{
    // A minimized window is restored before it is raised.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (!file.isEmpty())
        askToOpenForwarded(file);
}

void MainWindow::askToOpenForwarded(const QString& file)
{
    // A file that is already open is not asked about again; QFileInfo compares the two paths.
    if (m_collectionOpen && QFileInfo(file) == QFileInfo(currentFile()))
        return;
    // Long work or an open dialog is not interrupted: the question waits until they have ended.
    if (m_ui.isBusy() || QApplication::activeModalWidget() || QApplication::activePopupWidget() || !m_shownOnce) {
        // Retries every 200 ms with the same file until nothing is busy or open and the window has
        // been shown.
        QTimer::singleShot(200, this, [this, file] { askToOpenForwarded(file); });
        return;
    }
    if (m_ui.message(MessageKind::Confirmation, openForwardedText(QDir::toNativeSeparators(file)),
                     MessageButtons::YesNo)
        == MessageResult::Yes)
        m_fileActions->openRecent(file);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // The base handler runs first; the wizard check that follows happens only on the first show.
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The wizard starts only once the window has appeared.
    QTimer::singleShot(0, this, [this] {
        if (WizardReply::runsAtStart(IniFile::load(m_paths.optionsIni())))
            runWizard();
    });
}

} // namespace shelfwise
