// FilterBox: the quick filter's text box in the toolbar ("Filter...", object name "edQuickFilter").
// Escape clears it; the text goes to the filter as it is typed (textChanged). focused() says the
// user came to it (the filter builds its index then, not while the collection opens).
#pragma once

#include <QLineEdit>

namespace shelfwise {

class FilterBox : public QLineEdit {
    Q_OBJECT

public:
    explicit FilterBox(QWidget* parent = nullptr);

signals:
    void focused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace shelfwise
