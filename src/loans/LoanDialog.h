// LoanDialog: the check-out and edit-loan dialog -- the date, the borrower (offered and completed
// from the remembered names, without case), an optional due date and notes. OK refuses an empty
// name with a warning and stays open; otherwise it hands the details to the writer the caller set
// (which writes the loan row) and, when that succeeded, remembers the name in the history file.
#pragma once

#include "loans/LoanService.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;

namespace shelfwise {

class MarkupLabel;
class UiServices;

class LoanDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { CheckOut, Edit };
    // Writes the details; false keeps the dialog open.
    using Writer = std::function<bool(const LoanDetails&)>;

    LoanDialog(Mode mode, const QString& title, UiServices& ui, QWidget* parent = nullptr);

    // The history file (loan.hst); read now, written on an accepted OK.
    void setHistoryFile(const QString& path);
    void setDetails(const LoanDetails& details);
    LoanDetails details() const;
    void setWriter(Writer writer) { m_writer = std::move(writer); }

    static QString emptyNameText();
    // "Loan <title>..." or "Edit <title> loan information...", escaped for the header's markup.
    static QString headerMarkup(Mode mode, const QString& title);

    // Parts, for tests.
    QComboBox* nameBox() const { return m_name; }
    QDateEdit* dateEdit() const { return m_date; }
    QCheckBox* dueBox() const { return m_hasDue; }
    QDateEdit* dueEdit() const { return m_due; }
    QPlainTextEdit* notesEdit() const { return m_notes; }
    MarkupLabel* header() const { return m_header; }

public slots:
    void accept() override;

private:
    Mode m_mode;
    UiServices& m_ui;
    QString m_historyFile;
    Writer m_writer;
    MarkupLabel* m_header = nullptr;
    QDateEdit* m_date = nullptr;
    QComboBox* m_name = nullptr;
    QCheckBox* m_hasDue = nullptr;
    QDateEdit* m_due = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace shelfwise
