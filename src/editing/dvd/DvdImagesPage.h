// DvdImagesPage ("Images"): the slot where the DVD's four images (front, back, other 1, other 2)
// are shown and changed.
//
// This page is a placeholder until the image store (src/images) and its "Images" page widget are
// in: it says so and changes nothing, and the DVD keeps its stored images untouched on OK (a copy
// takes the embedded image data along, see DvdBuffer). The change that brings the image store puts
// its widget in this page's place (DvdDialog::setImagesPage) and stores the four slots on OK.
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
