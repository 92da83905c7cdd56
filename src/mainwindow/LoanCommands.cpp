/*
 * Carries out Check Out, Check In and the Loan Manager for the focused tree node through
 * LoanService. focusedItem maps the node to a LoanItem, and both check-out and check-in report
 * every engine failure or thrown exception with the single notFoundText. A successful change goes
 * through changed, which marks the collection modified, refreshes the details when they show that
 * item, and calls the changed handler. Dialogs run through run, which a test runner may replace;
 * the Loan Manager gets the same runner and print handler.
 */
#include "mainwindow/LoanCommands.h"

#include "details/DetailsView.h"
#include "loans/LoanDialog.h"
#include "loans/LoanManager.h"
#include "mainwindow/FileActions.h"
#include "program/UiServices.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"

namespace shelfwise {

// One text serves every failure in these commands: a missing item, a missing loan and an exception
// all read the same.
QString LoanCommands::notFoundText() { return QStringLiteral("Database error, please restart the program and try again."); }

// A disc counts as its DVD only when its parent really is a DVD node; roots, folders and any other
// node yield nothing.
std::optional<LoanItem> LoanCommands::focusedItem() const
{
    const TreeNode* node = m_parts.tree.currentNode();
    if (!node)
        return std::nullopt;
    switch (node->data.kind) {
    case TreeNodeKind::Dvd: return LoanItem::dvd(node->data.itemId);
    case TreeNodeKind::Disc:
        if (node->parent() && node->parent()->data.kind == TreeNodeKind::Dvd)
            return LoanItem::dvd(node->parent()->data.itemId);
        return std::nullopt;
    case TreeNodeKind::Box: return LoanItem::boxSet(node->data.itemId);
    default: return std::nullopt;
    }
}

// The runner set by setDialogRunner replaces the modal exec; acceptance is the result either way.
bool LoanCommands::run(QDialog& dialog) { return m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted; }

void LoanCommands::changed(const LoanItem& item)
{
    m_parts.files.setModified(true);
    const QString kind = m_parts.details.displayedKind();
    // A DVD item matches a displayed DVD or DISC page and a box-set item matches a BOX page, and
    // the ids must match too. Example: a loan on DVD 12 refreshes a DVD page with id 12 but not a
    // BOX page with id 12.
    const bool shown = m_parts.details.displayedId() == item.id &&
                       (item.kind == LoanItem::Kind::Dvd ? kind == QLatin1String("DVD") || kind == QLatin1String("DISC")
                                                         : kind == QLatin1String("BOX"));
    if (shown)
        m_parts.details.refresh();
    if (m_changed)
        m_changed();
}

bool LoanCommands::checkOut()
{
    const std::optional<LoanItem> item = focusedItem();
    if (!item)
        return false;
    LoanService service(m_parts.data);
    std::optional<QString> title;
    // A thrown lookup leaves `title` empty, which is reported like a missing item.
    try {
        title = service.titleOf(*item);
    } catch (const std::exception&) {
    }
    if (!title) {
        m_parts.ui.message(MessageKind::Error, notFoundText());
        return false;
    }
    LoanDialog dialog(LoanDialog::Mode::CheckOut, *title, m_parts.ui, m_parts.window);
    dialog.setHistoryFile(m_parts.historyFile);
    dialog.setWriter([&](const LoanDetails& details) {
        // The default result makes an exception count as a failed check-out.
        LoanService::Result result = LoanService::Result::NoSuchItem;
        try {
            result = service.checkOut(*item, details);
        } catch (const std::exception&) {
        }
        if (result == LoanService::Result::Done)
            return true;
        m_parts.ui.message(MessageKind::Error, notFoundText());
        return false;
    });
    // A rejected dialog marks nothing modified.
    if (!run(dialog))
        return false;
    changed(*item);
    return true;
}

bool LoanCommands::checkIn()
{
    const std::optional<LoanItem> item = focusedItem();
    if (!item)
        return false;
    // The question is chosen by the item's kind and is asked before any write.
    if (m_parts.ui.message(MessageKind::Confirmation, LoanManager::returnQuestion(item->kind), MessageButtons::YesNo) !=
        MessageResult::Yes)
        return false;
    // The default result makes an exception count as a missing loan.
    LoanService::Result result = LoanService::Result::NoSuchLoan;
    try {
        result = LoanService(m_parts.data).checkIn(*item);
    } catch (const std::exception&) {
    }
    if (result != LoanService::Result::Done) {
        m_parts.ui.message(MessageKind::Error, notFoundText());
        return false;
    }
    changed(*item);
    return true;
}

void LoanCommands::openManager()
{
    // The manager is told whether locked folders are shown so it matches the tree.
    LoanManager manager(m_parts.data, m_parts.ui, m_parts.window);
    manager.setUiIni(m_parts.uiIni);
    manager.setHistoryFile(m_parts.historyFile);
    manager.setShowLocked(m_parts.tree.lockedFoldersShown());
    manager.setPrintHandler(m_print);
    manager.setDialogRunner(m_runner);
    // Both signals use the manager as their context, so the connections end with it; every loan it
    // changes or returns marks the collection modified and refreshes the details.
    QObject::connect(&manager, &LoanManager::loanChanged, &manager, [this](LoanItem item) { changed(item); });
    QObject::connect(&manager, &LoanManager::loanReturned, &manager, [this](LoanItem item) { changed(item); });
    // The list is loaded before the dialog runs; its accept or reject result is not used.
    manager.load();
    run(manager);
}

} // namespace shelfwise
