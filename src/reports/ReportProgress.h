// ReportProgress: the cancellable progress dialog of long report work (collecting records,
// paginating, writing). It appears only when the work takes longer than 500 ms; each step keeps the
// window painting, and Cancel makes the next step answer false.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace shelfwise {

class ReportProgress {
public:
    ReportProgress(QWidget* parent, const QString& caption);
    ~ReportProgress();
    ReportProgress(const ReportProgress&) = delete;
    ReportProgress& operator=(const ReportProgress&) = delete;

    // A step function for a phase of the work with the label `label`: (done, total) -> go on.
    std::function<bool(int, int)> phase(const QString& label);
    bool cancelled() const;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace shelfwise
