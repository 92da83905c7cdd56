/*
 * A modal one-line dialog for a web address, prefilled with the given text. ask() runs it with
 * exec() and returns the line exactly as typed, untrimmed and unchecked, and only when it was
 * accepted.
 */
#include "editing/dvd/WebLinkDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace shelfwise {

WebLinkDialog::WebLinkDialog(const QString& caption, const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddEditTextField"));
    setWindowTitle(caption);
    m_text = new QLineEdit(text, this);
    m_text->setObjectName(QStringLiteral("txtField"));
    auto* form = new QFormLayout;
    form->addRow(tr("Web address"), m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The width is fixed at 420 pixels, while the height follows the layout's size hint.
    resize(420, sizeHint().height());
}

QString WebLinkDialog::text() const { return m_text->text(); }

std::optional<QString> WebLinkDialog::ask(const QString& caption, const QString& text, QWidget* parent)
{
    WebLinkDialog dialog(caption, text, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

} // namespace shelfwise
