// Starts the main window of an end-to-end test as the program starts it: shown at a given size on
// the X server, made the active window, and the collection it was given opened.
#pragma once

#include "mainwindow/MainWindow.h"

#include "e2e/ModalDriver.h"

#include <QSize>
#include <QtTest>

namespace shelfwise::test {

// False when the window never came up on the screen.
inline bool startMainWindow(MainWindow& window, QSize size = QSize(1100, 760))
{
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    activate(&window);
    window.openStartupFile();
    return true;
}

} // namespace shelfwise::test
