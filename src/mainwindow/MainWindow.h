// The program's main window: menus, the four toolbars, the collection tree on the left, the details
// on the right and a status bar of three panels. It wires the user's commands to the classes that do
// the work and keeps the window's two states (no collection / collection open).
#pragma once

#include "collection/MainWindowLayout.h"
#include "collection/ProgramSettings.h"
#include "collection/RecentFiles.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeView;

namespace shelfwise {

class AppPaths;
class MainActions;
class UiServices;
class WizardLauncher;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // `commandLineFile` is the file named on the command line, if any; it wins over the automatic load.
    MainWindow(const AppPaths& paths, UiServices& ui, const QString& commandLineFile = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString baseCaption() { return QStringLiteral("Shelfwise "); }

    MainActions& actions() const { return *m_actions; }
    const AppPaths& paths() const { return m_paths; }

    // The four toolbars by their names "File", "Collection", "Tools" and "Loan".
    QToolBar* toolBar(const QString& name) const;

    // Status-bar panels 0..2 (markup text).
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& markup);

    bool collectionOpen() const { return m_collectionOpen; }
    const ProgramSettings& settings() const { return m_settings; }
    const MainWindowLayout& layout() const { return m_layout; }
    const RecentFiles& recentFiles() const { return m_recent; }
    QString currentFile() const { return m_currentFile; }
    // The collection chosen at start (command line or automatic load), still to be opened.
    QString startupFile() const { return m_startupFile; }

    // Tests replace the module loader with a double.
    void setWizardLauncher(std::unique_ptr<WizardLauncher> launcher);
    // The "Startup Wizard..." action; also run once after the first show when `Run`/`RunWizard` is on.
    void runWizard();

    // Adds a file to the recent-files list, writes `mru.ini` and refreshes the File menu.
    void addRecentFile(const QString& path);

signals:
    // A recent-files entry was chosen; the entry has been moved to the top of the list.
    void openRecentRequested(const QString& path);

public:
    void setNoCollectionState();
    void setCollectionOpenState(bool lockedFoldersProtected);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolBars();
    void buildStatusBar();
    void buildCentralArea();
    void connectHelpActions();
    void loadSettings(const QString& commandLineFile);
    void saveSettings();
    void rebuildRecentMenu();
    void wizardFailed();
    QToolBar* addNamedToolBar(const QString& name, std::initializer_list<int> actionIds);

    const AppPaths& m_paths;
    UiServices& m_ui;
    MainActions* m_actions = nullptr;
    QMenu* m_collapseMenu = nullptr;
    QMenu* m_expandMenu = nullptr;
    QSplitter* m_splitter = nullptr;
    QTreeView* m_tree = nullptr;
    QWidget* m_details = nullptr;
    std::array<QLabel*, 3> m_statusPanels{};
    std::array<QToolBar*, 4> m_toolBars{};
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    QList<QAction*> m_recentActions;
    bool m_collectionOpen = false;
    bool m_modified = false;
    bool m_shownOnce = false;
    QString m_currentFile;
    QString m_startupFile;
    ProgramSettings m_settings;
    MainWindowLayout m_layout;
    RecentFiles m_recent;
    std::unique_ptr<WizardLauncher> m_wizard;
};

} // namespace shelfwise
