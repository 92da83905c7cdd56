// A label that shows the program's markup (see MarkupParser) and reports a click on an anchor with the
// anchor's href. Pictures named "idx:N" come from the label's image list.
#pragma once

#include "widgets/Markup.h"

#include <QList>
#include <QPixmap>
#include <QTextDocument>
#include <QWidget>

namespace shelfwise {

class MarkupLabel : public QWidget {
    Q_OBJECT

public:
    explicit MarkupLabel(QWidget* parent = nullptr);
    explicit MarkupLabel(const QString& markup, QWidget* parent = nullptr);

    QString markup() const { return m_markup; }
    void setMarkup(const QString& markup);

    void setImages(const QList<QPixmap>& images);

    // Off by default: the text keeps its lines and the label asks for their width.
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);

    // The text as shown, without markup.
    QString plainText() const { return m_doc.toPlainText(); }
    // The href of the anchor under `pos` (widget coordinates), or an empty text.
    QString anchorAt(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wordWrap; }
    int heightForWidth(int width) const override;

signals:
    void anchorClicked(const QString& href);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void layoutWidth(int width) const;
    QRect textRect() const;

    QString m_markup;
    QList<MarkupBlock> m_blocks;
    QList<QPixmap> m_images;
    mutable QTextDocument m_doc;
    bool m_wordWrap = false;
    QString m_pressedHref;
};

} // namespace shelfwise
