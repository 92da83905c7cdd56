// CsvImportOptionsPage: the import's third page -- where new items go, what to do with a title the
// collection already holds, and whether to remember the settings. At "Finish" it writes the
// ImportDelimited section of ui.ini.
#pragma once

#include "exchange/ExchangeWizardPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace shelfwise {

struct CsvImportSession;
struct CsvWizardContext;

class CsvImportOptionsPage : public ExchangeWizardPage {
public:
    CsvImportOptionsPage(CsvWizardContext& context, CsvImportSession& session, QWidget* parent = nullptr);

    void enter() override;
    bool next() override;
    void finished() override;

private:
    CsvWizardContext& m_context;
    CsvImportSession& m_session;
    QRadioButton* m_myCollection = nullptr;
    QRadioButton* m_selected = nullptr;
    QRadioButton* m_newFolder = nullptr;
    QLineEdit* m_folderName = nullptr;
    QComboBox* m_ifExists = nullptr;
    QCheckBox* m_remember = nullptr;
};

} // namespace shelfwise
