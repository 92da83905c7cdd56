/*
 * Builds the Panel Options dialog: a list of panel names with Up, Down and Default order buttons
 * beside it. The list is filled once at construction and changed only through moveSelected, which
 * moves one row, and resetOrder, which refills it. Both end in updateButtons, so the enabled
 * buttons always match the selected row. The caller reads the result with order() after the dialog
 * closes; the dialog writes nothing back itself.
 */
#include "details/PanelOrderDialog.h"
#include "widgets/HelpKey.h"

#include "program/MainWindowLayout.h"
#include "program/UiServices.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelfwise {

PanelOrderDialog::PanelOrderDialog(UiServices& ui, const QStringList& order, QWidget* parent)
    : QDialog(parent), m_ui(ui)
{
    setWindowTitle(QStringLiteral("Panel Options"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Panel Order"), this));

    auto* row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstPanels"));
    row->addWidget(m_list, 1);
    auto* side = new QVBoxLayout;
    m_up = new QPushButton(QStringLiteral("Up"), this);
    m_up->setObjectName(QStringLiteral("btnUp"));
    m_down = new QPushButton(QStringLiteral("Down"), this);
    m_down->setObjectName(QStringLiteral("btnDown"));
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row);

    auto* bottom = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setTextFormat(Qt::RichText);
    help->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The link's own target text is ignored: any click opens the dialog's help topic, the same
    // topic the help key below is tied to.
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(helpTopic()); });
    installHelpKey(this, m_ui, helpTopic());
    bottom->addWidget(help);
    bottom->addStretch(1);
    m_default = new QPushButton(QStringLiteral("Default order"), this);
    m_default->setObjectName(QStringLiteral("btnDefault"));
    bottom->addWidget(m_default);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(m_default, &QPushButton::clicked, this, &PanelOrderDialog::resetOrder);
    connect(m_list, &QListWidget::currentRowChanged, this, &PanelOrderDialog::updateButtons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // An incoming order whose count differs from MainWindowLayout::kPanelCount is replaced by the
    // default order, so the list always starts with that many rows and the first row selected.
    fill(order.size() == MainWindowLayout::kPanelCount ? order : defaultOrder(), 0);
}

// The default comes from a freshly constructed MainWindowLayout.
QStringList PanelOrderDialog::defaultOrder() { return MainWindowLayout().panelOrder(); }

QStringList PanelOrderDialog::order() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void PanelOrderDialog::fill(const QStringList& names, int selected)
{
    m_list->clear();
    m_list->addItems(names);
    // The explicit updateButtons call also covers an empty list, where the current row stays -1
    // and both buttons end up off.
    m_list->setCurrentRow(selected);
    updateButtons();
}

void PanelOrderDialog::moveSelected(int delta)
{
    const int from = m_list->currentRow();
    const int to = from + delta;
    // Does nothing with no selection (-1) or when the move would leave the list, e.g. delta -1 on
    // row 0 or delta 1 on the last row.
    if (from < 0 || to < 0 || to >= m_list->count())
        return;
    // Take then insert: with rows A,B,C and B selected, delta 1 takes B from row 1 and inserts it
    // at row 2, giving A,C,B with B still selected.
    QListWidgetItem* item = m_list->takeItem(from);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
    updateButtons();
}

void PanelOrderDialog::resetOrder()
{
    // Any answer but Yes keeps the current order.
    if (m_ui.message(MessageKind::Confirmation, resetQuestion(), MessageButtons::YesNo) != MessageResult::Yes)
        return;
    fill(defaultOrder(), 0);
}

void PanelOrderDialog::updateButtons()
{
    const int row = m_list->currentRow();
    // Row -1 disables both buttons; Down also needs a row below the selected one.
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < m_list->count() - 1);
}

} // namespace shelfwise
