// CliUi: the user services of shelfwise-cli. Messages go to the standard error stream; questions get
// their cautious answer (No, Cancel); file dialogs are cancelled. A password comes from --password
// (offered once, so a wrong one ends the open) or, on a terminal, from a prompt without echo.
#pragma once

#include "program/UiServices.h"

#include <optional>

namespace shelfwise {

class CliUi : public UiServices {
public:
    explicit CliUi(std::optional<QString> password) : m_password(std::move(password)) {}

    MessageResult message(MessageKind kind, const QString& text, MessageButtons buttons) override;
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    void beginBusy() override { ++m_busy; }
    void endBusy() override { --m_busy; }
    bool isBusy() const override { return m_busy > 0; }
    void keepResponsive() override {}
    void showHelp(const QString&) override {}
    void openUrl(const QString&) override {}

    // Whether any message was shown (the command then ends with status 1).
    bool told() const { return m_told; }
    // Whether the collection asked for its password.
    bool passwordAsked() const { return m_passwordAsked; }
    bool passwordGiven() const { return m_password.has_value(); }

private:
    std::optional<QString> m_password;
    bool m_passwordOffered = false;
    int m_prompts = 0;
    int m_busy = 0;
    bool m_told = false;
    bool m_passwordAsked = false;
};

} // namespace shelfwise
