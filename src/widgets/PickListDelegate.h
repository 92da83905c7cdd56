// PickListDelegate: draws pick-list entries by their mark: local entries in red, new global entries
// bold italic navy, the fixed entries "<none>" and "Create New..." bold, global entries plain.
#pragma once

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

namespace shelfwise {

class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The font and text colour of an entry with `mark` (a PickMark), starting from `base`; an invalid
    // colour keeps the palette's.
    static QFont markFont(QFont base, int mark);
    static QColor markColour(int mark);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace shelfwise
