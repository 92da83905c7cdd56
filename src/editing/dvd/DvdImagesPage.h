// DvdImagesPage ("Images"): the slot where the DVD's four images (front, back, other 1, other 2)
// are shown and changed.
//
// This is the page a dialog opens with: it changes nothing, and the DVD keeps its stored images
// untouched on OK (a copy takes the embedded image data along, see DvdBuffer). Whoever holds the
// image store (the main window's DvdEditActions) puts DvdImageSlotsPage in its place
// (DvdDialog::setImagesPage), which shows the four slots and stores them on OK.
#pragma once

#include "editing/dvd/DvdDialogPage.h"

namespace shelfwise {

class DvdImagesPage : public DvdDialogPage {
    Q_OBJECT

public:
    explicit DvdImagesPage(QWidget* parent = nullptr);

    void load(DvdBuffer&) override {}
    void save(DvdBuffer&) override {}
    void setReadOnly(bool) override {}
};

} // namespace shelfwise
