// One grid of the details display: rows of markup cells (DetailsGrid) in a table without headers,
// lines, selection or scroll bars, as high as its rows. Columns 0 and 2 are labels drawn in the
// grey-text colour. Trailing line breaks of a cell are not shown. Anchor clicks are reported with their
// href; the pointer is a hand over a link. A grid with links takes the focus from Tab: Tab and
// Shift+Tab step through its links (then on to the next control), Enter or Space follows one.
#pragma once

#include "details/DetailsGrid.h"

#include <QTableWidget>

namespace shelfwise {

class MarkupDelegate;

class DetailsGridView : public QTableWidget {
    Q_OBJECT

public:
    // The cell's markup as built (the display text drops the line breaks at its end).
    static constexpr int kMarkupRole = Qt::UserRole + 1;

    // `columns`: 4 for the detail grids, 1 for the information page.
    explicit DetailsGridView(int columns, QWidget* parent = nullptr);

    void setGrid(const DetailsGrid& grid);
    // One-column rows (the information page).
    void setRows(const QStringList& rows);
    const DetailsGrid& grid() const { return m_grid; }
    void setImages(const QList<QPixmap>& images);

    // Lays the columns out for `width` and sizes the rows to their contents; the view's fixed height
    // becomes the sum of the row heights.
    // Column widths for `width`; label columns at least `labelWidth` wide.
    void relayout(int width, int labelWidth = 0);
    // The width the widest label of this grid needs (0 for a grid without label columns).
    int naturalLabelWidth() const;
    int contentHeight() const;

    QString anchorAt(const QPoint& viewportPos) const;
    // The link the keyboard is on (empty when the grid has no focus or no links).
    QString focusedLink() const;

signals:
    void anchorClicked(const QString& href);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Link {
        int row = 0;
        int column = 0;
        QString href;
    };
    void focusLink(qsizetype index);

    int m_columns;
    DetailsGrid m_grid;
    MarkupDelegate* m_delegate = nullptr;
    QList<Link> m_links;       // in reading order
    qsizetype m_focused = -1;  // index into m_links
};

} // namespace shelfwise
