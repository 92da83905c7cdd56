/*
 * Builds a form of three length-capped text fields and a rate spin box filled from `start`, and
 * keeps OK from closing it until CurrencyList::check passes for the typed values against every row
 * except `editedRow`; the caller then reads the result through currency().
 */
#include "editing/settings/CurrencyDialog.h"

#include "editing/settings/CurrencyList.h"
#include "program/UiServices.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

// Because the length cap is set after the text, a starting text longer than maxLength is cut to
// the cap.
QLineEdit* edit(const QString& text, int maxLength, const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setMaxLength(maxLength);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

CurrencyDialog::CurrencyDialog(const CurrencyList& list, int editedRow, const Currency& start, UiServices& ui,
                               QWidget* parent)
    : QDialog(parent), m_list(list), m_editedRow(editedRow), m_ui(ui)
{
    setObjectName(QStringLiteral("frmAddEditCurrency"));
    setWindowTitle(editedRow < 0 ? tr("Add Currency...") : tr("Edit Currency..."));
    m_name = edit(start.name, 50, "txtCurrencyName", this);
    m_notation = edit(start.notation, 10, "txtCurrencyNotation", this);
    m_symbol = edit(start.symbol, 5, "txtCurrencySymbol", this);
    m_rate = new QDoubleSpinBox(this);
    m_rate->setObjectName(QStringLiteral("txtConversionRate"));
    // The rate keeps three decimals between 0 and 1e9; a start rate outside that range is clamped
    // by setValue, e.g. -2.5 shows as 0.
    m_rate->setDecimals(3);
    m_rate->setRange(0.0, 1e9);
    m_rate->setValue(start.rate);
    auto* form = new QFormLayout;
    form->addRow(tr("Currency Name"), m_name);
    form->addRow(tr("Notation"), m_notation);
    form->addRow(tr("Symbol"), m_symbol);
    form->addRow(tr("Conversion Rate"), m_rate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CurrencyDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// The id is always -1. CurrencyList::edit keeps the row's own id and add sets -1 anyway, so this
// id is never used.
Currency CurrencyDialog::currency() const
{
    return {-1, m_name->text(), m_notation->text(), m_symbol->text(), m_rate->value()};
}

void CurrencyDialog::accept()
{
    const std::optional<CurrencyList::Problem> problem = m_list.check(currency(), m_editedRow);
    if (problem) {
        if (problem->beep)
            QApplication::beep();
        m_ui.message(MessageKind::Warning, problem->message);
        // Name and duplicate problems focus the name field, Notation problems the notation field,
        // and the rest the symbol field; the rate is never checked.
        QLineEdit* field = problem->field == CurrencyList::Field::Name       ? m_name
                           : problem->field == CurrencyList::Field::Notation ? m_notation
                                                                              : m_symbol;
        field->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace shelfwise
