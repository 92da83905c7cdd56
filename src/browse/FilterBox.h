// FilterBox: the quick filter's text box in the toolbar ("Filter...", object name "edQuickFilter").
// Escape clears it; the text goes to the filter as it is typed (textChanged).
#pragma once

#include <QLineEdit>

namespace shelfwise {

class FilterBox : public QLineEdit {
    Q_OBJECT

public:
    explicit FilterBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace shelfwise
