/*
 * Draws each item's display text as markup inside a view cell. Every paint, size request and
 * anchor lookup builds a fresh QTextDocument through layout, which parses the text, fills the
 * document with MarkupDocument and sets its width to the cell less the padding on both sides.
 * textOrigin then places that document in the cell, and paint and anchorAt share it, so a click
 * maps onto the same spot that was drawn. editorEvent turns a left-button release over an anchor
 * into anchorClicked and consumes that release.
 */
#include "widgets/MarkupDelegate.h"

#include "widgets/MarkupDocument.h"
#include "widgets/MarkupParser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

#include <cmath>

namespace shelfwise {

MarkupDelegate::MarkupDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void MarkupDelegate::layout(QTextDocument& doc, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A disabled cell reads its system colours from the Disabled group and passes useColors false,
    // so FONT and link colours are dropped.
    const bool enabled = opt.state & QStyle::State_Enabled;
    QPalette pal = opt.palette;
    pal.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
    MarkupDocument::build(doc, MarkupParser::parse(index.data(Qt::DisplayRole).toString()), m_images, pal, opt.font,
                          {enabled, m_wordWrap});
    // A cell 2 * kPadding wide or narrower keeps the document unbounded; a 100-pixel cell gets a
    // text width of 96.
    if (option.rect.width() > 2 * kPadding)
        doc.setTextWidth(option.rect.width() - 2 * kPadding);
}

QPointF MarkupDelegate::textOrigin(const QTextDocument& doc, const QStyleOptionViewItem& option) const
{
    // Vertically centred when the text fits the cell (unless top-aligned), else from the top.
    const qreal spare = m_topAligned ? 0 : option.rect.height() - doc.size().height();
    // For example, a 20-pixel cell holding a 15-pixel document gives spare 5 and an offset of
    // floor(2.5) = 2; a taller document gives negative spare, which is clamped to 0.
    return QPointF(option.rect.left() + kPadding, option.rect.top() + std::max<qreal>(0, std::floor(spare / 2)));
}

void MarkupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With the text cleared, the style draws only the background, selection and focus, and the
    // markup is painted over them.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QTextDocument doc;
    layout(doc, option, index);
    painter->save();
    const QPointF origin = textOrigin(doc, option);
    painter->translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = opt.palette;
    // Only runs without their own foreground take the highlighted-text colour on a selected row.
    if (opt.state & QStyle::State_Selected)
        context.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
    // The painter is already translated to the origin, so the cell rectangle is shifted back into
    // document coordinates.
    context.clip = QRectF(option.rect).translated(-origin);
    painter->setClipRect(context.clip);
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize MarkupDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTextDocument doc;
    layout(doc, option, index);
    return QSize(static_cast<int>(std::ceil(doc.idealWidth())) + 2 * kPadding,
                 static_cast<int>(std::ceil(doc.size().height())) + 2 * kPadding);
}

QString MarkupDelegate::anchorAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& pos) const
{
    QTextDocument doc;
    layout(doc, option, index);
    // pos is in view coordinates; subtracting the same origin that paint uses turns it into
    // document coordinates.
    return doc.documentLayout()->anchorAt(QPointF(pos) - textOrigin(doc, option));
}

bool MarkupDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QString href = anchorAt(option, index, mouse->position().toPoint());
            if (!href.isEmpty()) {
                emit anchorClicked(href, index);
                // Returning true keeps the base class from handling the release as an ordinary
                // click.
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace shelfwise
