// CurrencyDialog: adds or edits one currency of the settings dialog's list. OK runs the list's
// checks (CurrencyList::check): a failure is shown, its field focused and the dialog stays open.
#pragma once

#include "collection/Money.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;

namespace shelfwise {

class CurrencyList;
class UiServices;

class CurrencyDialog : public QDialog {
    Q_OBJECT

public:
    // `editedRow` is the row being edited, -1 to add; `start` fills the fields.
    CurrencyDialog(const CurrencyList& list, int editedRow, const Currency& start, UiServices& ui,
                   QWidget* parent = nullptr);

    Currency currency() const;
    void accept() override;

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* notationField() const { return m_notation; }
    QLineEdit* symbolField() const { return m_symbol; }
    QDoubleSpinBox* rateField() const { return m_rate; }

private:
    const CurrencyList& m_list;
    int m_editedRow;
    UiServices& m_ui;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_notation = nullptr;
    QLineEdit* m_symbol = nullptr;
    QDoubleSpinBox* m_rate = nullptr;
};

} // namespace shelfwise
