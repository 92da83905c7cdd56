/*
 * Builds the export's field list from CsvExportFields::items, with a caption row per group, and
 * reads the ticks back into a CsvFieldSet that next stores in the export session. Each field row
 * carries its CsvField under kFieldRole, which ticked reads back.
 */
#include "exchange/CsvExportFieldsPage.h"

#include "exchange/CsvWizardContext.h"
#include "program/UiServices.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace shelfwise {

namespace {
// A custom data role holding the field's enumerator as an int.
constexpr int kFieldRole = Qt::UserRole + 1;
}

CsvExportFieldsPage::CsvExportFieldsPage(CsvWizardContext& context, CsvExportSession& session, QWidget* parent)
    : ExchangeWizardPage(QStringLiteral("Select which database fields you wish to export."), parent),
      m_context(context), m_session(session)
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("fields"));
    std::optional<CsvFieldGroup> group;
    for (const CsvFieldItem& item : CsvExportFields::items()) {
        // A new group gets a blank spacer row first, except the first group, then its caption.
        if (group != item.group) {
            if (group)
                m_list->addItem(new QListWidgetItem(QString()));
            auto* caption = new QListWidgetItem(
                QTextDocumentFragment::fromHtml(CsvExportFields::groupCaption(item.group)).toPlainText());
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
            // Enabled only, not checkable, so setAll and ticked pass captions by.
            caption->setFlags(Qt::ItemIsEnabled);
            m_list->addItem(caption);
            group = item.group;
        }
        auto* entry = new QListWidgetItem(item.label);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        entry->setCheckState(Qt::Checked);
        entry->setData(kFieldRole, static_cast<int>(item.field));
        m_list->addItem(entry);
    }
    auto* all = new QPushButton(tr("&Select all"), this);
    auto* none = new QPushButton(tr("&Deselect all"), this);
    connect(all, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAll(false); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void CsvExportFieldsPage::setAll(bool on)
{
    // Only rows flagged user-checkable change state; each field row carries that flag.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->flags() & Qt::ItemIsUserCheckable)
            m_list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

CsvFieldSet CsvExportFieldsPage::ticked() const
{
    // Starting from none, only checked rows add their field; an unchecked field stays off.
    CsvFieldSet set = CsvFieldSet::none();
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            set.set(static_cast<CsvField>(item->data(kFieldRole).toInt()));
    }
    return set;
}

bool CsvExportFieldsPage::next()
{
    const CsvFieldSet set = ticked();
    // With nothing ticked a warning is shown and false keeps the wizard on this page; the
    // session's fields are not touched.
    if (!set.any()) {
        m_context.ui.message(MessageKind::Warning, nothingTickedText());
        return false;
    }
    m_session.options.fields = set;
    return true;
}

} // namespace shelfwise
