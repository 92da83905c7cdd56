// FieldEntryDialog: one pick-list entry's text, for the field editor's Add ("New") and Edit
// ("Edit"). OK hands the text to the caller's check, which says whether the dialog may close; when
// it may not, the text field gets the focus again.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;

namespace shelfwise {

class UiServices;

class FieldEntryDialog : public QDialog {
    Q_OBJECT

public:
    // True closes the dialog with OK.
    using Accept = std::function<bool(const QString& text)>;

    FieldEntryDialog(bool adding, const QString& header, const QString& text, UiServices& ui, QWidget* parent = nullptr);

    void setAccept(Accept accept) { m_accept = std::move(accept); }
    QString text() const;
    QLineEdit* textField() const { return m_text; }

    void accept() override;

private:
    QLineEdit* m_text = nullptr;
    Accept m_accept;
};

} // namespace shelfwise
