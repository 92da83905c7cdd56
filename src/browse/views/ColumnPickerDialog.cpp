/*
 * Builds the column chooser as a checkable list whose items carry each column's index under a user
 * data role: the shown columns come first in their current order, then every hidden column in
 * enumeration order. Move Up and Move Down take the current item out and put it back one row away.
 * updateButtons runs again on every change of current row or check state, keeping both move
 * buttons and OK in step. result() reads the list top to bottom, keeps only the checked items and
 * lays them over a copy of the set passed in.
 */
#include "browse/views/ColumnPickerDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

// The item text is only the caption; result() reads the column back from this role and casts the
// index to DvdColumn.
constexpr int kColumnRole = Qt::UserRole + 1;

QListWidgetItem* makeItem(DvdColumn column, bool shown)
{
    auto* item = new QListWidgetItem(dvdcolumns::caption(column));
    // No ItemIsEditable, so a caption can be checked and selected but never renamed in place.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    item->setData(kColumnRole, dvdcolumns::index(column));
    return item;
}

} // namespace

ColumnPickerDialog::ColumnPickerDialog(const ColumnSet& columns, QWidget* parent)
    : QDialog(parent), m_columns(columns), m_list(new QListWidget(this)),
      m_up(new QPushButton(tr("Move &Up"), this)), m_down(new QPushButton(tr("Move &Down"), this))
{
    setObjectName(QStringLiteral("ColumnPickerDialog"));
    setWindowTitle(tr("Choose Columns"));
    m_list->setObjectName(QStringLiteral("lstColumns"));
    m_up->setObjectName(QStringLiteral("btnUp"));
    m_down->setObjectName(QStringLiteral("btnDown"));
    for (DvdColumn c : columns.shown())
        m_list->addItem(makeItem(c, true));
    // Shown columns were added above; skipping them here puts each column in the list exactly
    // once.
    for (const DvdColumnInfo& c : dvdcolumns::all())
        if (!columns.isShown(c.column))
            m_list->addItem(makeItem(c.column, false));
    m_list->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so updateButtons can disable OK while nothing is checked.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(m_list, &QListWidget::currentRowChanged, this, &ColumnPickerDialog::updateButtons);
    connect(m_list, &QListWidget::itemChanged, this, &ColumnPickerDialog::updateButtons);

    auto* side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Check the columns to show and put them in order:"), this));
    layout->addLayout(middle, 1);
    layout->addWidget(buttons);
    // setCurrentRow(0) ran before the signals were connected, so the initial button states must be
    // set here.
    updateButtons();
}

void ColumnPickerDialog::moveCurrent(int step)
{
    const int row = m_list->currentRow();
    const int to = row + step;
    // No current item (-1) or a step past either end does nothing; e.g. Up on row 0 gives to = -1.
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    // takeItem removes the item without deleting it, so the same item, with its check state and
    // role data, is reinserted.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
}

void ColumnPickerDialog::updateButtons()
{
    const int row = m_list->currentRow();
    m_up->setEnabled(row > 0);
    // Down needs a row below; e.g. with 5 items, row 4 disables it.
    m_down->setEnabled(row >= 0 && row < m_list->count() - 1);
    bool any = false;
    for (int i = 0; i < m_list->count() && !any; ++i)
        any = m_list->item(i)->checkState() == Qt::Checked;
    m_ok->setEnabled(any);
}

ColumnSet ColumnPickerDialog::result() const
{
    std::vector<DvdColumn> shown;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            shown.push_back(static_cast<DvdColumn>(m_list->item(i)->data(kColumnRole).toInt()));
    // The copy keeps widths and sort; if nothing is checked, setShown refuses the empty list and
    // the copy's shown columns stay as they were.
    ColumnSet out = m_columns;
    out.setShown(shown);
    return out;
}

} // namespace shelfwise
