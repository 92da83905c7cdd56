#include "mainwindow/MainWindow.h"

#include "collection/AppPaths.h"
#include "collection/UiServices.h"
#include "collection/IniFile.h"
#include "mainwindow/AboutDialog.h"
#include "mainwindow/MainActions.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

namespace shelfwise {

namespace {

const std::array<QString, 4> kToolBarNames = {QStringLiteral("File"), QStringLiteral("Collection"),
                                              QStringLiteral("Tools"), QStringLiteral("Loan")};

} // namespace

MainWindow::MainWindow(const AppPaths& paths, UiServices& ui, QWidget* parent)
    : QMainWindow(parent), m_paths(paths), m_ui(ui), m_actions(new MainActions(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(baseCaption());
    buildCentralArea();
    buildMenus();
    buildToolBars();
    buildStatusBar();
    setNoCollectionState();
    resize(1000, 700);

    connect(m_actions->get(ActionId::FileExit), &QAction::triggered, this, &QWidget::close);
    connectHelpActions();
}

void MainWindow::connectHelpActions()
{
    connect(m_actions->get(ActionId::HelpContents), &QAction::triggered, this,
            [this] { m_ui.showHelp(QStringLiteral("index")); });
    // The maker's pages are settings, so a packager can point them elsewhere.
    auto link = [this](const char* key, const char* fallback) {
        const IniFile options = IniFile::load(m_paths.optionsIni());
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

MainWindow::~MainWindow() = default;

void MainWindow::buildCentralArea()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeView(m_splitter);
    m_tree->setObjectName(QStringLiteral("tvCollection"));
    m_tree->header()->hide();
    m_details = new QScrollArea(m_splitter);
    m_details->setObjectName(QStringLiteral("pnlDetails"));
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_details);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);
}

void MainWindow::buildMenus()
{
    MainActions& a = *m_actions;
    QMenu* file = menuBar()->addMenu(tr("&File"));
    for (ActionId id : {ActionId::FileNew, ActionId::FileOpen, ActionId::FileSave, ActionId::FileSaveAs,
                        ActionId::FileClose})
        file->addAction(a.get(id));
    file->addSeparator();
    file->addAction(a.get(ActionId::FileImportExport));
    file->addAction(a.get(ActionId::FilePrint));
    file->addSeparator();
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
    toolbars->setObjectName(QStringLiteral("mnuToolbars"));
    view->addSeparator();
    m_expandMenu = view->addMenu(tr("&Expand Folders"));
    for (ActionId id : {ActionId::ExpandAll, ActionId::ExpandCollection, ActionId::ExpandWishlist})
        m_expandMenu->addAction(a.get(id));
    m_collapseMenu = view->addMenu(tr("&Collapse Folders"));
    for (ActionId id : {ActionId::CollapseAll, ActionId::CollapseCollection, ActionId::CollapseWishlist})
        m_collapseMenu->addAction(a.get(id));

    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    tools->addAction(a.get(ActionId::Find));
    tools->addSeparator();
    for (ActionId id : {ActionId::LoanCheckOut, ActionId::LoanCheckIn, ActionId::LoanManager,
                        ActionId::PurchaseManager, ActionId::FieldEditor})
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
    bar->setObjectName(QStringLiteral("tb") + name);
    for (int id : actionIds) {
        if (id < 0)
            bar->addSeparator();
        else
            bar->addAction(m_actions->get(static_cast<ActionId>(id)));
    }
    // The toggle is checked while the bar shows; closing the bar unchecks it.
    QAction* toggle = bar->toggleViewAction();
    toggle->setText(name);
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
}

void MainWindow::buildStatusBar()
{
    const std::array<int, 3> widths = {150, 150, 100};
    for (std::size_t i = 0; i < m_statusPanels.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        statusBar()->addWidget(panel);
        m_statusPanels[i] = panel;
    }
}

QToolBar* MainWindow::toolBar(const QString& name) const
{
    for (std::size_t i = 0; i < kToolBarNames.size(); ++i)
        if (kToolBarNames[i] == name)
            return m_toolBars[i];
    return nullptr;
}

QString MainWindow::statusPanelText(int panel) const
{
    return m_statusPanels.at(static_cast<std::size_t>(panel))->text();
}

void MainWindow::setStatusPanelText(int panel, const QString& markup)
{
    m_statusPanels.at(static_cast<std::size_t>(panel))->setText(markup);
}

void MainWindow::setNoCollectionState()
{
    m_collectionOpen = false;
    m_actions->applyNoCollectionState();
    m_collapseMenu->setEnabled(false);
}

void MainWindow::setCollectionOpenState(bool lockedFoldersProtected)
{
    m_collectionOpen = true;
    m_actions->applyCollectionOpenState(lockedFoldersProtected);
    m_collapseMenu->setEnabled(true);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Long work keeps the window painting; closing it in the middle would pull the data from under it.
    if (m_ui.isBusy()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace shelfwise
