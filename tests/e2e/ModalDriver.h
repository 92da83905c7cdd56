// Drives the modal windows a user action opens, the way a user would: each step waits for the next
// modal window to come up (as the event loop of the window below runs), then acts on it with key and
// mouse events. Used by the end-to-end tests that run under a real X server (xvfb-run).
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace shelfwise::test {

// Runs `step` on the first modal window of type T (other than `not`) that appears within `timeoutMs`.
// Returns at once; the step runs from the event loop.
template <typename T>
void whenModal(std::function<void(T&)> step, QWidget* notThis = nullptr, int timeoutMs = 10000)
{
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, notThis, deadline, poll] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<T*>(modal); window && window != notThis && window->isVisible()) {
            step(*window);
            *poll = nullptr;   // let go of the lambda's own copy
            return;
        }
        if (deadline->hasExpired()) {
            qWarning("no modal window of the expected type came up");
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(20, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Makes `window` the active window. A bare X server has no window manager to hand out the focus, so
// the window asks for it itself.
inline void activate(QWidget* window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 2000))
        QApplication::setActiveWindow(window);
}

// Types `text` into `widget` after giving it the focus with a click, as a user does.
inline void clickAndType(QWidget* widget, const QString& text)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QTest::keyClicks(widget, text);
}

} // namespace shelfwise::test
