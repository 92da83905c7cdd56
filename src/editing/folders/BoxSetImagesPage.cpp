/*
 * Shows the box set's picture slots on an ImagesPage and registers itself with the BoxSetBuffer as
 * its image writer, so the buffer calls writeImages while writing the folder row and finishImages
 * once the outcome is known. Files a write adds collect in m_added and files to remove in
 * m_toDelete. After a successful write both move into the PendingImageFiles given at construction;
 * after a failed one the added files are discarded.
 */
#include "editing/folders/BoxSetImagesPage.h"

#include "collection/CollectionData.h"
#include "collection/rows/FolderRow.h"
#include "editing/dvd/DvdImageSlotsPage.h"
#include "images/ImagesPage.h"
#include "images/ItemImages.h"

#include <QVBoxLayout>

#include <stdexcept>

namespace shelfwise {

BoxSetImagesPage::BoxSetImagesPage(BoxSetBuffer& buffer, UiServices& ui, const ImageStore& store,
                                   PendingImageFiles pending, QWidget* parent)
    : DvdDialogPage(parent), m_buffer(buffer), m_store(store), m_pending(pending)
{
    m_page = new ImagesPage(ui, ItemImages::kBoxSetSlots, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    buffer.setImageWriter(this);
}

// Unregisters so the buffer is not left holding a destroyed writer.
BoxSetImagesPage::~BoxSetImagesPage() { m_buffer.setImageWriter(nullptr); }

void BoxSetImagesPage::load(DvdBuffer& values)
{
    // Any mode other than Files is handled as Inside.
    m_mode = values.settings().imageSaveMode == ImageStore::Files ? ImageStore::Files : ImageStore::Inside;
    const bool fromDvd = m_buffer.mode() == BoxSetBuffer::Mode::ConvertDvd;
    // For a DVD being converted, each loaded picture is put in as a newly selected image, so it
    // counts as a change and is stored again for the box set; otherwise slots load as stored.
    m_buffer.readImages([&](const ItemImages& row) {
        for (int slot = 0; slot < ItemImages::kBoxSetSlots; ++slot) {
            if (!fromDvd) {
                m_page->loadSlot(m_store, row, slot, m_mode);
                continue;
            }
            const ImageStore::SlotImage shown = m_store.read(row, slot, m_mode);
            if (shown.loaded()) {
                m_page->selectSlot(slot);
                m_page->setSelectedImage(shown.image);
            }
        }
    });
    m_page->selectSlot(0);
}

void BoxSetImagesPage::writeImages(FolderRow& folderRow)
{
    ItemImages row(folderRow);
    PendingImageFiles staged{m_added, m_toDelete};
    for (int slot = 0; slot < ItemImages::kBoxSetSlots; ++slot) {
        // Untouched slots are skipped, so their stored pictures stay as they are.
        if (m_page->change(slot) == ImagesPage::Change::Untouched)
            continue;
        const QImage image = m_page->slotImage(slot);
        // A null image clears the slot; a failed store throws with that slot's text, ending the
        // write.
        if (image.isNull())
            m_store.clear(row, slot, staged);
        else if (!m_store.store(row, slot, image, m_mode, staged))
            throw std::runtime_error(DvdImageSlotsPage::notWrittenText(slot).toStdString());
    }
}

void BoxSetImagesPage::finishImages(bool written)
{
    if (written) {
        // The lists are appended to, not replaced, so files from earlier writes stay pending.
        m_pending.added << m_added;
        m_pending.toDelete << m_toDelete;
        m_added.clear();
    } else {
        m_store.discardAdded(m_added);
    }
    // Files to delete are dropped on both outcomes, so a failed write deletes nothing.
    m_toDelete.clear();
}

} // namespace shelfwise
