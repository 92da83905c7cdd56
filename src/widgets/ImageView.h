// Shows one picture fitted into the view, keeping its proportions, centred, over a sunken frame.
// A null picture shows the empty frame, with the placeholder text (if any) in a quiet colour. A left click on an enabled view is reported.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace shelfwise {

class ImageView : public QWidget {
    Q_OBJECT

public:
    explicit ImageView(QWidget* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    void clear() { setImage({}); }
    bool hasImage() const { return !m_image.isNull(); }

    void setPlaceholderText(const QString& text)
    {
        m_placeholder = text;
        update();
    }

    // The area the picture is drawn into (inside the frame).
    QRect imageRect() const;

    QSize sizeHint() const override { return {120, 160}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    QString m_placeholder;
};

} // namespace shelfwise
