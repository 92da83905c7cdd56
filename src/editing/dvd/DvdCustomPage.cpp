/*
 * Five plain-text editors, named memoGeneralCustom1 to memoGeneralCustom5 and labelled from the
 * given labels. load copies buffer.custom[i] into editor i, and save copies each editor back at
 * the same index.
 */
#include "editing/dvd/DvdCustomPage.h"

#include "editing/dvd/DvdBuffer.h"

#include <QFormLayout>
#include <QPlainTextEdit>

namespace shelfwise {

DvdCustomPage::DvdCustomPage(const std::array<QString, 5>& labels, QWidget* parent) : DvdDialogPage(parent)
{
    setObjectName(QStringLiteral("tsCustom"));
    auto* form = new QFormLayout(this);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i] = new QPlainTextEdit(this);
        m_fields[i]->setObjectName(QStringLiteral("memoGeneralCustom") + QString::number(i + 1));
        form->addRow(labels[i], m_fields[i]);
    }
}

void DvdCustomPage::load(DvdBuffer& buffer)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setPlainText(buffer.custom[i]);
}

void DvdCustomPage::save(DvdBuffer& buffer)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        buffer.custom[i] = m_fields[i]->toPlainText();
}

} // namespace shelfwise
