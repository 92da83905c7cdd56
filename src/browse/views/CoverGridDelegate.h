// CoverGridDelegate: draws one cell of the cover grid -- the thumbnail centred at the foot of the
// cover box (an empty frame while it loads), the title under it in at most two lines, and the
// selection as a rounded highlight behind both.
#pragma once

#include <QStyledItemDelegate>

namespace shelfwise {

class CoverGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CoverGridDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    void setCoverSize(QSize size) { m_cover = size; }
    // The cell: the cover box, two lines of text and a margin around.
    QSize cellSize(const QFontMetrics& metrics) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int kMargin = 6;

private:
    QSize m_cover{120, 168};
};

} // namespace shelfwise
