/*
 * Builds the widgets of one review panel from a LookupReview::Panel and keeps that panel in step
 * with them. The radio buttons and the local box write selectOwn and localOnly straight into the
 * panel, and follow() sets which controls are usable from selectOwn. A single-value panel gets a
 * combo and a multi-value panel gets a check list plus a "+" button; both show the panel's own
 * list model.
 */
#include "LookupPanelView.h"

#include "widgets/PickListCheckList.h"
#include "widgets/PickListCombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shelfwise {

LookupPanelView::LookupPanelView(LookupReview::Panel& panel, QuickEntry quickEntry, QWidget* parent)
    : QGroupBox(panel.def.caption, parent), m_panel(panel), m_quickEntry(std::move(quickEntry))
{
    // Object names are built from the remember name, for example "pnlDiscAudio" for the Audio
    // panel.
    setObjectName(QStringLiteral("pnl") + panel.def.rememberName);
    const bool single = panel.def.kind == LookupReview::Kind::Single;

    // Downloaded texts are shown as plain text, never as markup.
    m_values = new QLabel(panel.shownValues(), this);
    m_values->setObjectName(QStringLiteral("lblValues"));
    m_values->setTextFormat(Qt::PlainText);
    m_values->setWordWrap(true);
    m_values->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_values->setFrameShape(QFrame::StyledPanel);
    m_values->setMinimumWidth(180);
    QFont bold = m_values->font();
    bold.setBold(true);
    m_values->setFont(bold);
    // A single-value panel shows one value, so its box is capped at two text lines plus 12 pixels.
    if (single)
        m_values->setMaximumHeight(m_values->fontMetrics().height() * 2 + 12);

    m_take = new QRadioButton(panel.firstChoiceText(), this);
    m_take->setObjectName(QStringLiteral("rbTake"));
    m_own = new QRadioButton(panel.secondChoiceText(), this);
    m_own->setObjectName(QStringLiteral("rbOwn"));
    // The group makes the two choices exclusive, so checking one unchecks the other and fires
    // toggled(false) on it.
    auto* group = new QButtonGroup(this);
    group->addButton(m_take);
    group->addButton(m_own);
    m_local = new QCheckBox(QStringLiteral("For this item only"), this);
    m_local->setObjectName(QStringLiteral("cbLocal"));
    m_local->setChecked(panel.localOnly);
    m_local->setVisible(panel.localBoxShown());

    auto* listBox = new QHBoxLayout;
    if (single) {
        auto* combo = new PickListCombo(this);
        combo->setPickList(panel.list.get());
        // The quick entry gets the panel's own list model, not the dialog's, and its bool result
        // is not used; an empty quick entry makes the click do nothing.
        connect(combo, &PickListCombo::createNewRequested, this,
                [this] { if (m_quickEntry) m_quickEntry(*m_panel.list, this); });
        m_list = combo;
        listBox->addWidget(combo, 1);
    } else {
        auto* checks = new PickListCheckList(this);
        checks->setPickList(panel.list.get());
        checks->setMinimumHeight(90);
        m_list = checks;
        m_add = new QPushButton(QStringLiteral("+"), this);
        m_add->setObjectName(QStringLiteral("btnAdd"));
        m_add->setToolTip(QStringLiteral("Add an item to the list"));
        m_add->setFixedWidth(28);
        connect(m_add, &QPushButton::clicked, this, [this] { if (m_quickEntry) m_quickEntry(*m_panel.list, this); });
        listBox->addWidget(checks, 1);
        listBox->addWidget(m_add, 0, Qt::AlignTop);
    }
    m_list->setObjectName(QStringLiteral("lstOwn"));

    auto* choices = new QVBoxLayout;
    choices->addWidget(m_take);
    choices->addWidget(m_own);
    choices->addLayout(listBox);
    choices->addWidget(m_local);
    choices->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_values, 2, Qt::AlignTop);
    layout->addLayout(choices, 3);

    (panel.selectOwn ? m_own : m_take)->setChecked(true);
    // Only the second button is watched: because the group is exclusive, its toggled signal fires
    // for either choice, true for "Select my own" and false for the first choice.
    connect(m_own, &QRadioButton::toggled, this, [this](bool own) {
        m_panel.selectOwn = own;
        follow();
    });
    connect(m_local, &QCheckBox::toggled, this, [this](bool local) { m_panel.localOnly = local; });
    // The initial choice was set before the connections existed, so it was not written back; this
    // call applies it to the other controls once.
    follow();
}

// Reads selectOwn from the panel, not from the buttons, so it gives the same result from the
// constructor and from the toggled handler, which stores the value first.
void LookupPanelView::follow()
{
    const bool own = m_panel.selectOwn;
    m_list->setEnabled(own);
    // m_add exists only for multi-value panels.
    if (m_add)
        m_add->setEnabled(own);
    m_local->setEnabled(!own);
}

} // namespace shelfwise
