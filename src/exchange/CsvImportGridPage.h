// CsvImportGridPage: the import's second page -- the column-assignment grid and the three in-cell
// delimiters with the cast and crew order.
#pragma once

#include "exchange/CsvImportGridModel.h"
#include "exchange/ExchangeWizardPage.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace shelfwise {

struct CsvImportSession;
struct CsvWizardContext;

class CsvImportGridPage : public ExchangeWizardPage {
public:
    CsvImportGridPage(CsvWizardContext& context, CsvImportSession& session, QWidget* parent = nullptr);

    void enter() override;
    bool next() override;
    bool previous() override;

    CsvImportGridModel& model() { return m_model; }
    QTableView* view() const { return m_view; }
    void deleteCurrentRow();
    void reset();

    static QString noTitleText() { return QStringLiteral("You must set the Title column before continuing."); }
    static QString deleteRowQuestion() { return QStringLiteral("Are you sure you want to remove this row?"); }
    static QString resetQuestion()
    {
        return QStringLiteral("Are you sure you want to reset all the settings to their default value?");
    }
    static QString backQuestion()
    {
        return QStringLiteral("If you go back at this step, you will lose any column options you have made, are you "
                              "sure you want to do this?");
    }

private:
    void updateDeleteButton();
    void layOutHeaderRows();

    CsvWizardContext& m_context;
    CsvImportSession& m_session;
    CsvImportGridModel m_model;
    QTableView* m_view = nullptr;
    QLineEdit* m_multi = nullptr;
    QLineEdit* m_newline = nullptr;
    QLineEdit* m_castCrew = nullptr;
    QRadioButton* m_roleName = nullptr;
    QRadioButton* m_nameRole = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace shelfwise
