// The notice shown before a collection file of an older format is upgraded: what the upgrade means
// for the file, and the choice to go on (OK, the default) or to leave the file unopened (Cancel).
#pragma once

#include <QDialog>

namespace shelfwise {

class UpgradeNoticeDialog : public QDialog {
    Q_OBJECT

public:
    explicit UpgradeNoticeDialog(QWidget* parent = nullptr);

    // The notice's text, in the program's markup.
    static QString noticeMarkup();

    // Shows the notice modally; true when the user chose to upgrade. This is the upgrade notice the
    // collection data module asks before it upgrades an opened file.
    static bool ask(QWidget* parent);
};

} // namespace shelfwise
