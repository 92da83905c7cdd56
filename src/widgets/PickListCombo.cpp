/*
 * A non-editable combo box that keeps its current index and the PickListModel's current row in
 * step in both directions, and draws its closed label in the current entry's mark font and colour.
 * Choosing the model's create-new row clears the choice and emits createNewRequested.
 */
#include "widgets/PickListCombo.h"

#include "collection/picklists/PickListModel.h"
#include "widgets/PickListDelegate.h"

#include <QStylePainter>

namespace shelfwise {

PickListCombo::PickListCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new PickListDelegate(this));
    connect(this, &QComboBox::activated, this, &PickListCombo::chosen);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (m_model)
            m_model->setCurrentRow(row);
    });
}

void PickListCombo::setPickList(PickListModel* model)
{
    // The old model's connections to this combo are removed first, so its signals no longer move
    // this combo.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    // The model is dereferenced here, so it must not be null.
    setCurrentIndex(model->currentRow());
    connect(model, &PickListModel::currentRowChanged, this, [this](int row) {
        // The check avoids setting an index the combo already shows.
        if (currentIndex() != row)
            setCurrentIndex(row);
    });
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { setCurrentIndex(m_model ? m_model->currentRow() : -1); });
}

void PickListCombo::chosen(int row)
{
    if (!m_model || !m_model->isCreateNewRow(row))
        return;
    // An index of -1 shows no entry, and through currentIndexChanged it also sets the model's
    // current row to -1.
    setCurrentIndex(-1);
    emit createNewRequested();
}

// The closed combo shows its current entry in that entry's font and colour too.
void PickListCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With no current entry, mark 0 is used.
    const int mark = currentIndex() >= 0 ? itemData(currentIndex(), PickListModel::MarkRole).toInt() : 0;
    painter.setFont(PickListDelegate::markFont(font(), mark));
    if (const QColor colour = PickListDelegate::markColour(mark); colour.isValid()) {
        // Both roles take the mark colour, since the label may be drawn with either one.
        option.palette.setColor(QPalette::ButtonText, colour);
        option.palette.setColor(QPalette::Text, colour);
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace shelfwise
