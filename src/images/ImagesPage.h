// The "Images" page of the DVD dialog (four slots) and the box-set dialog (two): one radio button per
// slot, the selected slot's picture, and "Browse...", "Paste", "Copy", "Clear", "View Full" and
// "Scan...". Each slot keeps its picture, whether it is present, and whether it was set or cleared
// since the dialog opened; nothing is written before storeSlots() (the dialog's OK).
//
// "Paste" is enabled exactly while the clipboard holds a picture, re-tested at every clipboard
// change. Pictures from files and the clipboard are decoded with the image limits.
#pragma once

#include "images/ImageStore.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QPushButton;
class QRadioButton;
class QStackedLayout;

namespace shelfwise {

class ImageCanvas;
class ItemImages;
class ScannerService;
class UiServices;

class ImagesPage : public QWidget {
    Q_OBJECT

public:
    enum class Change { Untouched, Set, Cleared };
    static constexpr int kMaxSlots = 4;

    ImagesPage(UiServices& ui, int slotCount, QWidget* parent = nullptr);
    ~ImagesPage() override;

    // Where "Browse..." starts (the picture folder).
    void setPictureFolder(const QString& folder) { m_pictureFolder = folder; }
    // The `ui.ini` the viewer keeps its layout in.
    void setUiIni(const QString& path) { m_uiIni = path; }
    // The title (DVD dialog) or name (box-set dialog) as typed, for the viewer's caption.
    void setItemName(std::function<QString()> name) { m_itemName = std::move(name); }
    // Makes the scanner "Scan..." uses; SANE unless a test gives another.
    using ScannerFactory = std::function<std::unique_ptr<ScannerService>()>;
    void setScannerFactory(ScannerFactory factory) { m_scannerFactory = std::move(factory); }

    // Loads a slot from the item's row (edit, copy and convert modes); shows the store's warning for
    // a missing or unreadable picture and returns false then.
    bool loadSlot(const ImageStore& store, const ItemImages& row, int slot, int mode);
    // Writes every slot that was set or cleared into the row being edited or inserted (OK). False
    // when a picture could not be written; the slots written so far stay written.
    bool storeSlots(const ImageStore& store, ItemImages& row, int mode, PendingImageFiles& pending);

    int slotCount() const { return m_slotCount; }
    int selectedSlot() const { return m_selected; }
    void selectSlot(int slot);
    // Puts a picture into the selected slot as "Browse...", "Paste" and "Scan..." do.
    void setSelectedImage(const QImage& image);
    QImage slotImage(int slot) const;
    bool present(int slot) const { return !slotImage(slot).isNull(); }
    Change change(int slot) const { return m_change[static_cast<size_t>(slot)]; }

    void browse();
    void paste();
    void copy();
    void clearSelected();
    void viewFull();
    void scan();

    QPushButton* browseButton() const { return m_browse; }
    QPushButton* pasteButton() const { return m_paste; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* viewButton() const { return m_view; }
    QPushButton* scanButton() const { return m_scanButton; }
    QRadioButton* slotButton(int slot) const { return m_radios[static_cast<size_t>(slot)]; }
    ImageCanvas* slotView(int slot) const { return m_views[static_cast<size_t>(slot)]; }

    static QString browseFilter();
    static QString noScannerText() { return QStringLiteral("No scanners were detected on your system."); }
    static QString viewCaption(int slot, const QString& itemName);

private:
    void updateButtons();
    void updatePaste();

    UiServices& m_ui;
    int m_slotCount;
    int m_selected = 0;
    QString m_pictureFolder;
    QString m_uiIni;
    std::function<QString()> m_itemName;
    ScannerFactory m_scannerFactory;
    std::unique_ptr<ScannerService> m_scanner;
    std::array<QRadioButton*, kMaxSlots> m_radios{};
    std::array<ImageCanvas*, kMaxSlots> m_views{};
    std::array<Change, kMaxSlots> m_change{Change::Untouched, Change::Untouched, Change::Untouched, Change::Untouched};
    QStackedLayout* m_stack = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_paste = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_view = nullptr;
    QPushButton* m_scanButton = nullptr;
};

} // namespace shelfwise
