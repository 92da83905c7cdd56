/*
 * Maps an entry's mark, read from the model's MarkRole, to the font and text colour the view's
 * style option draws it with. markFont and markColour are static, so other painters can use the
 * same mapping without a view.
 */
#include "widgets/PickListDelegate.h"

#include "collection/picklists/PickListModel.h"

namespace shelfwise {

QFont PickListDelegate::markFont(QFont base, int mark)
{
    switch (static_cast<PickMark>(mark)) {
    case PickMark::NewGlobal:
        base.setBold(true);
        base.setItalic(true);
        break;
    case PickMark::Fixed:
        base.setBold(true);
        break;
    case PickMark::Global:
    case PickMark::Local:
        break;
    }
    return base;
}

QColor PickListDelegate::markColour(int mark)
{
    switch (static_cast<PickMark>(mark)) {
    case PickMark::Local:
        return QColor(Qt::red);
    case PickMark::NewGlobal:
        return QColor(0x00, 0x00, 0x80); // navy
    case PickMark::Global:
    case PickMark::Fixed:
        break;
    }
    // Global and fixed entries get an invalid colour, which initStyleOption takes to mean the
    // palette's colour is kept.
    return {};
}

void PickListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int mark = index.data(PickListModel::MarkRole).toInt();
    option->font = markFont(option->font, mark);
    if (const QColor colour = markColour(mark); colour.isValid()) {
        option->palette.setColor(QPalette::Text, colour);
        // Setting HighlightedText as well keeps the mark's colour on a selected row.
        option->palette.setColor(QPalette::HighlightedText, colour);
    }
}

} // namespace shelfwise
