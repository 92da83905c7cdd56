/*
 * Builds the Images page: one radio button and one ImageCanvas per slot. Both are kept at the same
 * index in the button group, the arrays and the stacked layout, so a slot number selects all
 * three. Browse, Paste and Scan put a decoded or acquired picture into the selected slot through
 * setSelectedImage(), and Clear empties the slot; each records a Change for it. loadSlot() fills a
 * canvas from the item's row without recording a change. storeSlots() later writes only the
 * changed slots through the ImageStore and resets them.
 */
#include "images/ImagesPage.h"

#include "images/ImageCanvas.h"
#include "images/ImageDecoder.h"
#include "images/ImageViewer.h"
#include "images/ItemImages.h"
#include "images/SaneScanner.h"
#include "images/ScanDialog.h"
#include "program/UiServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace shelfwise {

// The slot count is clamped to 1..kMaxSlots, so 0 gives one slot and 6 gives four, keeping every
// loop below within the fixed arrays.
ImagesPage::ImagesPage(UiServices& ui, int slotCount, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_slotCount(std::clamp(slotCount, 1, kMaxSlots))
{
    setObjectName(QStringLiteral("tsImages"));
    // SANE is the default scanner; setScannerFactory() can replace it at any time before the first
    // scan, since the factory is called only then.
    m_scannerFactory = [] { return std::make_unique<SaneScanner>(); };

    auto* radios = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    auto* viewArea = new QWidget;
    m_stack = new QStackedLayout(viewArea);
    for (int i = 0; i < m_slotCount; ++i) {
        auto* radio = new QRadioButton(ItemImages::slotName(i));
        // The button id, the array index and the stack index are all the slot number, so idClicked
        // can pass its id straight to selectSlot().
        group->addButton(radio, i);
        radios->addWidget(radio);
        m_radios[static_cast<size_t>(i)] = radio;
        auto* view = new ImageCanvas;
        // Object names count from 1: slot 0 is ieImage1.
        view->setObjectName(QStringLiteral("ieImage%1").arg(i + 1));
        m_stack->addWidget(view);
        m_views[static_cast<size_t>(i)] = view;
    }
    radios->addStretch();
    connect(group, &QButtonGroup::idClicked, this, &ImagesPage::selectSlot);

    m_browse = new QPushButton(QStringLiteral("&Browse..."));
    m_paste = new QPushButton(QStringLiteral("&Paste"));
    m_copy = new QPushButton(QStringLiteral("&Copy"));
    m_clear = new QPushButton(QStringLiteral("Clear"));
    m_view = new QPushButton(QStringLiteral("View &Full"));
    m_scanButton = new QPushButton(QStringLiteral("&Scan..."));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_browse, m_paste, m_copy, m_clear, m_view, m_scanButton})
        buttons->addWidget(b);
    buttons->addStretch();
    connect(m_browse, &QPushButton::clicked, this, &ImagesPage::browse);
    connect(m_paste, &QPushButton::clicked, this, &ImagesPage::paste);
    connect(m_copy, &QPushButton::clicked, this, &ImagesPage::copy);
    connect(m_clear, &QPushButton::clicked, this, &ImagesPage::clearSelected);
    connect(m_view, &QPushButton::clicked, this, &ImagesPage::viewFull);
    connect(m_scanButton, &QPushButton::clicked, this, &ImagesPage::scan);

    auto* grid = new QGridLayout(this);
    grid->addLayout(radios, 0, 0);
    grid->addWidget(viewArea, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    // Paste is re-tested at every clipboard change, including one made by the page's own Copy.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ImagesPage::updatePaste);
    m_radios[0]->setChecked(true);
    selectSlot(0);
    updatePaste();
}

ImagesPage::~ImagesPage() = default;

QString ImagesPage::browseFilter()
{
    return QStringLiteral(
        "All supported graphic formats|*.jpg;*.jpeg;*.bmp;*.png;*.tif;*.tiff|JPEG Image (*.jpg, *.jpeg)|*.jpg;*.jpeg|"
        "Windows Bitmap (*.bmp)|*.bmp|Portable Network Graphics (*.png)|*.png|TIFF Bitmap (*.tif, *.tiff)|*.tif;*.tiff");
}

QString ImagesPage::viewCaption(int slot, const QString& itemName)
{
    // Indexed by slot from 0: slot 1 with item "Alien" gives "Back image from 'Alien'"; a slot
    // outside 0..3 gives an empty caption.
    static const char* const openings[] = {"Front image from '", "Back image from '", "Other image 1 from '",
                                           "Other image 2 from '"};
    if (slot < 0 || slot >= kMaxSlots)
        return {};
    return QString::fromLatin1(openings[slot]) + itemName + QLatin1Char('\'');
}

void ImagesPage::selectSlot(int slot)
{
    if (slot < 0 || slot >= m_slotCount)
        return;
    m_selected = slot;
    // Setting the radio here keeps it in step when the slot is chosen by code rather than by a
    // click.
    m_radios[static_cast<size_t>(slot)]->setChecked(true);
    m_stack->setCurrentIndex(slot);
    updateButtons();
}

QImage ImagesPage::slotImage(int slot) const
{
    if (slot < 0 || slot >= m_slotCount)
        return {};
    return m_views[static_cast<size_t>(slot)]->image();
}

void ImagesPage::updateButtons()
{
    // Only the buttons that act on an existing picture depend on the slot; Browse, Paste and Scan
    // are left as they are.
    const bool has = present(m_selected);
    m_copy->setEnabled(has);
    m_clear->setEnabled(has);
    m_view->setEnabled(has);
}

void ImagesPage::updatePaste()
{
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    m_paste->setEnabled(clip && clip->hasImage());
}

bool ImagesPage::loadSlot(const ImageStore& store, const ItemImages& row, int slot, int mode)
{
    if (slot < 0 || slot >= m_slotCount)
        return false;
    const ImageStore::SlotImage got = store.read(row, slot, mode);
    // A warning is shown only when the store returns a message; the canvas then gets whatever
    // image the store returned.
    if (!got.message.isEmpty())
        m_ui.message(MessageKind::Warning, got.message);
    // The slot's change is not touched, so a picture that was merely loaded is not written again
    // by storeSlots().
    m_views[static_cast<size_t>(slot)]->setImage(got.image);
    updateButtons();
    // True only for Status::Loaded, so an empty slot also gives false.
    return got.loaded();
}

void ImagesPage::setSelectedImage(const QImage& image)
{
    // A null image leaves the slot and its change untouched, so a failed source never clears a
    // picture.
    if (image.isNull())
        return;
    m_views[static_cast<size_t>(m_selected)]->setImage(image);
    m_change[static_cast<size_t>(m_selected)] = Change::Set;
    updateButtons();
}

void ImagesPage::browse()
{
    const auto chosen = m_ui.openFileName(QStringLiteral("Open"), m_pictureFolder, browseFilter());
    if (!chosen)
        return;
    ImageDecoder::Result decoded;
    {
        // The busy state ends with this block, before any message box is shown.
        BusyGuard busy(m_ui);
        decoded = ImageDecoder::decodeFile(*chosen);
    }
    if (!decoded.ok()) {
        m_ui.message(MessageKind::Warning, QStringLiteral("The file ") + *chosen
                                               + QStringLiteral(" is not a picture the program can read, or it is too large."));
        return;
    }
    setSelectedImage(decoded.image);
}

void ImagesPage::paste()
{
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    if (!clip || !clip->hasImage())
        return;
    const QImage image = qvariant_cast<QImage>(clip->imageData());
    // Width is widened to 64 bits before multiplying, so 50000 x 50000 (2.5 billion pixels) cannot
    // overflow int; a picture over the limit is dropped without a message.
    if (qint64(image.width()) * image.height() > ImageDecoder::kMaxPixels)
        return;
    setSelectedImage(image);
}

void ImagesPage::copy()
{
    const QImage image = slotImage(m_selected);
    // Copying changes the clipboard, which enables Paste through updatePaste().
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

void ImagesPage::clearSelected()
{
    m_views[static_cast<size_t>(m_selected)]->setImage({});
    // The slot is marked Cleared even when it was already empty, so storeSlots() empties both
    // fields of the row's slot.
    m_change[static_cast<size_t>(m_selected)] = Change::Cleared;
    updateButtons();
}

void ImagesPage::viewFull()
{
    const QImage image = slotImage(m_selected);
    if (image.isNull())
        return;
    ImageViewer viewer(m_ui, m_uiIni, this);
    // With no name callback set, the caption quotes an empty name.
    viewer.showPicture(image.copy(), viewCaption(m_selected, m_itemName ? m_itemName() : QString()));
    viewer.exec();
}

void ImagesPage::scan()
{
    // The scanner is made on the first Scan and kept for later ones.
    if (!m_scanner)
        m_scanner = m_scannerFactory();
    QStringList sources;
    {
        BusyGuard busy(m_ui);
        sources = m_scanner->sources();
    }
    if (sources.isEmpty()) {
        m_ui.message(MessageKind::Information, noScannerText());
        return;
    }
    ScanDialog dialog(*m_scanner, m_ui, this);
    // The picture is taken only when the dialog was accepted and reports success.
    if (dialog.exec() == QDialog::Accepted && dialog.succeeded())
        setSelectedImage(dialog.image());
}

bool ImagesPage::storeSlots(const ImageStore& store, ItemImages& row, int mode, PendingImageFiles& pending)
{
    // Slots beyond the row's own count are skipped even when the page has more.
    const int count = std::min(m_slotCount, row.slotCount());
    for (int slot = 0; slot < count; ++slot) {
        const Change c = m_change[static_cast<size_t>(slot)];
        if (c == Change::Untouched)
            continue;
        const QImage image = slotImage(slot);
        if (!image.isNull()) {
            // A failed write returns at once: earlier slots are already written and reset, this
            // slot and later ones keep their picture and change, and the buttons are not
            // refreshed.
            if (!store.store(row, slot, image, mode, pending))
                return false;
        } else {
            store.clear(row, slot, pending);
        }
        // Emptying the view and resetting the change means a second call writes nothing again.
        m_views[static_cast<size_t>(slot)]->setImage({});
        m_change[static_cast<size_t>(slot)] = Change::Untouched;
    }
    updateButtons();
    return true;
}

} // namespace shelfwise
