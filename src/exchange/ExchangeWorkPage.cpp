/*
 * Shows a working page whose run calls the supplied work function, which reports progress back
 * through step.
 */
#include "exchange/ExchangeWorkPage.h"

#include "program/UiServices.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace shelfwise {

ExchangeWorkPage::ExchangeWorkPage(UiServices& ui, const QString& title, Work work, QWidget* parent)
    : ExchangeWizardPage(QStringLiteral("Working..."), parent), m_ui(ui), m_work(std::move(work))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(title, this));
    layout->addWidget(new QLabel(tr("Please wait..."), this));
    m_bar = new QProgressBar(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    layout->addWidget(m_bar);
    layout->addWidget(m_status);
    layout->addStretch();
}

void ExchangeWorkPage::run()
{
    // The busy guard lives for the whole work call; the timer starts here so step can throttle
    // repaints.
    BusyGuard busy(m_ui);
    m_sinceRepaint.start();
    m_work(*this);
}

void ExchangeWorkPage::step(int done, int total, const QString& status)
{
    // Updates within 100 ms of the last one are skipped unless done has reached total, so the
    // final step always shows. Before run starts the timer is invalid, so every call paints.
    if (done < total && m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < 100)
        return;
    // A total of 0 becomes a range of 0 to 1, and done is clamped to that range.
    m_bar->setRange(0, std::max(total, 1));
    m_bar->setValue(std::min(done, std::max(total, 1)));
    m_status->setText(status);
    m_ui.keepResponsive();
    m_sinceRepaint.restart();
}

} // namespace shelfwise
