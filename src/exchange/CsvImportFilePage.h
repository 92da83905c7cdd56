// CsvImportFilePage: the import's first page -- the file and its field delimiter; "Next >" reads the
// file into the session.
#pragma once

#include "exchange/ExchangeWizardPage.h"

class QLabel;
class QPushButton;

namespace shelfwise {

class CsvDelimiterBox;
struct CsvImportSession;
struct CsvWizardContext;

// Owns none of the import's data: the chosen path, delimiter and parsed table live in the shared
// session that later pages read.
class CsvImportFilePage : public ExchangeWizardPage {
public:
    CsvImportFilePage(CsvWizardContext& context, CsvImportSession& session, QWidget* parent = nullptr);

    // Returns false to stay on the page, after showing why: no file, no delimiter, or a file that
    // failed to parse.
    bool next() override;
    void setFile(const QString& path);
    CsvDelimiterBox* delimiterBox() const { return m_delimiter; }

    static QString noFileText() { return QStringLiteral("Please select a file to import."); }
    static QString loadErrorText()
    {
        return QStringLiteral("There was an error loading the file. Make sure there are no programs using the file at "
                              "the moment, and try again.");
    }
    static QString placeholder() { return QStringLiteral("<click the Browse button to select a file>"); }

private:
    CsvWizardContext& m_context;
    // Held by reference, so the session must outlive the page.
    CsvImportSession& m_session;
    QLabel* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    CsvDelimiterBox* m_delimiter = nullptr;
};

} // namespace shelfwise
