/*
 * Presents the field editor: a list box of the editable list names, and a two-column grid of the
 * current list's entries whose hidden second column holds each entry's id. Button handlers read
 * the selected id, open a FieldEntryDialog or a FieldConvertDialog through run(), and hand the
 * work to FieldEditorRules. They then reload the grid with loadList, which reselects an entry by
 * id and refreshes which buttons are enabled. run() uses the injected runner when one is set and a
 * modal exec otherwise.
 */
#include "editing/fields/FieldEditorWindow.h"

#include "editing/fields/EditableLists.h"
#include "editing/fields/FieldConvertDialog.h"
#include "editing/fields/FieldEntryDialog.h"
#include "program/UiServices.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

// Gives each button an object name, so it can be found by that name.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

FieldEditorWindow::FieldEditorWindow(FieldEditorRules& rules, UiServices& ui, bool treeHasItems, QWidget* parent)
    : QDialog(parent), m_rules(rules), m_ui(ui), m_treeHasItems(treeHasItems)
{
    setObjectName(QStringLiteral("frmFieldEditor"));
    setWindowTitle(tr("Field Editor"));
    m_lists = new QListWidget(this);
    m_lists->setObjectName(QStringLiteral("lbItemList"));
    m_lists->addItems(EditableLists::names());
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("asgFieldValues"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The hidden column keeps the entry id out of sight; selectedId() reads it from the selected
    // row.
    m_grid->setColumnHidden(1, true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_add = button(tr("&Add"), "btnAdd", this);
    m_edit = button(tr("&Edit"), "btnEdit", this);
    m_delete = button(tr("&Delete"), "btnDelete", this);
    m_convert = button(tr("&Convert"), "btnConvert", this);
    auto* close = button(tr("Close"), "btnClose", this);
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(QStringLiteral("Advanced_FieldEditor_Overview")); });
    connect(m_add, &QPushButton::clicked, this, &FieldEditorWindow::addEntry);
    connect(m_edit, &QPushButton::clicked, this, &FieldEditorWindow::editEntry);
    connect(m_delete, &QPushButton::clicked, this, &FieldEditorWindow::deleteEntry);
    connect(m_convert, &QPushButton::clicked, this, &FieldEditorWindow::convertEntry);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Any change of the chosen list rebuilds the grid for that list.
    connect(m_lists, &QListWidget::currentRowChanged, this, [this] { loadList(); });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &FieldEditorWindow::selectionChanged);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Field list"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Current entries"), this), 0, 1);
    grid->addWidget(m_lists, 1, 0);
    grid->addWidget(m_grid, 1, 1);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete, m_convert})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(close);
    grid->addLayout(side, 1, 2);
    grid->addWidget(help, 2, 0);
    setFixedSize(560, 380);

    // Runs after the connections above, so choosing row 0 loads the entries of the first sorted
    // list, "Aspect Ratio".
    m_lists->setCurrentRow(0);
    selectionChanged();
}

QString FieldEditorWindow::currentList() const
{
    const QListWidgetItem* item = m_lists->currentItem();
    return item ? item->text() : QString();
}

int FieldEditorWindow::selectedId() const
{
    const QList<QTableWidgetItem*> chosen = m_grid->selectedItems();
    if (chosen.isEmpty())
        return 0;
    const QTableWidgetItem* id = m_grid->item(chosen.first()->row(), 1);
    // Reads the id from the hidden column of the first selected row; a missing item also gives 0,
    // which every handler treats as no selection.
    return id ? id->data(Qt::DisplayRole).toInt() : 0;
}

bool FieldEditorWindow::run(QDialog& dialog) { return m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted; }

void FieldEditorWindow::loadList(int selectId)
{
    // Blocks the grid's signals while it is rebuilt, so selectionChanged runs once at the end
    // rather than for each cleared or selected row.
    const QSignalBlocker block(m_grid);
    m_grid->clearContents();
    const std::vector<PickListStore::Entry> entries = m_rules.entries(currentList());
    m_grid->setRowCount(static_cast<int>(entries.size()));
    // Selects the first row by default, or the row whose id is selectId when one matches; an empty
    // list selects nothing. For example, selectId 7 held in row 3 selects row 3, while an id that
    // is not in the list leaves row 0 selected.
    int select = entries.empty() ? -1 : 0;
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const PickListStore::Entry& e = entries[static_cast<std::size_t>(row)];
        m_grid->setItem(row, 0, new QTableWidgetItem(e.text));
        auto* id = new QTableWidgetItem;
        id->setData(Qt::DisplayRole, e.id);
        m_grid->setItem(row, 1, id);
        if (e.id == selectId)
            select = row;
    }
    if (select >= 0)
        m_grid->selectRow(select);
    selectionChanged();
}

void FieldEditorWindow::selectionChanged()
{
    const bool selected = selectedId() != 0;
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
    // Convert also needs an open collection, and that is checked again each time the selection
    // changes.
    m_convert->setEnabled(selected && m_rules.collectionOpen());
}

void FieldEditorWindow::addEntry()
{
    const QString list = currentList();
    const EditableList* def = EditableLists::find(list);
    FieldEntryDialog dialog(true, def ? def->addHeader : QString(), QString(), m_ui, this);
    int added = 0;
    // The dialog stays open while add() refuses the text; on success the new id is kept so the
    // reloaded grid can select it.
    dialog.setAccept([&](const QString& text) {
        const std::optional<int> id = m_rules.add(list, text);
        added = id.value_or(0);
        return id.has_value();
    });
    if (run(dialog))
        loadList(added);
}

void FieldEditorWindow::editEntry()
{
    const int id = selectedId();
    if (id == 0)
        return;
    const QString list = currentList();
    const EditableList* def = EditableLists::find(list);
    // The selected row's visible text becomes the dialog's starting text.
    const QString old = m_grid->item(m_grid->selectedItems().first()->row(), 0)->text();
    FieldEntryDialog dialog(false, def ? def->editHeader : QString(), old, m_ui, this);
    int select = id;
    dialog.setAccept([&](const QString& text) {
        const FieldEditorRules::Edit done = m_rules.edit(list, id, text);
        select = done.selectId;
        // Only Changed and Merged close the dialog; Refused and Cancelled keep it open for another
        // try.
        return done.result == FieldEditorRules::EditResult::Changed || done.result == FieldEditorRules::EditResult::Merged;
    });
    run(dialog);
    // Reloads even when the dialog was cancelled, selecting the id from the last attempt: the
    // merged-into entry after a merge, otherwise the edited entry.
    loadList(select);
}

void FieldEditorWindow::deleteEntry()
{
    const int id = selectedId();
    // Reloads with the default selection, the first row, since the deleted entry is gone.
    if (id != 0 && m_rules.remove(currentList(), id))
        loadList();
}

void FieldEditorWindow::convertEntry()
{
    const int id = selectedId();
    if (id == 0 || !m_rules.canConvert(m_treeHasItems))
        return;
    const QString list = currentList();
    const QString entry = m_grid->item(m_grid->selectedItems().first()->row(), 0)->text();
    // The dialog lists every entry of the list, the one being converted included.
    FieldConvertDialog dialog(entry, list, m_rules.entries(list), m_ui, this);
    if (!run(dialog) || dialog.chosenId() == 0)
        return;
    const int target = dialog.chosenId();
    m_rules.convert(list, id, target);
    // Selects the target, which stays in the list whether or not the converted entry was deleted;
    // convert()'s result is not consulted here.
    loadList(target);
}

} // namespace shelfwise
