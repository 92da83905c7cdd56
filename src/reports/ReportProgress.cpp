/*
 * Wraps one window-modal QProgressDialog that stays up across every phase of a report job. Each
 * phase() call relabels the dialog and returns a step callback: it updates the bar and pumps
 * events at most about every 25 ms, always on the final step, and returns false once Cancel was
 * pressed.
 */
#include "reports/ReportProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace shelfwise {

ReportProgress::ReportProgress(QWidget* parent, const QString& caption)
    : m_dialog(std::make_unique<QProgressDialog>(parent))
{
    m_dialog->setWindowTitle(caption);
    m_dialog->setCancelButtonText(QStringLiteral("Cancel"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // With setValue(0) below starting the clock, the dialog only shows once the work looks like it
    // will take more than 500 ms.
    m_dialog->setMinimumDuration(500);
    // Without auto-reset and auto-close, reaching the maximum in one phase does not hide or reset
    // the dialog before the next phase.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0);
}

ReportProgress::~ReportProgress() = default;

std::function<bool(int, int)> ReportProgress::phase(const QString& label)
{
    m_dialog->setLabelText(label);
    // The timer is shared so that every copy of the returned callback throttles against the same
    // clock; the callback also captures `this`, so it must not outlive this object.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [this, timer](int done, int total) {
        // A step every few milliseconds is enough to keep the window painting and see Cancel.
        if (timer->elapsed() < 25 && done < total)
            return !m_dialog->wasCanceled();
        timer->restart();
        // A total of 0 is raised to 1, so the bar keeps a real range. For example, (0, 0) shows 0
        // of 1 and (5, 3) shows 1 of 1... no: (5, 3) is clamped to 3 of 3.
        m_dialog->setMaximum(std::max(total, 1));
        m_dialog->setValue(std::min(done, std::max(total, 1)));
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    };
}

bool ReportProgress::cancelled() const { return m_dialog->wasCanceled(); }

} // namespace shelfwise
