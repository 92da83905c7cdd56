// FieldEditorWindow: the field editor -- the list names, the chosen list's entries sorted ignoring
// case, and Add, Edit, Delete and Convert, which FieldEditorRules carries out. Edit, Delete and
// Convert act on the selected entry; Convert needs an open collection, and says so when its tree
// holds no DVD or box set to convert.
#pragma once

#include "editing/fields/FieldEditorRules.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;
class QTableWidget;

namespace shelfwise {

class UiServices;

class FieldEditorWindow : public QDialog {
    Q_OBJECT

public:
    // Runs a small dialog of the editor; true when it closed with OK. The default shows it modally;
    // tests drive it.
    using DialogRunner = std::function<bool(QDialog& dialog)>;

    FieldEditorWindow(FieldEditorRules& rules, UiServices& ui, bool treeHasItems, QWidget* parent = nullptr);

    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }

    QString currentList() const;
    // The selected entry's id, or 0.
    int selectedId() const;
    QListWidget* lists() const { return m_lists; }
    QTableWidget* grid() const { return m_grid; }

    void addEntry();
    void editEntry();
    void deleteEntry();
    void convertEntry();

private:
    void loadList(int selectId = 0);
    void selectionChanged();
    bool run(QDialog& dialog);

    FieldEditorRules& m_rules;
    UiServices& m_ui;
    bool m_treeHasItems;
    DialogRunner m_runner;
    QListWidget* m_lists = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_convert = nullptr;
};

} // namespace shelfwise
