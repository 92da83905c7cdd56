// The user-facing implementation of UiServices: Qt message boxes and dialogs over a parent window.
#pragma once

#include "program/UiServices.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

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

    // Opens a URL in the desktop's program for it; the default asks the desktop (QDesktopServices).
    // Tests put a double here.
    using UrlOpener = std::function<bool(const QUrl&)>;
    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

    // What the user is told when a help page or a web address cannot be opened.
    static QString helpFailedText(const QString& page)
    {
        return QStringLiteral("The help page %1 could not be opened.\r\nCheck that a web browser is set up "
                              "as the desktop's default.").arg(page);
    }
    static QString helpMissingText(const QString& page)
    {
        return QStringLiteral("The help page %1 is missing; Shelfwise may not be installed completely.").arg(page);
    }
    static QString urlFailedText(const QString& url)
    {
        return QStringLiteral("The address %1 could not be opened.\r\nCheck that a program for it (a web "
                              "browser, an e-mail program) is set up as the desktop's default.").arg(url);
    }

    // "Shelfwise files (*.swl)|*.SWL" -> "Shelfwise files (*.swl *.SWL)"; the native dialog lists both cases.
    static QString qtFilter(const QString& filter);

private:
    QPointer<QWidget> m_parent;
    QString m_helpDir;
    int m_busyDepth = 0;
    QElapsedTimer m_sinceEvents;
    UrlOpener m_opener;

    bool open(const QUrl& url) const;
};

} // namespace shelfwise
