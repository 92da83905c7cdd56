// Everything that asks or tells the user goes through this interface: message boxes, questions, file
// dialogs, the password prompt, the busy cursor, help topics and web addresses. The program injects the
// widget implementation (platform/WidgetUiServices); tests inject a scripted one that records each text
// and answers from a queue. The interface uses Qt Core types only, so the collection layer can ask
// without knowing of widgets.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace shelfwise {

enum class MessageKind { Warning, Error, Information, Confirmation };

// YesNoAll: Yes, Yes to All, No, No to All (a question asked once per item of a long run).
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoAll };

enum class MessageResult { Ok, Cancel, Yes, No, YesToAll, NoToAll };

class UiServices {
public:
    virtual ~UiServices() = default;

    // A modal message box. "\r\n" in `text` is a line break.
    virtual MessageResult message(MessageKind kind, const QString& text,
                                  MessageButtons buttons = MessageButtons::Ok) = 0;

    // File dialogs; `filter` is in the "Description (*.ext)|*.EXT" form the program's texts use.
    // An empty optional means the user cancelled.
    virtual std::optional<QString> openFileName(const QString& caption, const QString& startDir,
                                                const QString& filter) = 0;
    virtual std::optional<QString> saveFileName(const QString& caption, const QString& startDir,
                                                const QString& filter) = 0;
    // A folder-selection dialog starting at `startDir`; an empty optional means the user cancelled.
    virtual std::optional<QString> chooseFolder(const QString& caption, const QString& startDir) = 0;

    // Asks for a password; empty optional when cancelled.
    virtual std::optional<QString> password(const QString& caption, const QString& prompt) = 0;

    // The password dialog: asks until the typed text equals `expected` exactly (true) or the user
    // cancels (false). A wrong entry shows "Incorrect password, please try again."; "Forgotten your
    // password?" shows the hint.
    struct PasswordRequest {
        QString caption = QStringLiteral("Unlock Folder");
        QString text = QStringLiteral("This folder has been locked, enter the password to unlock it.");
        QString expected;
        QString hint;
    };
    virtual bool unlock(const PasswordRequest& request)
    {
        for (;;) {
            const std::optional<QString> typed = password(request.caption, request.text);
            if (!typed)
                return false;
            if (*typed == request.expected)
                return true;
            message(MessageKind::Information, incorrectPasswordText());
        }
    }

    static QString incorrectPasswordText() { return QStringLiteral("Incorrect password, please try again."); }
    static QString hintText(const QString& hint)
    {
        return hint.isEmpty() ? QStringLiteral("Sorry, you have not entered a hint in the Password dialog.")
                              : QStringLiteral("Hint : ") + hint;
    }

    // Busy cursor, nestable. While busy the main window refuses to close.
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;
    virtual bool isBusy() const = 0;

    // Lets the window repaint during long work without taking user input.
    virtual void keepResponsive() = 0;

    virtual void showHelp(const QString& topic) = 0;
    virtual void openUrl(const QString& url) = 0;
};

// Shows the busy cursor for the life of the guard.
class BusyGuard {
public:
    explicit BusyGuard(UiServices& ui) : m_ui(ui) { m_ui.beginBusy(); }
    ~BusyGuard() { m_ui.endBusy(); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    UiServices& m_ui;
};

// Turns the program's message texts into displayable text: "\r\n" becomes a line break.
inline QString displayText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// "&&" in a caption stands for one ampersand.
inline QString captionText(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace shelfwise
