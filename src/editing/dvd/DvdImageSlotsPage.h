// DvdImageSlotsPage ("Images"): the DVD's four pictures (front, back, other 1, other 2) on the
// shared images page, stored through the image store under the collection's image save mode.
//
// The slots are written into the DVD row while the buffer writes it (DvdBuffer::ImageWriter), so a
// write that fails later undoes them with the row. The files a write makes and the names it
// replaces are kept aside until the whole write went through: then they join the main window's
// lists (files added since the last save, files to remove at the next save); after a failed write
// the new files are deleted at once and nothing is scheduled, and the pictures stay on the page
// for the next OK.
//
// Sound forms chosen here:
//   - Edit writes only the slots set or cleared on the page; the others keep their stored fields.
//   - A copy written in file mode gets a new file for every picture it shows, so a copy never
//     names its source's file (removing one would take the other's picture). In the embedded mode
//     the source's bytes are taken along unchanged (DvdBuffer).
#pragma once

#include "editing/dvd/DvdBuffer.h"
#include "editing/dvd/DvdDialogPage.h"
#include "images/ImageStore.h"

#include <QStringList>

namespace shelfwise {

class ImagesPage;
class UiServices;

class DvdImageSlotsPage : public DvdDialogPage, private DvdBuffer::ImageWriter {
    Q_OBJECT

public:
    // `pending` are the main window's lists; `store` names and writes the files of Images/.
    DvdImageSlotsPage(UiServices& ui, const ImageStore& store, PendingImageFiles pending,
                      QWidget* parent = nullptr);
    ~DvdImageSlotsPage() override;

    ImagesPage* images() const { return m_page; }

    // Shows the stored pictures (Edit, Copy) and becomes the buffer's image writer.
    void load(DvdBuffer& buffer) override;
    void save(DvdBuffer&) override {}
    void setReadOnly(bool readOnly) override;

    static QString notWrittenText(int slot);

private:
    void writeImages(DvdRow& row) override;
    void finishImages(bool written) override;

    const ImageStore& m_store;
    PendingImageFiles m_pending;
    ImagesPage* m_page = nullptr;
    DvdBuffer* m_buffer = nullptr;
    int m_mode = ImageStore::Inside;
    bool m_copy = false;
    // This write's files and replaced names, until it is known whether it went through.
    QStringList m_added;
    QStringList m_toDelete;
};

} // namespace shelfwise
