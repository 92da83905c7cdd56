/*
 * Shows one DetailsGrid as a headerless, lineless, read-only table whose markup cells are drawn by
 * a MarkupDelegate. setGrid fills the items, collects each cell's links in reading order into
 * m_links and then calls relayout, which sets the column widths and makes the widget exactly as
 * tall as its rows. The keyboard path uses that link list: focusInEvent picks the first or last
 * link, focusNextPrevChild steps through it, and keyPressEvent emits anchorClicked for the focused
 * one. Mouse clicks come from the delegate's own anchorClicked signal, passed on with the href
 * only.
 */
#include "details/DetailsGridView.h"

#include "widgets/MarkupDelegate.h"
#include "widgets/MarkupParser.h"

#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace shelfwise {

// The grid starts with no focus; setGrid turns on Tab focus only when the new grid has links.
DetailsGridView::DetailsGridView(int columns, QWidget* parent) : QTableWidget(parent), m_columns(columns)
{
    setColumnCount(columns);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);   // TabFocus while the grid holds links
    setTabKeyNavigation(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(true);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_delegate = new MarkupDelegate(this);
    m_delegate->setWordWrap(true);
    m_delegate->setTopAligned(true);
    setItemDelegate(m_delegate);
    connect(m_delegate, &MarkupDelegate::anchorClicked, this,
            [this](const QString& href, const QModelIndex&) { emit anchorClicked(href); });
}

void DetailsGridView::setImages(const QList<QPixmap>& images) { m_delegate->setImages(images); }

// Everything from the previous grid is dropped first: the old link list, the focused index and the
// old spans, so that a span left from the previous grid cannot cover cells of the new one.
void DetailsGridView::setGrid(const DetailsGrid& grid)
{
    m_grid = grid;
    m_links.clear();
    m_focused = -1;
    clearSpans();
    clearContents();
    setRowCount(static_cast<int>(grid.rows.size()));
    const QColor grey = palette().color(QPalette::PlaceholderText);
    for (int r = 0; r < grid.rows.size(); ++r) {
        int c = 0;
        for (const DetailsCell& cell : grid.rows.at(r)) {
            // Cells beyond the view's column count are dropped, so a four-cell row shown in a
            // one-column view keeps only its first cell.
            if (c >= m_columns)
                break;
            // A list ends with a line break after its last value; it is not shown as an empty line.
            QString shown = cell.markup;
            while (shown.endsWith(QLatin1String("<BR>"), Qt::CaseInsensitive))
                shown.chop(4);
            auto* item = new QTableWidgetItem(shown);
            item->setData(kMarkupRole, cell.markup);
            // Only label columns of a four-column grid are grey, and a cell spanning all four
            // columns (the box set's first row) is not treated as a label.
            if (m_columns == 4 && (c == 0 || c == 2) && cell.span < m_columns)
                item->setForeground(grey);
            setItem(r, c, item);
            // The cell's links as the markup parser reads them (entities decoded, as a click gives them).
            QString last;
            // A link split over several runs (for example, partly bold) is counted once, because
            // consecutive runs with the same href are merged. A run without a link resets `last`,
            // so the same href appearing again later in the cell is added as a second stop.
            for (const MarkupBlock& block : MarkupParser::parse(cell.markup)) {
                for (const MarkupRun& run : block.runs) {
                    if (!run.style.href.isEmpty() && run.style.href != last)
                        m_links.append({r, c, run.style.href});
                    last = run.style.href;
                }
            }
            // The span is clamped so the cell ends at the last column: a cell at column 2 with
            // span 3 becomes span 2, and the next cell starts at column 4, so it is dropped.
            const int span = std::clamp(cell.span, 1, m_columns - c);
            if (span > 1)
                setSpan(r, c, 1, span);
            c += span;
        }
    }
    setFocusPolicy(m_links.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    // Before the view has been laid out, its viewport has no width; passing 0 makes relayout fall
    // back to at least 100 pixels.
    relayout(viewport()->width() > 0 ? width() : 0);
}

// Each string becomes a single cell in column 0, which fits the one-column view.
void DetailsGridView::setRows(const QStringList& rows)
{
    DetailsGrid g;
    for (const QString& row : rows)
        g.rows.append({DetailsCell{row}});
    setGrid(g);
}

// Cells in columns 0 and 2 that span further are values rather than labels, so their width is not
// counted. Each label's width is the delegate's size hint for the item.
int DetailsGridView::naturalLabelWidth() const
{
    if (m_columns != 4)
        return 0;
    int label = 0;
    for (int c : {0, 2}) {
        for (int r = 0; r < rowCount(); ++r) {
            if (columnSpan(r, c) > 1)
                continue;
            if (const QTableWidgetItem* it = item(r, c))
                label = std::max(label, sizeHintForIndex(indexFromItem(it)).width());
        }
    }
    return label;
}

// Worked example: width 600 with labels 120 wide gives each value column lround((600 - 240) / 2) =
// 180. Each column is at least 20 wide. Other column counts share the width equally by integer
// division.
void DetailsGridView::relayout(int width, int labelWidth)
{
    if (width <= 0)
        width = std::max(this->width(), 100);
    if (m_columns == 4) {
        // Both label columns as wide as the widest label (or the width the page gives every grid, so
        // the panels line up); the value columns share what remains.
        const int label = std::max({labelWidth, naturalLabelWidth(), 20});
        setColumnWidth(0, label);
        setColumnWidth(2, label);
        const int value = static_cast<int>(std::lround((width - 2.0 * label) / 2.0));
        setColumnWidth(1, std::max(value, 20));
        setColumnWidth(3, std::max(value, 20));
    } else {
        for (int c = 0; c < m_columns; ++c)
            setColumnWidth(c, width / m_columns);
    }
    // The rows must be sized before contentHeight sums them. The fixed height then lets the page
    // stack grids without scroll bars.
    resizeRowsToContents();
    setFixedHeight(contentHeight());
}

int DetailsGridView::contentHeight() const
{
    int h = 0;
    for (int r = 0; r < rowCount(); ++r)
        h += rowHeight(r);
    // The frame is counted once at the top and once at the bottom.
    return h + 2 * frameWidth();
}

QString DetailsGridView::anchorAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return {};
    // The delegate is given the cell's visual rect and the view's style options, so it lays the
    // markup out as it was painted and can tell which anchor lies under the point.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return m_delegate->anchorAt(option, index, viewportPos);
}

// This returns an empty string unless the grid has focus and m_focused is a valid index into
// m_links.
QString DetailsGridView::focusedLink() const
{
    return hasFocus() && m_focused >= 0 && m_focused < m_links.size() ? m_links.at(m_focused).href : QString();
}

// There is no bounds check on `index`; each caller passes an index inside m_links.
void DetailsGridView::focusLink(qsizetype index)
{
    m_focused = index;
    const Link& link = m_links.at(index);
    setCurrentCell(link.row, link.column);   // the style draws the focus frame round the cell
    viewport()->update();
}

void DetailsGridView::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    if (m_links.isEmpty())
        return;
    // Shift+Tab into the grid lands on its last link and Tab lands on its first, so moving
    // backwards retraces the forward order.
    focusLink(event->reason() == Qt::BacktabFocusReason ? m_links.size() - 1 : 0);
}

bool DetailsGridView::focusNextPrevChild(bool next)
{
    // While the next link is within the list, Tab stays in the grid. Past either end, the plain
    // widget handling moves focus to the next or previous control.
    if (hasFocus() && m_focused >= 0) {
        const qsizetype to = m_focused + (next ? 1 : -1);
        if (to >= 0 && to < m_links.size()) {
            focusLink(to);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void DetailsGridView::keyPressEvent(QKeyEvent* event)
{
    const bool follow = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Return, Enter or Space follows the focused link; any other key, or no focused link, gets the
    // table's default handling.
    if (follow && !focusedLink().isEmpty()) {
        emit anchorClicked(focusedLink());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void DetailsGridView::mouseMoveEvent(QMouseEvent* event)
{
    viewport()->setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor
                                                                           : Qt::PointingHandCursor);
    QTableWidget::mouseMoveEvent(event);
}

void DetailsGridView::leaveEvent(QEvent* event)
{
    // Without this, the hand cursor could stay on the viewport after the pointer leaves over a
    // link.
    viewport()->unsetCursor();
    QTableWidget::leaveEvent(event);
}

} // namespace shelfwise
