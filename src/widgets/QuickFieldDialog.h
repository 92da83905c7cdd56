// QuickFieldDialog ("Add Field"): the quick entry of a new pick-list entry, opened with a list
// number. It shows the list's header, a text field and the tick box "This entry belongs to this
// item only" (ticked). OK checks the text against the entries already in the target control
// (PickListPrompts::quickEntryProblem) and stays open, with the reason shown, until it passes.
// The caller adds text() as a local entry when localOnly(), else as a new global entry.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace shelfwise {

class UiServices;

class QuickFieldDialog : public QDialog {
    Q_OBJECT

public:
    // `controlEntries` are the texts of the target combo or check-list (fixed entries included).
    QuickFieldDialog(int listNumber, QStringList controlEntries, UiServices& ui, QWidget* parent = nullptr);

    QString listName() const { return m_listName; }
    QString header() const;
    QString text() const;
    bool localOnly() const;
    // Whether the caller's combo goes back to "<none>" when the dialog is not accepted.
    bool resetsComboOnCancel() const { return m_resets; }

    void accept() override;

private:
    UiServices& m_ui;
    QString m_listName;
    QStringList m_entries;
    bool m_resets = false;
    QLabel* m_header = nullptr;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_local = nullptr;
};

} // namespace shelfwise
