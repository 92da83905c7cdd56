#include "AgreementDialog.h"

#include "program/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

QString agreementText()
{
    return QStringLiteral(
        "<p><b><font size=\"+1\">Welcome to <font color=\"#FF8040\">Shelf</font><font color=\"#0080C0\">wise</font> "
        "Online!</font></b></p>"
        "<p>The online title service lets you look up the details of a DVD instead of typing them, from titles that "
        "other collectors have shared.</p>"
        "<p><b>Please read the following before you continue:</b></p>"
        "<p>* The data of the service is gathered from its users. The makers of the service give no guarantee of "
        "its accuracy or completeness; check what you download.</p>"
        "<p>* The makers give no guarantee of the performance or the availability of the service; it may be "
        "slow, offline or changed at any time.</p>"
        "<p>* The data is offered for your own collection only. Downloading it for commercial redistribution, in "
        "whole or in part, is not permitted.</p>");
}

} // namespace

AgreementDialog::AgreementDialog(UiServices& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("frmAgreement"));
    setWindowTitle(QStringLiteral("Shelfwise Online!"));
    auto* text = new QLabel(agreementText(), this);
    text->setObjectName(QStringLiteral("lblAgreement"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setFrameShape(QFrame::Panel);
    text->setFrameShadow(QFrame::Sunken);
    text->setAutoFillBackground(true);
    // Only the Window role of a copy of the label's palette changes; together with auto-fill, this
    // paints white behind the rich text and leaves the other colours as they were.
    QPalette palette = text->palette();
    palette.setColor(QPalette::Window, Qt::white);
    text->setPalette(palette);
    text->setMargin(8);
    m_agree = new QCheckBox(QStringLiteral("I agree with the above information and want to continue..."), this);
    m_agree->setObjectName(QStringLiteral("cbAgree"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accepted is wired to this class's accept rather than QDialog's, so the check-box test runs;
    // rejected needs no test.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &AgreementDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the text panel all extra height when the dialog grows, while the check box
    // and buttons keep their natural size.
    layout->addWidget(text, 1);
    layout->addWidget(m_agree);
    layout->addWidget(m_buttons);
    resize(480, 380);
}

QString AgreementDialog::notAgreedText()
{
    return QStringLiteral("If you agree with the terms of the agreement check the 'I agree...' box and click OK.");
}

void AgreementDialog::accept()
{
    // With the box clear, the method returns without closing, so the user can tick the box and
    // press OK again.
    if (!m_agree->isChecked()) {
        m_ui.message(MessageKind::Information, notAgreedText());
        return;
    }
    QDialog::accept();
}

} // namespace shelfwise
