/*
 * Builds a role and name form whose caption and name label depend on the mode. OK and "Add more"
 * both run check(), which shows CastCrewList::entryProblem's message and keeps the dialog open on
 * a problem. "Add more" emits the entry and clears the form instead of closing.
 */
#include "editing/dvd/QuickCastCrewDialog.h"
#include "widgets/HelpKey.h"

#include "program/UiServices.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelfwise {

QuickCastCrewDialog::QuickCastCrewDialog(Mode mode, int discPosition, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_crew(mode == Mode::AddCrew || mode == Mode::EditCrew)
{
    setObjectName(QStringLiteral("frmQuickCastCrew"));
    const bool adding = mode == Mode::AddCast || mode == Mode::AddCrew;
    if (adding)
        setWindowTitle(m_crew ? tr("Add Crew") : tr("Add Cast"));
    else
        setWindowTitle(QStringLiteral("Edit Disc ") + QString::number(discPosition + 1)
                       + (m_crew ? QStringLiteral(" crew") : QStringLiteral(" cast")));
    auto* form = new QFormLayout;
    m_role = new QLineEdit(this);
    m_role->setObjectName(QStringLiteral("txtRole"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtName"));
    form->addRow(tr("Role"), m_role);
    form->addRow(CastCrewList::nameLabel(m_crew), m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button is created only when adding; in the edit modes m_more stays null, so
    // addMoreButton() returns null.
    if (adding) {
        m_more = buttons->addButton(tr("Add &more"), QDialogButtonBox::ActionRole);
        m_more->setObjectName(QStringLiteral("btnAddMore"));
        connect(m_more, &QPushButton::clicked, this, [this] {
            if (!check())
                return;
            emit entryAdded(entry());
            m_role->clear();
            m_name->clear();
            m_role->setFocus();
        });
    }
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(QStringLiteral("DVDAddCastCrew")); });
    installHelpKey(this, m_ui, QStringLiteral("DVDAddCastCrew"));
    // Routed to the overridden accept() rather than QDialog::accept, so OK is validated before
    // closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QuickCastCrewDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(help);
    layout->addWidget(buttons);
}

void QuickCastCrewDialog::setEntry(const CastCrewEntry& entry)
{
    m_role->setText(entry.role);
    m_name->setText(entry.name);
}

CastCrewEntry QuickCastCrewDialog::entry() const { return {m_role->text(), m_name->text()}; }

bool QuickCastCrewDialog::check()
{
    if (const auto problem = CastCrewList::entryProblem(entry(), m_crew)) {
        m_ui.message(MessageKind::Information, *problem);
        // After the message, focus goes back to Role, the first field.
        m_role->setFocus();
        return false;
    }
    return true;
}

void QuickCastCrewDialog::accept()
{
    if (check())
        QDialog::accept();
}

} // namespace shelfwise
