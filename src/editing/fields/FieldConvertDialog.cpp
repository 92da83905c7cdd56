/*
 * Shows a list's entries and lets the user pick the entry that another entry's uses become. Each
 * row carries its entry id under Qt::UserRole, and chosenId() reads that id back from the
 * selection. OK stays disabled until a row is selected, and the caller reads chosenId() after the
 * dialog closes with OK.
 */
#include "editing/fields/FieldConvertDialog.h"

#include "program/UiServices.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelfwise {

FieldConvertDialog::FieldConvertDialog(const QString& entry, const QString& listName,
                                       const std::vector<PickListStore::Entry>& entries, UiServices& ui, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFieldConvert"));
    setWindowTitle(tr("Convert"));
    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    // Plain text, so an entry holding markup characters is shown exactly as stored.
    caption->setTextFormat(Qt::PlainText);
    caption->setText(QStringLiteral("Convert any '") + entry + QStringLiteral("' ") + listName
                     + QStringLiteral(" entry to..."));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbTypes"));
    for (const PickListStore::Entry& e : entries) {
        auto* item = new QListWidgetItem(e.text, m_list);
        item->setData(Qt::UserRole, e.id);
    }
    // Starts with no current row, so nothing is chosen and OK stays disabled until the user picks.
    m_list->setCurrentRow(-1);
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    connect(help, &QLabel::linkActivated, this, [&ui] { ui.showHelp(QStringLiteral("Advanced_FieldEditor_Convert")); });
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_buttons->button(QDialogButtonBox::Ok)->setEnabled(chosenId() != 0); });
    // Accepts only with a choice, matching the enabled state that the selection handler keeps.
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        if (chosenId() != 0)
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_list);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(m_buttons);
    layout->addLayout(bottom);
    resize(340, 360);
}

int FieldConvertDialog::chosenId() const
{
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    // Takes the first selected row's id; with no selection the result is 0, the same value the OK
    // checks treat as no choice.
    return chosen.isEmpty() ? 0 : chosen.first()->data(Qt::UserRole).toInt();
}

} // namespace shelfwise
