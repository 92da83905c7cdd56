// CsvExportFieldsPage: the export's first page -- the fields in five groups, every item ticked at
// first; group captions and the blank rows between groups cannot be ticked.
#pragma once

#include "exchange/CsvExportFields.h"
#include "exchange/ExchangeWizardPage.h"

class QListWidget;

namespace shelfwise {

struct CsvExportSession;
struct CsvWizardContext;

class CsvExportFieldsPage : public ExchangeWizardPage {
public:
    CsvExportFieldsPage(CsvWizardContext& context, CsvExportSession& session, QWidget* parent = nullptr);

    bool next() override;
    void setAll(bool ticked);
    QListWidget* list() const { return m_list; }
    CsvFieldSet ticked() const;

    static QString nothingTickedText() { return QStringLiteral("You must select at least one field before continuing."); }

private:
    CsvWizardContext& m_context;
    CsvExportSession& m_session;
    QListWidget* m_list = nullptr;
};

} // namespace shelfwise
