/*
 * Builds a fixed-size, raised panel holding a markup label and a progress bar, hidden until it is
 * needed. showCentred() places it over the middle of its parent and puts the bar in busy mode.
 * setProgress() then switches the bar to a real range. The panel is shown with a pass of the event
 * loop, so it paints before the caller goes on with long work.
 */
#include "widgets/LoadingPanel.h"

#include "widgets/MarkupLabel.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace shelfwise {

LoadingPanel::LoadingPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlLoading"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    m_text = new MarkupLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    setFixedSize(320, 80);
    // The panel starts hidden; it appears only through showCentred().
    hide();
}

void LoadingPanel::setText(const QString& markup)
{
    m_text->setMarkup(markup);
}

void LoadingPanel::setImages(const QList<QPixmap>& images)
{
    m_text->setImages(images);
}

void LoadingPanel::showCentred()
{
    const QWidget* owner = parentWidget();
    if (owner) {
        // Example: in an 801 x 600 parent, top = lround(300 - 40) = 260 and left = lround(400.5 -
        // 160) = 241.
        const int top = static_cast<int>(std::lround(owner->height() / 2.0 - height() / 2.0));
        const int left = static_cast<int>(std::lround(owner->width() / 2.0 - width() / 2.0));
        move(left, top);
    }
    // A 0..0 range shows a busy bar until setProgress() gives a maximum.
    m_bar->setRange(0, 0);
    show();
    raise();
    // User input is excluded so that clicks cannot start other work while the panel is painting.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LoadingPanel::setProgress(int position, int maximum)
{
    // The range is reset only when the maximum changes; a maximum of 0 keeps the bar busy.
    if (m_bar->maximum() != maximum)
        m_bar->setRange(0, maximum);
    m_bar->setValue(position);
}

} // namespace shelfwise
