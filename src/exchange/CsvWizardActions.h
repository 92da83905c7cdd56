// CsvWizardActions: the CSV import and CSV export actions of the Import and Export wizard -- their
// page sequences and the work their "Working..." pages do -- and what the main window needs to know
// when the wizard has closed.
#pragma once

#include "exchange/CsvWizardContext.h"

#include <memory>

namespace shelfwise {

class ExchangeWizard;

class CsvWizardActions {
public:
    explicit CsvWizardActions(CsvWizardContext context);
    ~CsvWizardActions();
    CsvWizardActions(const CsvWizardActions&) = delete;
    CsvWizardActions& operator=(const CsvWizardActions&) = delete;

    void install(ExchangeWizard& wizard);

    // The outcome of the import, once it has run.
    const std::optional<CsvImportResult>& importResult() const { return m_import->result; }
    bool exported() const { return m_export->written; }

private:
    CsvWizardContext m_context;
    std::unique_ptr<CsvImportSession> m_import;
    std::unique_ptr<CsvExportSession> m_export;
};

} // namespace shelfwise
