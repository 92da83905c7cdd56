// ExchangeWorkPage: the wizard's "Working..." page -- two lines of text and a progress bar -- that
// runs its action as soon as it is shown. The action reports progress through step(); the window
// repaints on a timer of about 100 ms, not per item.
#pragma once

#include "exchange/ExchangeWizardPage.h"

#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;

namespace shelfwise {

class UiServices;

class ExchangeWorkPage : public ExchangeWizardPage {
public:
    using Work = std::function<void(ExchangeWorkPage&)>;

    ExchangeWorkPage(UiServices& ui, const QString& title, Work work, QWidget* parent = nullptr);

    bool isWork() const override { return true; }
    void run() override;

    // Sets the bar and the status line ("row i of n", a phase, the time left).
    void step(int done, int total, const QString& status = {});

private:
    UiServices& m_ui;
    Work m_work;
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QElapsedTimer m_sinceRepaint;
};

} // namespace shelfwise
