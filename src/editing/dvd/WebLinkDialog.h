// WebLinkDialog ("Add Link" / "Edit Link"): one line for a web address. ask() returns the typed
// text when OK closed it and nothing when it was cancelled (so Cancel adds nothing).
#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace shelfwise {

class WebLinkDialog : public QDialog {
    Q_OBJECT

public:
    WebLinkDialog(const QString& caption, const QString& text, QWidget* parent = nullptr);
    QString text() const;

    static std::optional<QString> ask(const QString& caption, const QString& text, QWidget* parent);

private:
    QLineEdit* m_text = nullptr;
};

} // namespace shelfwise
