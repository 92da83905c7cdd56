/*
 * Builds the Add Field dialog from the quick-entry definition of a list number and holds OK back
 * until the typed text passes the prompts' check against the control's existing entries. The
 * constructor stores the definition's list name and reset flag. accept() passes that name, text()
 * and the stored entries to the check. The caller reads text() and localOnly() once exec() returns
 * Accepted.
 */
#include "widgets/QuickFieldDialog.h"
#include "widgets/HelpKey.h"

#include "collection/picklists/PickListDefs.h"
#include "collection/picklists/PickListPrompts.h"
#include "program/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace shelfwise {

QuickFieldDialog::QuickFieldDialog(int listNumber, QStringList controlEntries, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_entries(std::move(controlEntries))
{
    setWindowTitle(QStringLiteral("Add Field"));
    const std::optional<QuickEntryDef> def = PickListDefs::quickEntry(listNumber);
    // An unknown list number leaves the list name empty, the reset flag false and the header
    // blank.
    if (def) {
        m_listName = def->listName;
        m_resets = def->resetsComboOnCancel;
    }

    auto* layout = new QVBoxLayout(this);
    m_header = new QLabel(def ? def->header : QString(), this);
    m_header->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    layout->addWidget(m_header);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtFieldName"));
    layout->addWidget(m_text);
    m_local = new QCheckBox(QStringLiteral("This entry belongs to this item only"), this);
    m_local->setObjectName(QStringLiteral("chkLocal"));
    // The tick box starts ticked, so an entry is local unless the user unticks it.
    m_local->setChecked(true);
    layout->addWidget(m_local);

    auto* bottom = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setTextFormat(Qt::RichText);
    help->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The link and the help key open the same help topic.
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(QStringLiteral("General_DataFields")); });
    installHelpKey(this, m_ui, QStringLiteral("General_DataFields"));
    bottom->addWidget(help);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QuickFieldDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QuickFieldDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    m_text->setFocus();
}

QString QuickFieldDialog::header() const { return m_header->text(); }
QString QuickFieldDialog::text() const { return m_text->text(); }
bool QuickFieldDialog::localOnly() const { return m_local->isChecked(); }

void QuickFieldDialog::accept()
{
    // On a problem the message is shown, focus returns to the text and the dialog stays open; only
    // a passing check reaches QDialog::accept().
    if (const auto problem = PickListPrompts::quickEntryProblem(m_listName, text(), m_entries)) {
        m_ui.message(MessageKind::Information, *problem);
        m_text->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace shelfwise
