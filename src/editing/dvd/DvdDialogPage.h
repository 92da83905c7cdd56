// DvdDialogPage: a page of the DVD dialog. A page shows the values of the DvdBuffer (load) and puts
// what the user changed back into it (save); the buffer holds the values between the two.
#pragma once

#include <QWidget>

namespace shelfwise {

class DvdBuffer;

class DvdDialogPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void load(DvdBuffer& buffer) = 0;
    virtual void save(DvdBuffer& buffer) = 0;
    // Everything but browsing is switched off (a DVD opened read-only).
    virtual void setReadOnly(bool readOnly) = 0;
    // The control of a named field ("title", "imdb", ...) of this page, or null.
    virtual QWidget* field(const QString& name) const;
};

} // namespace shelfwise
