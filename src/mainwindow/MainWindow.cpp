#include "mainwindow/MainWindow.h"

#include "collection/AppPaths.h"
#include "collection/UiServices.h"

#include <QCloseEvent>

namespace shelfwise {

MainWindow::MainWindow(const AppPaths& paths, UiServices& ui, QWidget* parent)
    : QMainWindow(parent), m_ui(ui)
{
    Q_UNUSED(paths);
    setWindowTitle(baseCaption());
    resize(1000, 700);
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
