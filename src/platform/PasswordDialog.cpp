/*
 * Asks for a password and closes with acceptance only when the typed text equals the request's
 * expected value. A wrong entry shows a message, clears the field and keeps the dialog open. The
 * hint link, the help link and the help shortcut all route through UiServices.
 */
#include "platform/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace shelfwise {

PasswordDialog::PasswordDialog(const UiServices::PasswordRequest& request, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_request(request), m_ui(ui)
{
    setWindowTitle(request.caption);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(request.text, this);
    text->setWordWrap(true);

    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel(tr("&Password:"), this);
    label->setBuddy(m_password);

    // Links are plain anchors so the keyboard reaches them too.
    auto* forgotten = new QLabel(QStringLiteral("<a href=\"hint\">Forgotten your password?</a>"), this);
    forgotten->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(forgotten, &QLabel::linkActivated, this,
            [this] { m_ui.message(MessageKind::Information, UiServices::hintText(m_request.hint)); });
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(QStringLiteral("Security")); });
    // WidgetWithChildrenShortcut makes the platform's help key work wherever the focus is inside
    // the dialog.
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    helpKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(helpKey, &QShortcut::activated, this, [this] { m_ui.showHelp(QStringLiteral("Security")); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // OK goes through the overridden accept() for the check; Cancel goes straight to reject().
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_password, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(text);
    right->addLayout(field);
    right->addWidget(forgotten);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    setMinimumWidth(380);
    m_password->setFocus();
}

void PasswordDialog::accept()
{
    // An exact, case-sensitive comparison of the whole text.
    if (m_password->text() == m_request.expected) {
        QDialog::accept();
        return;
    }
    m_ui.message(MessageKind::Information, UiServices::incorrectPasswordText());
    // The field is cleared and refocused so the next attempt starts empty.
    m_password->clear();
    m_password->setFocus();
}

} // namespace shelfwise
