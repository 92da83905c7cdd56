/*
 * Shows the DVD's image slots on an ImagesPage and acts as the buffer's image writer. load
 * registers the page with the buffer, takes the save mode and whether this is a copy, and fills
 * the slots from the stored row. writeImages stores or clears slots through the image store,
 * collecting this write's file names in m_added and m_toDelete. finishImages then hands those
 * names on or discards the new files.
 */
#include "editing/dvd/DvdImageSlotsPage.h"

#include "collection/rows/DvdRow.h"
#include "images/ImagesPage.h"
#include "images/ItemImages.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace shelfwise {

DvdImageSlotsPage::DvdImageSlotsPage(UiServices& ui, const ImageStore& store, PendingImageFiles pending,
                                     QWidget* parent)
    : DvdDialogPage(parent), m_store(store), m_pending(pending)
{
    m_page = new ImagesPage(ui, ItemImages::kDvdSlots, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
}

DvdImageSlotsPage::~DvdImageSlotsPage()
{
    // m_buffer is set only by load. Unregistering leaves the buffer without a writer pointing at
    // this destroyed page.
    if (m_buffer)
        m_buffer->setImageWriter(nullptr);
}

QString DvdImageSlotsPage::notWrittenText(int slot)
{
    return QStringLiteral("The '") + ItemImages::slotName(slot)
           + QStringLiteral("' image could not be written to the Images folder.");
}

void DvdImageSlotsPage::load(DvdBuffer& buffer)
{
    m_buffer = &buffer;
    buffer.setImageWriter(this);
    // Any save mode other than Files is treated as Inside.
    m_mode = buffer.settings().imageSaveMode == ImageStore::Files ? ImageStore::Files : ImageStore::Inside;
    m_copy = buffer.mode() == DvdEditMode::Copy;
    // A new DVD has no stored row, so no stored pictures are loaded.
    if (buffer.mode() == DvdEditMode::New)
        return;
    buffer.readStoredRow([this](const DvdRow& row) {
        const ItemImages images(row);
        for (int slot = 0; slot < ItemImages::kDvdSlots; ++slot)
            m_page->loadSlot(m_store, images, slot, m_mode);
    });
    m_page->selectSlot(0);
}

void DvdImageSlotsPage::setReadOnly(bool readOnly)
{
    for (QPushButton* b : {m_page->browseButton(), m_page->clearButton(), m_page->scanButton()})
        b->setVisible(!readOnly);
    m_page->pasteButton()->setVisible(!readOnly);
}

void DvdImageSlotsPage::writeImages(DvdRow& dvdRow)
{
    ItemImages row(dvdRow);
    PendingImageFiles staged{m_added, m_toDelete};
    for (int slot = 0; slot < ItemImages::kDvdSlots; ++slot) {
        const ImagesPage::Change change = m_page->change(slot);
        const QImage image = m_page->slotImage(slot);
        // Example: a copy in Files mode whose front slot shows a picture but is Untouched gives
        // ownFile true, so the picture is stored again; an untouched empty slot is skipped.
        const bool ownFile = m_copy && m_mode == ImageStore::Files && !image.isNull();
        if (change == ImagesPage::Change::Untouched && !ownFile)
            continue;
        // A null image reaches here only for a changed slot, which is then cleared.
        if (image.isNull())
            m_store.clear(row, slot, staged);
        else if (!m_store.store(row, slot, image, m_mode, staged))
            throw std::runtime_error(notWrittenText(slot).toStdString());
    }
}

void DvdImageSlotsPage::finishImages(bool written)
{
    if (written) {
        m_pending.added << m_added;
        m_pending.toDelete << m_toDelete;
        m_added.clear();
    } else {
        // No saved collection ever named these files.
        m_store.discardAdded(m_added);
    }
    // Replaced names are dropped in both cases; after a failure nothing is scheduled for removal.
    m_toDelete.clear();
}

} // namespace shelfwise
