// The image viewer window ("View Image"): one picture fitted to the window or shown at a zoom (100 %
// when "Size image to fit" is off; Ctrl+wheel, Ctrl++ and Ctrl+- zoom), a status bar, "Previous" and
// "Next" over an item's slots, "Save As..." for a copy, and "Close".
//
// Two uses: a picture alone (the Images page's "View Full": no slot buttons, no Save As), or the
// slots of an item (from the details display), where a loader gives each slot's picture. The window's
// size, place and the fit choice live in `ui.ini`, section "Dialogs".
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;

namespace shelfwise {

class ImageCanvas;
class UiServices;

class ImageViewer : public QDialog {
    Q_OBJECT

public:
    // `uiIni`: the file the window's layout is read from and written to ("" = not kept).
    ImageViewer(UiServices& ui, QString uiIni, QWidget* parent = nullptr);

    // A picture alone, with its caption.
    void showPicture(const QImage& image, const QString& caption);

    // The picture of a slot (1 to the item's slot count); a null image when the slot has none.
    using SlotLoader = std::function<QImage(int slot)>;
    // The slots of an item, starting at `slot` with `picture` (loaded by `loader` when null).
    void showSlots(int slot, int slotCount, const QImage& picture, SlotLoader loader);

    void setFitted(bool fit);
    bool fitted() const;
    void zoomIn();
    void zoomOut();
    void previous() { moveTo(m_slot - 1); }
    void next() { moveTo(m_slot + 1); }
    // Asks for a file name and writes the picture there.
    void saveAs();

    int slot() const { return m_slot; }
    ImageCanvas* canvas() const { return m_canvas; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* saveButton() const { return m_save; }
    QCheckBox* fitBox() const { return m_fit; }
    QString statusText() const;

    static QString slotUpperName(int slot);
    static QString saveFilter()
    {
        return QStringLiteral("JPEG File (*.jpg)|*.jpg|Bitmap File (*.bmp)|*.bmp|PNG File (*.png)|*.png");
    }
    static QString saveFailedText()
    {
        return QStringLiteral("Could not save the file. Please check you have enough disk \r\nspace and try again.");
    }
    // The file name and format a chosen name is written with: ".bmp" and ".png" keep their format,
    // anything else becomes ".jpg".
    static std::pair<QString, QByteArray> saveTarget(const QString& chosen);

public slots:
    void done(int result) override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void moveTo(int slot);
    void setPicture(const QImage& image);
    void updateSlotButtons();
    void updateStatus();
    void loadLayout();
    void saveLayout() const;

    UiServices& m_ui;
    QString m_uiIni;
    ImageCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QStatusBar* m_status = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    QCheckBox* m_fit = nullptr;
    SlotLoader m_loader;
    int m_slot = 0;
    int m_slotCount = 0;
};

} // namespace shelfwise
