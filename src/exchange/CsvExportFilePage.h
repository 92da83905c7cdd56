// CsvExportFilePage: the export's second page -- the file to write, its field delimiter and the
// formula protection.
#pragma once

#include "exchange/ExchangeWizardPage.h"

class QCheckBox;
class QLabel;

namespace shelfwise {

class CsvDelimiterBox;
struct CsvExportSession;
struct CsvWizardContext;

// Holds references to the wizard's context and this export's session, so both must outlive the
// page.
class CsvExportFilePage : public ExchangeWizardPage {
public:
    CsvExportFilePage(CsvWizardContext& context, CsvExportSession& session, QWidget* parent = nullptr);

    bool next() override;
    void setFile(const QString& path);
    CsvDelimiterBox* delimiterBox() const { return m_delimiter; }

    // Shown by next() when no file has been chosen.
    static QString noFileText() { return QStringLiteral("Please create an export file before continuing."); }
    // The path label's text until setFile replaces it.
    static QString placeholder()
    {
        return QStringLiteral("<click the Create button to select the name and location of the file>");
    }

private:
    CsvWizardContext& m_context;
    CsvExportSession& m_session;
    // Shows the chosen path; setFile puts the same text in the session's file.
    QLabel* m_path = nullptr;
    CsvDelimiterBox* m_delimiter = nullptr;
    QCheckBox* m_protect = nullptr;
};

} // namespace shelfwise
