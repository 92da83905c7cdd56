// The panel shown over the main window while a collection's tree is loading: a markup text and a
// progress bar, centred on its parent.
#pragma once

#include <QFrame>

class QProgressBar;

namespace shelfwise {

class MarkupLabel;

class LoadingPanel : public QFrame {
    Q_OBJECT

public:
    explicit LoadingPanel(QWidget* parent);

    void setText(const QString& markup);
    void setImages(const QList<QPixmap>& images);
    // Shows the panel centred on its parent (halves rounded) and lets it paint.
    void showCentred();
    void setProgress(int position, int maximum);

private:
    MarkupLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
};

} // namespace shelfwise
