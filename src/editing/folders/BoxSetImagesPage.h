// BoxSetImagesPage ("Images" of the box set dialog): the box set's two pictures (front, back) on the
// shared images page, written into the box set row while the buffer writes it, as the DVD dialog's
// images page does for a DVD (see DvdImageSlotsPage for the order of files and lists).
//
// A box set made from a DVD starts with the DVD's front and back pictures marked as set, so OK
// stores them for the box set (as new files in file mode: the DVD's own files go with the DVD).
#pragma once

#include "editing/dvd/DvdDialogPage.h"
#include "editing/folders/BoxSetBuffer.h"
#include "images/ImageStore.h"

#include <QStringList>

namespace shelfwise {

class ImagesPage;
class UiServices;

class BoxSetImagesPage : public DvdDialogPage, private BoxSetBuffer::ImageWriter {
    Q_OBJECT

public:
    BoxSetImagesPage(BoxSetBuffer& buffer, UiServices& ui, const ImageStore& store, PendingImageFiles pending,
                     QWidget* parent = nullptr);
    ~BoxSetImagesPage() override;

    ImagesPage* images() const { return m_page; }

    void load(DvdBuffer&) override;
    void save(DvdBuffer&) override {}
    void setReadOnly(bool) override {}

private:
    void writeImages(FolderRow& row) override;
    void finishImages(bool written) override;

    BoxSetBuffer& m_buffer;
    const ImageStore& m_store;
    PendingImageFiles m_pending;
    ImagesPage* m_page = nullptr;
    int m_mode = ImageStore::Inside;
    QStringList m_added;
    QStringList m_toDelete;
};

} // namespace shelfwise
