// PreviewCanvas: shows one page of a laid-out report on a white sheet at a zoom. Only the page on
// show is painted, and only when it is on screen.
#pragma once

#include <QWidget>

namespace shelfwise {

class ReportPages;

class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    PreviewCanvas(const ReportPages& pages, QWidget* parent = nullptr);

    int page() const { return m_page; }
    void setPage(int index);
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // How many times a page has been painted (the preview paints the visible page only).
    int paintCount() const { return m_paints; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Screen pixels per layout pixel.
    qreal scale() const;

    const ReportPages& m_pages;
    int m_page = 0;
    int m_zoom = 100;
    int m_paints = 0;
};

} // namespace shelfwise
