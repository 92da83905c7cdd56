// The About box: the program's picture, name, version and a line on what it is.
#pragma once

#include <QDialog>

namespace shelfwise {

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

} // namespace shelfwise
