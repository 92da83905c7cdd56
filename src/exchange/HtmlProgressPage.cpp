/*
 * Shows an export's progress and then its outcome. start() hands the options to
 * HtmlExportRun::run() with a progress callback that sets the bar and calls the between-items
 * hook, then swaps the wait text for the run's ending. cancel() only forwards a request while
 * start() is inside run(). The preview button stays hidden until an ending allows it, and it
 * previews the folder recorded by the last start().
 */
#include "exchange/HtmlProgressPage.h"

#include "exchange/HtmlExportRun.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelfwise {

HtmlProgressPage::HtmlProgressPage(HtmlExportRun& run, QWidget* parent) : QWidget(parent), m_run(run)
{
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(QStringLiteral("Exporting DVD information, this may take some time."), this);
    m_text = new QLabel(QStringLiteral("Please wait..."), this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_bar = new QProgressBar(this);
    // A 0..0 range shows a busy bar until the first progress call gives it a real range.
    m_bar->setRange(0, 0);
    m_preview = new QPushButton(QStringLiteral("Preview in default web browser"), this);
    m_preview->hide();
    layout->addWidget(m_heading);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(m_preview);
    layout->addStretch();
    connect(m_preview, &QPushButton::clicked, this, [this] { m_run.preview(m_folder); });
}

HtmlSiteWriter::Result HtmlProgressPage::start(HtmlExportOptions& options)
{
    m_folder = options.outputDir;
    m_running = true;
    const HtmlSiteWriter::Result result = m_run.run(options, [this](int done, int total) {
        m_bar->setRange(0, total);
        m_bar->setValue(done);
        // The hook may be unset; it is called after the bar is updated, once per item.
        if (m_betweenItems)
            m_betweenItems();
    });
    // Cleared before the ending is shown, so a cancel() from here on does nothing.
    m_running = false;
    showEnding(result);
    return result;
}

void HtmlProgressPage::cancel()
{
    if (m_running)
        m_run.requestCancel();
}

void HtmlProgressPage::showEnding(const HtmlSiteWriter::Result& result)
{
    const HtmlExportRun::Ending ending = HtmlExportRun::ending(result);
    m_heading->setText(ending.heading);
    m_text->setText(ending.text);
    m_bar->hide();
    m_preview->setVisible(ending.previewable);
}

QString HtmlProgressPage::heading() const { return m_heading->text(); }
QString HtmlProgressPage::text() const { return m_text->text(); }
bool HtmlProgressPage::previewOffered() const { return !m_preview->isHidden(); }

} // namespace shelfwise
