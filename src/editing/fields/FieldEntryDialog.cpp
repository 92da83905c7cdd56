/*
 * Asks for one entry's text, choosing its header and help topic by whether it is adding or
 * editing. OK runs the caller's check through the overridden accept() and closes the dialog only
 * when the check passes.
 */
#include "editing/fields/FieldEntryDialog.h"

#include "program/UiServices.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace shelfwise {

FieldEntryDialog::FieldEntryDialog(bool adding, const QString& header, const QString& text, UiServices& ui,
                                   QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmFieldAddEdit"));
    setWindowTitle(adding ? tr("New") : tr("Edit"));
    auto* headerLabel = new QLabel(header, this);
    headerLabel->setObjectName(QStringLiteral("lblHeader"));
    m_text = new QLineEdit(text, this);
    m_text->setObjectName(QStringLiteral("txtFieldName"));
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    const QString topic = adding ? QStringLiteral("Advanced_FieldEditor_Add") : QStringLiteral("Advanced_FieldEditor_Editing");
    connect(help, &QLabel::linkActivated, this, [&ui, topic] { ui.showHelp(topic); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &FieldEntryDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headerLabel);
    layout->addWidget(m_text);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    m_text->setFocus();
    // Keeps the layout's natural height and sets the width to 360.
    resize(360, sizeHint().height());
}

QString FieldEntryDialog::text() const { return m_text->text(); }

void FieldEntryDialog::accept()
{
    // With no check set, OK closes at once; a failing check keeps the dialog open and returns the
    // focus to the text.
    if (m_accept && !m_accept(text())) {
        m_text->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace shelfwise
