#include "exchange/HtmlWizardActions.h"

#include "exchange/ExchangeWizard.h"
#include "exchange/ExchangeWizardPage.h"
#include "exchange/HtmlContentPage.h"
#include "exchange/HtmlExportRun.h"
#include "exchange/HtmlProgressPage.h"
#include "exchange/HtmlTargetPage.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

// One wizard page holding one widget that fills it.
template <typename Inner>
Inner* fill(ExchangeWizardPage* page, Inner* inner)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inner);
    return inner;
}

class TargetStep : public ExchangeWizardPage {
public:
    TargetStep(UiServices& ui, HtmlExportRun& run, HtmlExportOptions& options)
        : ExchangeWizardPage(QStringLiteral("Select or create a folder where the site will be created and set export options.")),
          m_page(fill(this, new HtmlTargetPage(ui))), m_run(run), m_options(options)
    {
        m_page->setFrom(options);
    }
    bool next() override
    {
        if (!m_page->validatePage(m_run))
            return false;
        m_page->readInto(m_options);
        return true;
    }

private:
    HtmlTargetPage* m_page;
    HtmlExportRun& m_run;
    HtmlExportOptions& m_options;
};

class ContentStep : public ExchangeWizardPage {
public:
    ContentStep(const QString& collectionFile, HtmlExportOptions& options)
        : ExchangeWizardPage(QStringLiteral("Select what you want to export.")),
          m_page(fill(this, new HtmlContentPage)), m_options(options)
    {
        m_page->setCollectionFile(collectionFile);
    }
    bool next() override
    {
        m_page->readInto(m_options);
        return true;
    }

private:
    HtmlContentPage* m_page;
    HtmlExportOptions& m_options;
};

// The closing page takes the progress page over once the site is written, so its heading and text
// ("Done!", "Cancelled!" or the message that stopped the export) show under the closing header.
class DoneStep : public ExchangeWizardPage {
public:
    DoneStep() : ExchangeWizardPage(QStringLiteral("Click Finish to close this wizard.")), m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    void take(QWidget* widget) { m_layout->addWidget(widget); }

private:
    QVBoxLayout* m_layout;
};

class WorkStep : public ExchangeWizardPage {
public:
    WorkStep(ExchangeWizard& wizard, HtmlExportRun& run, HtmlExportOptions& options, DoneStep* done)
        : ExchangeWizardPage(QStringLiteral("Working...")),
          m_page(fill(this, new HtmlProgressPage(run))), m_wizard(wizard), m_options(options), m_done(done)
    {
    }
    bool isWork() const override { return true; }
    bool keepsCancel() const override { return true; }
    void run() override
    {
        // The wizard's other buttons are off and the window below is blocked, so letting the input
        // through between item pages reaches only "Cancel": at the first page, then every 50 ms.
        QElapsedTimer sinceEvents;
        m_page->setBetweenItems([this, &sinceEvents] {
            if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 50) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
            if (m_wizard.cancelRequested()) {
                m_wizard.clearCancelRequest();
                m_page->cancel();
            }
        });
        m_page->start(m_options);
        m_page->setBetweenItems({});
        m_done->take(m_page);
    }

private:
    HtmlProgressPage* m_page;
    ExchangeWizard& m_wizard;   // owns this page
    HtmlExportOptions& m_options;
    DoneStep* m_done;
};

} // namespace

HtmlWizardActions::HtmlWizardActions(HtmlWizardContext context)
    : m_context(std::move(context)), m_run(std::make_unique<HtmlExportRun>(m_context.data, m_context.ui))
{
}

HtmlWizardActions::~HtmlWizardActions() = default;

void HtmlWizardActions::install(ExchangeWizard& wizard)
{
    wizard.setAction(ExchangeWizard::kHtmlExport, [this, &wizard] {
        const QString folder = m_options.outputDir;
        m_options = HtmlExportOptions{};
        m_options.outputDir = folder;   // a second run in the same wizard starts where the first went
        m_options.templatesDir = m_context.templatesDir;
        m_options.imagesDir = m_context.imagesDir;
        m_options.showLockedFolders = m_context.showLockedFolders;
        m_options.date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        auto* done = new DoneStep;
        return std::vector<ExchangeWizardPage*>{new TargetStep(m_context.ui, *m_run, m_options),
                                                new ContentStep(m_context.collectionFile, m_options),
                                                new WorkStep(wizard, *m_run, m_options, done), done};
    });
}

} // namespace shelfwise
