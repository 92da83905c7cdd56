/*
 * Shows one disc's cast or crew list in a two-column tree and turns each button into a call on
 * that CastCrewList. The panel does not own the list and edits it in place. Every change ends in
 * refill, which rebuilds the tree from the list and then runs updateButtons, so the view and the
 * buttons follow the list. Add and Edit go through ask, which uses a handed-in asker when one is
 * set and otherwise a modal QuickCastCrewDialog. The clipboard is shared by reference; copy emits
 * copied after filling it.
 */
#include "editing/dvd/CastCrewPanel.h"

#include "program/UiServices.h"

#include <QBrush>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace shelfwise {

CastCrewPanel::CastCrewPanel(bool crew, CastCrewList::Clipboard& clipboard, UiServices& ui, QWidget* parent)
    : QWidget(parent), m_crew(crew), m_clipboard(clipboard), m_ui(ui)
{
    const QString what = crew ? QStringLiteral("crew") : QStringLiteral("cast");
    setObjectName(crew ? QStringLiteral("clbDiscCrew") : QStringLiteral("clbDiscCast"));
    m_view = new QTreeWidget(this);
    m_view->setColumnCount(2);
    m_view->setHeaderLabels({tr("Role"), crew ? tr("Name") : tr("Actor")});
    m_view->setRootIsDecorated(false);
    m_view->header()->setSectionResizeMode(QHeaderView::Stretch);
    const auto make = [this](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        return b;
    };
    m_add = make(QStringLiteral("add"), tr("Add"), QString());
    m_edit = make(QStringLiteral("edit"), tr("Edit"), QString());
    m_delete = make(QStringLiteral("delete"), tr("Delete"), QString());
    // Up and down show arrow glyphs only; their tooltips carry the words.
    m_up = make(QStringLiteral("up"), QStringLiteral("\u25B2"), QStringLiteral("Move the ") + (crew ? QStringLiteral("crew") : QStringLiteral("cast")) + QStringLiteral(" member up"));
    m_down = make(QStringLiteral("down"), QStringLiteral("\u25BC"), QStringLiteral("Move the ") + (crew ? QStringLiteral("crew") : QStringLiteral("cast")) + QStringLiteral(" member down"));
    m_copy = make(QStringLiteral("copy"), tr("Copy"), QStringLiteral("Copy the ") + what + QStringLiteral(" list"));
    m_paste = make(QStringLiteral("paste"), tr("Paste"), tr("Paste list"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 0, 0, 1, 7);
    int column = 0;
    // The buttons fill row 1 left to right in this order, under the tree, which spans all seven
    // columns.
    for (QPushButton* b : {m_add, m_edit, m_delete, m_up, m_down, m_copy, m_paste})
        layout->addWidget(b, 1, column++);
    connect(m_view, &QTreeWidget::itemSelectionChanged, this, &CastCrewPanel::updateButtons);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this] { edit(); });
    connect(m_add, &QPushButton::clicked, this, &CastCrewPanel::add);
    connect(m_edit, &QPushButton::clicked, this, &CastCrewPanel::edit);
    connect(m_delete, &QPushButton::clicked, this, &CastCrewPanel::remove);
    connect(m_up, &QPushButton::clicked, this, [this] { move(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(false); });
    connect(m_copy, &QPushButton::clicked, this, [this] {
        // Copy does not check m_readOnly; paste below does.
        if (!m_list)
            return;
        m_list->copyTo(m_clipboard);
        emit copied();
    });
    connect(m_paste, &QPushButton::clicked, this, [this] {
        if (!m_list || m_readOnly)
            return;
        m_list->pasteFrom(m_clipboard);
        // -1 leaves nothing selected after the appended entries are shown.
        refill(-1);
    });
    updateButtons();
}

QPushButton* CastCrewPanel::button(const QString& name) const { return findChild<QPushButton*>(name); }

void CastCrewPanel::show(CastCrewList* list, int discPosition)
{
    m_list = list;
    m_disc = discPosition;
    refill(-1);
}

void CastCrewPanel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateButtons();
}

void CastCrewPanel::clipboardChanged() { updateButtons(); }

void CastCrewPanel::refill(int select)
{
    m_view->clear();
    if (m_list) {
        for (const CastCrewEntry& e : m_list->entries()) {
            auto* item = new QTreeWidgetItem(m_view, {e.role, e.name});
            item->setForeground(1, QBrush(QColor(0, 0, 128)));
        }
    }
    // A row that is out of range, including -1, leaves no item current.
    if (select >= 0 && select < m_view->topLevelItemCount())
        m_view->setCurrentItem(m_view->topLevelItem(select));
    updateButtons();
}

int CastCrewPanel::selectedRow() const
{
    const QList<QTreeWidgetItem*> items = m_view->selectedItems();
    // With nothing selected this returns -1, which every canEdit and canMove check rejects.
    return items.isEmpty() ? -1 : m_view->indexOfTopLevelItem(items.first());
}

void CastCrewPanel::updateButtons()
{
    const int row = selectedRow();
    // With no list shown, or in read-only mode, every editing button is off; Copy only needs a
    // non-empty list.
    const bool can = m_list && !m_readOnly;
    m_add->setEnabled(can);
    m_edit->setEnabled(can && m_list->canEdit(row));
    m_delete->setEnabled(can && m_list->canEdit(row));
    m_up->setEnabled(can && m_list->canMoveUp(row));
    m_down->setEnabled(can && m_list->canMoveDown(row));
    m_copy->setEnabled(m_list && !m_list->isEmpty());
    m_paste->setEnabled(can && !m_clipboard.isEmpty());
}

QList<CastCrewEntry> CastCrewPanel::ask(QuickCastCrewDialog::Mode mode, const CastCrewEntry& initial)
{
    if (m_asker)
        return m_asker(mode, m_disc, initial);
    QuickCastCrewDialog dialog(mode, m_disc, m_ui, this);
    dialog.setEntry(initial);
    QList<CastCrewEntry> out;
    // Entries handed over through entryAdded ("Add more") are collected before the one accepted
    // with OK, so Add can receive several entries, and a later cancel keeps those already
    // collected.
    connect(&dialog, &QuickCastCrewDialog::entryAdded, this, [&out](const CastCrewEntry& e) { out.append(e); });
    if (dialog.exec() == QDialog::Accepted)
        out.append(dialog.entry());
    return out;
}

void CastCrewPanel::add()
{
    if (!m_list || m_readOnly)
        return;
    const auto mode = m_crew ? QuickCastCrewDialog::Mode::AddCrew : QuickCastCrewDialog::Mode::AddCast;
    const QList<CastCrewEntry> entries = ask(mode, {});
    for (const CastCrewEntry& e : entries)
        m_list->append(e);
    refill(-1);
}

void CastCrewPanel::edit()
{
    const int row = selectedRow();
    if (!m_list || m_readOnly || !m_list->canEdit(row))
        return;
    const auto mode = m_crew ? QuickCastCrewDialog::Mode::EditCrew : QuickCastCrewDialog::Mode::EditCast;
    const QList<CastCrewEntry> entries = ask(mode, m_list->at(row));
    // Only the last returned entry replaces the row; an empty result from a cancel leaves the row
    // unchanged, and the same row is reselected either way.
    if (!entries.isEmpty())
        m_list->replace(row, entries.last());
    refill(row);
}

void CastCrewPanel::remove()
{
    const int row = selectedRow();
    if (!m_list || m_readOnly || !m_list->canEdit(row))
        return;
    // Any answer but Yes cancels the delete.
    if (m_ui.message(MessageKind::Confirmation, CastCrewList::deleteQuestion(m_crew), MessageButtons::YesNo)
        != MessageResult::Yes)
        return;
    m_list->remove(row);
    refill(-1);
}

void CastCrewPanel::move(bool up)
{
    const int row = selectedRow();
    if (!m_list || m_readOnly)
        return;
    // moveUp and moveDown return the row unchanged when it cannot move, so the selection stays
    // where it was; with no selection that row is -1 and nothing is selected.
    refill(up ? m_list->moveUp(row) : m_list->moveDown(row));
}

} // namespace shelfwise
