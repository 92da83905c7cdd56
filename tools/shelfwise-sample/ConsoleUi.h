// ConsoleUi: the user services of a command-line tool. Messages go to the standard error stream;
// every question is answered with its cautious choice (No, Cancel) and every dialog is cancelled.
#pragma once

#include "program/UiServices.h"

#include <cstdio>

namespace shelfwise {

class ConsoleUi : public UiServices {
public:
    MessageResult message(MessageKind, const QString& text, MessageButtons buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(displayText(text)));
        switch (buttons) {
        case MessageButtons::Ok:
            return MessageResult::Ok;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
            return MessageResult::Cancel;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoAll:
            return MessageResult::No;
        }
        return MessageResult::Cancel;
    }
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override { return {}; }
    void beginBusy() override { ++m_busy; }
    void endBusy() override { --m_busy; }
    bool isBusy() const override { return m_busy > 0; }
    void keepResponsive() override {}
    void showHelp(const QString&) override {}
    void openUrl(const QString&) override {}

private:
    int m_busy = 0;
};

} // namespace shelfwise
