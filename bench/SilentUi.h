// A UiServices for benchmarks: answers every question with its default and shows nothing.
#pragma once

#include "program/UiServices.h"

namespace bench {

// Keeps no state: every override returns a constant or does nothing.
class SilentUi : public shelfwise::UiServices {
public:
    using MessageButtons = shelfwise::MessageButtons;
    using MessageKind = shelfwise::MessageKind;
    using MessageResult = shelfwise::MessageResult;

    // Returns Ok whatever buttons were offered, never another MessageResult.
    MessageResult message(MessageKind, const QString&, MessageButtons) override { return MessageResult::Ok; }
    // Returns no file name; the save, folder and password prompts below likewise return an empty
    // optional.
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override { return {}; }
    void beginBusy() override {}
    void endBusy() override {}
    // Stays false even between beginBusy and endBusy, since no count is kept.
    bool isBusy() const override { return false; }
    // Does nothing, so no pending events are processed here.
    void keepResponsive() override {}
    void showHelp(const QString&) override {}
    void openUrl(const QString&) override {}
};

} // namespace bench
