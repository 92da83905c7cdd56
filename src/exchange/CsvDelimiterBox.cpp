/*
 * Builds the delimiter group box and maps its radio buttons to a delimiter character and back.
 */
#include "exchange/CsvDelimiterBox.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shelfwise {

CsvDelimiterBox::CsvDelimiterBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    m_comma = new QRadioButton(tr("Comma"), this);
    m_tab = new QRadioButton(tr("TAB"), this);
    m_otherChoice = new QRadioButton(tr("Other, enter the character below..."), this);
    m_other = new QLineEdit(this);
    m_other->setObjectName(QStringLiteral("otherDelimiter"));
    m_other->setMaxLength(1);
    m_other->setMaximumWidth(40);
    // The one-character box starts disabled and follows the Other button's toggled signal, so
    // checking Other by hand or through choose enables it.
    m_other->setEnabled(false);
    m_comma->setChecked(true);
    connect(m_otherChoice, &QRadioButton::toggled, m_other, &QLineEdit::setEnabled);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_comma);
    layout->addWidget(m_tab);
    layout->addWidget(m_otherChoice);
    layout->addWidget(m_other);
}

bool CsvDelimiterBox::otherChosen() const { return m_otherChoice->isChecked(); }

std::optional<QChar> CsvDelimiterBox::delimiter() const
{
    if (m_tab->isChecked())
        return QChar(u'\t');
    if (m_otherChoice->isChecked())
        return m_other->text().isEmpty() ? std::nullopt : std::optional<QChar>(m_other->text().front());
    // Comma is also what comes back when neither TAB nor Other is checked.
    return QChar(u',');
}

void CsvDelimiterBox::choose(QChar delimiter)
{
    if (delimiter == u',') {
        m_comma->setChecked(true);
    } else if (delimiter == u'\t') {
        m_tab->setChecked(true);
    } else {
        m_otherChoice->setChecked(true);
        m_other->setText(QString(delimiter));
    }
}

} // namespace shelfwise
