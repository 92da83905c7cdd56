// The program's main window.
#pragma once

#include <QMainWindow>

namespace shelfwise {

class AppPaths;
class UiServices;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(const AppPaths& paths, UiServices& ui, QWidget* parent = nullptr);

    static QString baseCaption() { return QStringLiteral("Shelfwise "); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    UiServices& m_ui;
};

} // namespace shelfwise
