/*
 * Builds the modal "Missing type..." question: a markup message, three radio choices and an OK
 * button. answer() reads the choice after the dialog closes. prompt() wraps the whole exchange in
 * a function: each call builds a fresh dialog, runs it modally, and returns the selected choice.
 * Help is reached both from the link and from the F1 shortcut, on the same topic.
 */
#include "widgets/FieldPromptDialog.h"
#include "widgets/HelpKey.h"

#include "program/UiServices.h"
#include "widgets/MarkupLabel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shelfwise {

FieldPromptDialog::FieldPromptDialog(const QString& markup, UiServices& ui, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Missing type..."));
    auto* layout = new QVBoxLayout(this);
    auto* text = new MarkupLabel(markup, this);
    text->setObjectName(QStringLiteral("lblMessage"));
    text->setWordWrap(true);
    layout->addWidget(text);

    // missingValueChoices() must give at least three texts, in the order global, local, discard;
    // at() reads indexes 0 to 2.
    const QStringList choices = PickListPrompts::missingValueChoices();
    m_global = new QRadioButton(choices.at(0), this);
    m_local = new QRadioButton(choices.at(1), this);
    m_discard = new QRadioButton(choices.at(2), this);
    m_global->setObjectName(QStringLiteral("rbGlobal"));
    m_local->setObjectName(QStringLiteral("rbLocal"));
    m_discard->setObjectName(QStringLiteral("rbDiscard"));
    // With global preselected, one button is always checked, so answer() always has a definite
    // choice.
    m_global->setChecked(true);
    for (QRadioButton* b : {m_global, m_local, m_discard})
        layout->addWidget(b);

    auto* bottom = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setTextFormat(Qt::RichText);
    help->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The lambda holds ui by reference, so the UiServices object must outlive the dialog.
    connect(help, &QLabel::linkActivated, this, [&ui] { ui.showHelp(QStringLiteral("General_DataFields")); });
    installHelpKey(this, ui, QStringLiteral("General_DataFields"));
    bottom->addWidget(help);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
}

MissingValueAnswer FieldPromptDialog::answer() const
{
    if (m_local->isChecked())
        return MissingValueAnswer::Local;
    if (m_discard->isChecked())
        return MissingValueAnswer::Discard;
    // Global is also the result when neither of the other two is checked.
    return MissingValueAnswer::Global;
}

MissingValuePrompt FieldPromptDialog::prompt(UiServices& ui, QWidget* parent)
{
    // The QPointer turns into null if the parent is destroyed between questions, so a later dialog
    // opens without a parent and does not point at a deleted widget.
    QPointer<QWidget> owner(parent);
    return [&ui, owner](const QString& markup) {
        FieldPromptDialog dialog(markup, ui, owner.data());
        // The arrow cursor replaces any busy cursor while the dialog waits for input;
        // restoreOverrideCursor() removes only this one override.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        // The result of exec() is not used: a dialog closed with Escape still returns the answer
        // of the checked button.
        dialog.exec();
        QApplication::restoreOverrideCursor();
        return dialog.answer();
    };
}

} // namespace shelfwise
