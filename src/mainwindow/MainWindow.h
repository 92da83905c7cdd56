// The program's main window: menus, the four toolbars, the collection tree on the left, the details
// on the right and a status bar of three panels. It wires the user's commands to the classes that do
// the work and keeps the window's two states (no collection / collection open).
#pragma once

#include <QMainWindow>

#include <array>

class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeView;

namespace shelfwise {

class AppPaths;
class MainActions;
class UiServices;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(const AppPaths& paths, UiServices& ui, QWidget* parent = nullptr);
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
    void setNoCollectionState();
    void setCollectionOpenState(bool lockedFoldersProtected);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolBars();
    void buildStatusBar();
    void buildCentralArea();
    void connectHelpActions();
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
    bool m_collectionOpen = false;
};

} // namespace shelfwise
