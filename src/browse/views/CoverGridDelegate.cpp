/*
 * Paints one grid cell, whose size it also reports for layout. It draws a rounded highlight when
 * selected, then the cover box with either a dashed empty frame or the thumbnail, then the title
 * in up to two centred lines. The cover size comes from setCoverSize(), which CoverGrid keeps
 * equal to the model's.
 */
#include "browse/views/CoverGridDelegate.h"

#include "browse/views/CoverGridModel.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace shelfwise {

namespace {

// `text` in at most two lines of `width`, the second elided.
QStringList twoLines(const QString& text, const QFont& font, const QFontMetrics& metrics, int width)
{
    QTextLayout layout(text);
    layout.setFont(font);
    QStringList lines;
    layout.beginLayout();
    // Only the first line is laid out at `width`; everything after it is elided onto the second
    // line, so a title of any length takes at most two lines.
    QTextLine first = layout.createLine();
    if (first.isValid()) {
        first.setLineWidth(width);
        lines << text.mid(first.textStart(), first.textLength()).trimmed();
        const QString rest = text.mid(first.textStart() + first.textLength()).trimmed();
        if (!rest.isEmpty())
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

} // namespace

// A 120 x 168 cover with a 16-pixel font gives (120 + 12) x (168 + 32 + 18) = 132 x 218.
QSize CoverGridDelegate::cellSize(const QFontMetrics& metrics) const
{
    return {m_cover.width() + 2 * kMargin, m_cover.height() + 2 * metrics.height() + 3 * kMargin};
}

QSize CoverGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return cellSize(option.fontMetrics);
}

void CoverGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = option.palette;
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::Highlight));
        painter->drawRoundedRect(QRectF(cell).adjusted(1, 1, -1, -1), 6, 6);
    }

    const QRect box(cell.left() + (cell.width() - m_cover.width()) / 2, cell.top() + kMargin, m_cover.width(),
                    m_cover.height());
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    // No image yet (Loading): a dashed frame, inset half a pixel so the 1-pixel antialiased line
    // falls on whole pixels.
    if (image.isNull()) {
        painter->setPen(QPen(palette.color(QPalette::Mid), 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    } else {
        QSize shown = image.size();
        const bool stale = index.data(CoverGridModel::CoverStateRole).toInt()
            == static_cast<int>(CoverGridModel::CoverState::Stale);
        // A stale thumbnail is fitted to the new box, whether it is larger or smaller. A fresh one
        // is shrunk only when it overflows; otherwise it is drawn at its own size.
        if (stale || shown.width() > box.width() || shown.height() > box.height())
            shown.scale(box.size(), Qt::KeepAspectRatio);
        // Covers stand on the bottom of their box, so a row of covers lines up at their feet.
        const QRect target(box.left() + (box.width() - shown.width()) / 2, box.bottom() + 1 - shown.height(),
                           shown.width(), shown.height());
        // Smooth filtering is on only for stale thumbnails, which are always rescaled here.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, stale);
        painter->drawImage(target, image);
    }

    const QFontMetrics& metrics = option.fontMetrics;
    // The title area starts kMargin below the box and is two font lines tall, matching the 2 *
    // height in cellSize().
    const QRect text(cell.left() + kMargin / 2, box.bottom() + 1 + kMargin, cell.width() - kMargin,
                     2 * metrics.height());
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    const QStringList lines = twoLines(index.data(Qt::DisplayRole).toString(), option.font, metrics, text.width());
    // Each line is elided again, so no line is drawn wider than the title area.
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(QRect(text.left(), text.top() + i * metrics.height(), text.width(), metrics.height()),
                          Qt::AlignHCenter | Qt::AlignVCenter, metrics.elidedText(lines[i], Qt::ElideRight, text.width()));
    painter->restore();
}

} // namespace shelfwise
