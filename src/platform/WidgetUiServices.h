// The user-facing implementation of UiServices: Qt message boxes and dialogs over a parent window.
#pragma once

#include "program/UiServices.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace shelfwise {

class WidgetUiServices : public UiServices {
public:
    explicit WidgetUiServices(QString helpDir);

    // Dialogs are centred over this window once it exists.
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    MessageResult message(MessageKind kind, const QString& text, MessageButtons buttons) override;
    std::optional<QString> openFileName(const QString& caption, const QString& startDir,
                                        const QString& filter) override;
    std::optional<QString> saveFileName(const QString& caption, const QString& startDir,
                                        const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& startDir) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    bool unlock(const PasswordRequest& request) override;
    void beginBusy() override;
    void endBusy() override;
    bool isBusy() const override { return m_busyDepth > 0; }
    void keepResponsive() override;
    void showHelp(const QString& topic) override;
    void openUrl(const QString& url) override;

    // "Shelfwise files (*.swl)|*.SWL" -> "Shelfwise files (*.swl *.SWL)"; the native dialog lists both cases.
    static QString qtFilter(const QString& filter);

private:
    QPointer<QWidget> m_parent;
    QString m_helpDir;
    int m_busyDepth = 0;
    QElapsedTimer m_sinceEvents;
};

} // namespace shelfwise
