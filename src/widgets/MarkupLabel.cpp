/*
 * A widget that owns one QTextDocument, rebuilt from the stored parsed blocks whenever the markup,
 * images or wrap mode change, or when the enabled state, font, palette or style change. The
 * document's text width follows the contents width. sizeHint and heightForWidth lay it out at
 * another width for a moment and then restore the contents width before returning, which is why
 * the document is mutable and layoutWidth is const. Mouse handling sets a hand cursor over anchors
 * and emits anchorClicked only when the press and the release land on the same href.
 */
#include "widgets/MarkupLabel.h"

#include "widgets/MarkupDocument.h"
#include "widgets/MarkupParser.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace shelfwise {

MarkupLabel::MarkupLabel(QWidget* parent) : QWidget(parent)
{
    // Tracking delivers mouse moves with no button held, so the cursor shape can follow anchors.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    rebuild();
}

MarkupLabel::MarkupLabel(const QString& markup, QWidget* parent) : MarkupLabel(parent)
{
    setMarkup(markup);
}

void MarkupLabel::setMarkup(const QString& markup)
{
    // Unchanged markup skips the parse and the rebuild.
    if (markup == m_markup)
        return;
    m_markup = markup;
    m_blocks = MarkupParser::parse(markup);
    rebuild();
}

void MarkupLabel::setImages(const QList<QPixmap>& images)
{
    m_images = images;
    rebuild();
}

void MarkupLabel::setWordWrap(bool on)
{
    m_wordWrap = on;
    rebuild();
}

void MarkupLabel::rebuild()
{
    QPalette pal = palette();
    // As in the delegate, a disabled label resolves system colours from the Disabled group and
    // drops FONT and link colours.
    pal.setCurrentColorGroup(isEnabled() ? QPalette::Active : QPalette::Disabled);
    MarkupDocument::build(m_doc, m_blocks, m_images, pal, font(), {isEnabled(), m_wordWrap});
    layoutWidth(textRect().width());
    updateGeometry();
    update();
}

void MarkupLabel::layoutWidth(int width) const
{
    // Zero or a negative width means no limit (-1), so each line takes its natural width.
    m_doc.setTextWidth(width > 0 ? width : -1);
}

QRect MarkupLabel::textRect() const
{
    return contentsRect();
}

QString MarkupLabel::anchorAt(const QPoint& pos) const
{
    const QPoint inText = pos - textRect().topLeft();
    return m_doc.documentLayout()->anchorAt(inText);
}

QSize MarkupLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // The natural size is measured without a width limit, and the contents width is restored right
    // after.
    layoutWidth(-1);
    const QSizeF natural(m_doc.idealWidth(), m_doc.size().height());
    layoutWidth(textRect().width());
    return QSize(static_cast<int>(std::ceil(natural.width())) + m.left() + m.right(),
                 static_cast<int>(std::ceil(natural.height())) + m.top() + m.bottom());
}

QSize MarkupLabel::minimumSizeHint() const
{
    // A wrapping label can shrink to any width; its height then follows heightForWidth.
    return m_wordWrap ? QWidget::minimumSizeHint() : sizeHint();
}

int MarkupLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // The width is kept at 1 or more so the text still wraps instead of going unbounded; for
    // example, width 10 with margins 6 and 6 lays out at 1.
    layoutWidth(std::max(1, width - m.left() - m.right()));
    const int height = static_cast<int>(std::ceil(m_doc.size().height())) + m.top() + m.bottom();
    layoutWidth(textRect().width());
    return height;
}

void MarkupLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect rect = textRect();
    painter.translate(rect.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setCurrentColorGroup(isEnabled() ? QPalette::Active : QPalette::Disabled);
    // Runs without their own colour use the label colour (WindowText) rather than the colour for
    // entry fields.
    context.palette.setColor(QPalette::Text, context.palette.color(QPalette::WindowText));
    context.clip = QRectF(0, 0, rect.width(), rect.height());
    painter.setClipRect(context.clip);
    m_doc.documentLayout()->draw(&painter, context);
}

void MarkupLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Called after the base handler, when contentsRect already holds the new size.
    layoutWidth(textRect().width());
}

void MarkupLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        // System colours and the font are baked into the character formats, so these changes need
        // a fresh build and not just a repaint.
        rebuild();
        break;
    default:
        break;
    }
}

void MarkupLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (anchorAt(event->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void MarkupLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedHref = anchorAt(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void MarkupLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const QString href = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    // Pressing on one anchor and releasing on another emits nothing; the pressed href is cleared
    // on every release.
    const bool clicked = !href.isEmpty() && href == m_pressedHref;
    m_pressedHref.clear();
    QWidget::mouseReleaseEvent(event);
    if (clicked)
        emit anchorClicked(href);
}

} // namespace shelfwise
