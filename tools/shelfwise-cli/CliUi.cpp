/*
 * Implements the command-line user services. Messages go to stderr and get a fixed answer without
 * asking. A password comes from the value given at construction, handed out once, or else from a
 * terminal prompt without echo, at most three times.
 */
#include "CliUi.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace shelfwise {

namespace {

// Bounds how many times the collection can prompt again after a wrong password.
constexpr int kMaxPrompts = 3;

// Reads one line from the terminal with echo switched off.
std::optional<std::string> readHidden(const QString& prompt)
{
    std::fprintf(stderr, "%s: ", qPrintable(prompt));
    std::fflush(stderr);
    termios old{};
    // tcgetattr fails when stdin is not a terminal; echo is then left alone.
    const bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
    if (terminal) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    // The saved settings are restored even when the read failed, so the shell does not keep echo
    // off.
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // The Enter typed while echo was off was not shown, so the line break is printed here.
    std::fprintf(stderr, "\n");
    if (!read)
        return std::nullopt;
    return line;
}

} // namespace

MessageResult CliUi::message(MessageKind, const QString& text, MessageButtons buttons)
{
    m_told = true;
    std::fprintf(stderr, "%s\n", displayText(text).toUtf8().constData());
    // Yes/No questions get No, Ok-only messages get Ok, and messages that offer Cancel get Cancel.
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageResult::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoAll:
        return MessageResult::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        break;
    }
    return MessageResult::Cancel;
}

std::optional<QString> CliUi::password(const QString& caption, const QString& prompt)
{
    m_passwordAsked = true;
    if (m_password) {
        // A second request means the given password was wrong; returning nothing ends the open
        // instead of trying the same text again.
        if (m_passwordOffered)
            return std::nullopt;
        m_passwordOffered = true;
        return m_password;
    }
    // Short-circuit: without a terminal the prompt count is not raised.
    if (!isatty(STDIN_FILENO) || ++m_prompts > kMaxPrompts)
        return std::nullopt;
    const std::optional<std::string> line = readHidden(caption + QStringLiteral(" - ") + prompt);
    if (!line)
        return std::nullopt;
    return QString::fromUtf8(line->data(), static_cast<qsizetype>(line->size()));
}

} // namespace shelfwise
