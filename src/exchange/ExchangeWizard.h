// ExchangeWizard: the Import and Export wizard's shell -- the action list and the pages of the chosen
// action, the header, the buttons and the closing rules. The actions bring their own pages
// (ExchangeAction): CSV import and CSV export (CsvWizardActions) and the HTML export.
//
//   - "Next >" with no action selected: "Please select an action to perform.". "< Previous" on the
//     first page of an action goes back to the list (the action's pages are made afresh next time).
//   - A working page disables "Next >", "< Previous" and "Cancel" (unless it keeps "Cancel") while it
//     runs; afterwards "Cancel" becomes "Finish", enabled and default, and only "Finish" closes.
//   - Before an action has started, "Cancel" and the close box ask "Are you sure you want to exit
//     this wizard?".
#pragma once

#include "exchange/ExchangeWizardPage.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace shelfwise {

class UiServices;

struct ExchangeAction {
    QString text;   // as the action list shows it
    // Makes the pages of the action, in order; the wizard owns them.
    std::function<std::vector<ExchangeWizardPage*>()> pages;
};

class ExchangeWizard : public QDialog {
public:
    static constexpr int kCsvImport = 0;
    static constexpr int kCsvExport = 1;
    static constexpr int kHtmlExport = 2;

    ExchangeWizard(UiServices& ui, QWidget* parent = nullptr);
    ~ExchangeWizard() override;

    // The three actions start without pages; each feature sets its own.
    void setAction(int index, std::function<std::vector<ExchangeWizardPage*>()> pages);
    // Selects an action and goes to its first page (the details display's "import" link).
    void startWith(int index);
    // The ui.ini whose section ImportExport keeps the window's size and place (Width, Height, Top,
    // Left): read now, written when the wizard closes. Without one the wizard opens at 80 % of the
    // screen, centred.
    void setUiIni(const QString& path);
    static constexpr const char* kLayoutSection = "ImportExport";

    // The action chosen (-1 on the list), and whether one has started working.
    int chosenAction() const { return m_chosen; }
    bool started() const { return m_started; }
    bool finishedAction() const { return m_finished; }
    bool cancelRequested() const { return m_cancelRequested; }
    // The working page has dealt with the Cancel click (asked, and the user may have said No).
    void clearCancelRequest() { m_cancelRequested = false; }
    ExchangeWizardPage* currentPage() const;

    // The buttons, for the pages' tests.
    void clickNext();
    void clickPrevious();
    void clickCancel();
    QListWidget* actionList() const { return m_list; }
    QPushButton* cancelButton() const { return m_cancel; }
    QString headerText() const;

    static QString noActionText() { return QStringLiteral("Please select an action to perform."); }
    static QString exitQuestion() { return QStringLiteral("Are you sure you want to exit this wizard?"); }
    static QString helpTopic() { return QStringLiteral("Advanced_ImpExp_Overview"); }

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void showStep(int index);   // -1 = the action list
    void dropPages();
    void runWork(ExchangeWizardPage* page);
    void updateButtons();

    UiServices& m_ui;
    QString m_uiIni;
    std::vector<ExchangeAction> m_actions;
    std::vector<ExchangeWizardPage*> m_pages;
    int m_chosen = -1;
    int m_step = -1;
    bool m_started = false;
    bool m_working = false;
    bool m_finished = false;
    bool m_cancelRequested = false;
    QLabel* m_header = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace shelfwise
