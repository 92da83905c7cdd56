// A UiServices double for tests: records every text shown and answers from queues the test fills.
#pragma once

#include "program/UiServices.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

namespace shelfwise::test {

class ScriptedUi : public UiServices {
public:
    struct Shown {
        MessageKind kind;
        QString text;
        MessageButtons buttons;
    };

    QList<Shown> messages;
    QQueue<MessageResult> answers;             // next answers to message(); Ok/No by default
    QQueue<std::optional<QString>> fileAnswers; // next answers to the file dialogs; cancel by default
    QQueue<std::optional<QString>> passwordAnswers;
    QQueue<std::optional<QString>> folderAnswers; // next answers to chooseFolder(); cancel by default
    QStringList fileDialogStarts; // the start folder each file dialog was given
    QStringList helpTopics;
    QStringList urls;
    int busyDepth = 0;
    int maxBusyDepth = 0;

    MessageResult message(MessageKind kind, const QString& text, MessageButtons buttons) override
    {
        messages.append({kind, text, buttons});
        if (!answers.isEmpty())
            return answers.dequeue();
        return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageResult::Ok
                                                                                    : MessageResult::No;
    }
    std::optional<QString> openFileName(const QString&, const QString& startDir, const QString&) override
    {
        fileDialogStarts << startDir;
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.dequeue();
    }
    std::optional<QString> saveFileName(const QString&, const QString& startDir, const QString&) override
    {
        fileDialogStarts << startDir;
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.dequeue();
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override
    {
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.dequeue();
    }
    std::optional<QString> password(const QString&, const QString&) override
    {
        return passwordAnswers.isEmpty() ? std::nullopt : passwordAnswers.dequeue();
    }
    void beginBusy() override { maxBusyDepth = std::max(maxBusyDepth, ++busyDepth); }
    void endBusy() override { --busyDepth; }
    bool isBusy() const override { return busyDepth > 0; }
    void keepResponsive() override {}
    void showHelp(const QString& topic) override { helpTopics << topic; }
    void openUrl(const QString& url) override { urls << url; }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown& m : messages)
            out << m.text;
        return out;
    }
};

} // namespace shelfwise::test
