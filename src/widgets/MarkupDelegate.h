// Paints a cell's display text as markup (see MarkupParser) and reports a click on an anchor in a cell.
// Pictures named "idx:N" come from the delegate's image list.
#pragma once

#include <QList>
#include <QPixmap>
#include <QStyledItemDelegate>

class QTextDocument;

namespace shelfwise {

class MarkupDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit MarkupDelegate(QObject* parent = nullptr);

    void setImages(const QList<QPixmap>& images) { m_images = images; }
    // Off by default: each cell keeps its lines.
    void setWordWrap(bool on) { m_wordWrap = on; }
    // Text starts at the top of its cell instead of being centred in it (label and value grids,
    // where a label belongs beside the first line of a long list).
    void setTopAligned(bool on) { m_topAligned = on; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The href of the anchor at `pos` (view coordinates) in the cell drawn with `option`, or empty.
    QString anchorAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& pos) const;

signals:
    void anchorClicked(const QString& href, const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    static constexpr int kPadding = 2;
    void layout(QTextDocument& doc, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QPointF textOrigin(const QTextDocument& doc, const QStyleOptionViewItem& option) const;

    QList<QPixmap> m_images;
    bool m_wordWrap = false;
    bool m_topAligned = false;
};

} // namespace shelfwise
