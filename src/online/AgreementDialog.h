// AgreementDialog: the terms of the online title service, shown before the first lookup. "OK"
// without "I agree with the above information and want to continue..." ticked says how to agree and
// keeps the window open; "OK" with it ticked accepts; "Cancel" declines. The caller keeps the
// answer (`Internet` / `Agreement` of options.ini).
#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;

namespace shelfwise {

class UiServices;

class AgreementDialog : public QDialog {
    Q_OBJECT
public:
    explicit AgreementDialog(UiServices& ui, QWidget* parent = nullptr);

    QCheckBox* agreeBox() const { return m_agree; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    static QString notAgreedText();

    void accept() override;

private:
    UiServices& m_ui;
    QCheckBox* m_agree = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace shelfwise
