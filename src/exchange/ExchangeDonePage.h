// ExchangeDonePage: the wizard's last page -- "Done!", the outcome, and, when there is one, a log
// the user can read and save (the import's warnings).
#pragma once

#include "exchange/ExchangeWizardPage.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shelfwise {

class UiServices;

class ExchangeDonePage : public ExchangeWizardPage {
public:
    ExchangeDonePage(UiServices& ui, QString startFolder, QWidget* parent = nullptr);

    void setOutcome(const QString& title, const QString& text, const QString& log = {});
    QString outcomeText() const;
    QString logText() const;

private:
    void saveLog();

    UiServices& m_ui;
    QString m_startFolder;
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace shelfwise
