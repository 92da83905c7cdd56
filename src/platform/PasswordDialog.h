// The password dialog: unlocks a password-protected file or the locked folders.
#pragma once

#include "program/UiServices.h"

#include <QDialog>

class QLineEdit;

namespace shelfwise {

class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    PasswordDialog(const UiServices::PasswordRequest& request, UiServices& ui, QWidget* parent = nullptr);

    QLineEdit* passwordField() const { return m_password; }

public slots:
    // OK: the typed text must equal the expected password exactly; otherwise the dialog stays open.
    void accept() override;

private:
    UiServices::PasswordRequest m_request;
    UiServices& m_ui;
    QLineEdit* m_password = nullptr;
};

} // namespace shelfwise
