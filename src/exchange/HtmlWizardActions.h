// HtmlWizardActions: the HTML export action of the Import and Export wizard -- the folder and style
// page, the contents page, the working page (whose Cancel stays live) and the closing page, over the
// HTML pages and HtmlExportRun.
#pragma once

#include "exchange/HtmlExportOptions.h"

#include <QString>

#include <memory>

namespace shelfwise {

class CollectionData;
class ExchangeWizard;
class HtmlExportRun;
class UiServices;

struct HtmlWizardContext {
    CollectionData& data;
    UiServices& ui;
    QString templatesDir{};
    QString imagesDir{};
    QString collectionFile{};   // the title box starts with its name
    bool showLockedFolders = false;
};

class HtmlWizardActions {
public:
    explicit HtmlWizardActions(HtmlWizardContext context);
    ~HtmlWizardActions();
    HtmlWizardActions(const HtmlWizardActions&) = delete;
    HtmlWizardActions& operator=(const HtmlWizardActions&) = delete;

    void install(ExchangeWizard& wizard);

    // The choices of the last run (the folder chosen, frames, ...), for tests.
    const HtmlExportOptions& options() const { return m_options; }

private:
    HtmlWizardContext m_context;
    std::unique_ptr<HtmlExportRun> m_run;
    HtmlExportOptions m_options;
};

} // namespace shelfwise
