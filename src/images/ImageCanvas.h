// Draws one picture: fitted into the widget keeping its proportions (centred), or at a zoom factor
// (the widget then takes the picture's scaled size, for a scroll area). Smoothing is used unless
// the widget is being resized, when drawing stays fast until the size has settled.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace shelfwise {

class ImageCanvas : public QWidget {
    Q_OBJECT

public:
    explicit ImageCanvas(QWidget* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    bool hasImage() const { return !m_image.isNull(); }

    bool fitted() const { return m_fit; }
    void setFitted(bool fit);
    // The zoom used when not fitted (1 = 100 %).
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The scale the picture is drawn at now.
    double shownScale() const;
    // Where the picture is drawn inside the widget.
    QRect pictureRect() const;
    // True while drawing without smoothing (during a resize).
    bool drawingFast() const { return m_fast; }

    QSize sizeHint() const override;

    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 16.0;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateGeometryForZoom();

    QImage m_image;
    bool m_fit = true;
    double m_zoom = 1.0;
    bool m_fast = false;
    QTimer m_settle;
};

} // namespace shelfwise
