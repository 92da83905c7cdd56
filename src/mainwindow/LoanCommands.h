// LoanCommands: the main window's "Check Out", "Check In" and "&Loan Manager..." -- lends the focused
// DVD (a disc's DVD) or box set through the check-out dialog, takes it back after the question of
// its kind, and opens the Loan Manager. Afterwards the collection is marked modified and the
// details shown are rebuilt, which puts the loan line of the header and the two commands in step.
#pragma once

#include "loans/LoanService.h"

#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace shelfwise {

class CollectionData;
class CollectionTree;
class DetailsView;
class FileActions;
class LoanManager;
class UiServices;

class LoanCommands {
public:
    // Runs a dialog; true when it was accepted. The default shows it modally; tests drive it.
    using DialogRunner = std::function<bool(QDialog& dialog)>;

    struct Parts {
        CollectionData& data;
        UiServices& ui;
        CollectionTree& tree;
        DetailsView& details;
        FileActions& files;
        QString historyFile;
        QString uiIni;
        QWidget* window = nullptr;
    };
    explicit LoanCommands(Parts parts) : m_parts(std::move(parts)) {}

    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }
    // Opens the print dialog in its loan mode (the Loan Manager's Print).
    void setPrintHandler(std::function<void()> print) { m_print = std::move(print); }
    // Called after each loan written or returned (the window's views that show loans follow).
    void setChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }

    bool checkOut();
    bool checkIn();
    void openManager();

    static QString notFoundText();

    // The lendable item of the focused node (a disc counts as its DVD); nothing for other nodes.
    std::optional<LoanItem> focusedItem() const;

private:
    bool run(QDialog& dialog);
    // After a change of `item`: modified, and the details rebuilt when they show it.
    void changed(const LoanItem& item);

    Parts m_parts;
    DialogRunner m_runner;
    std::function<void()> m_print;
    std::function<void()> m_changed;
};

} // namespace shelfwise
