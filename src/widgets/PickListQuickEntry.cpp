/*
 * Opens the quick-entry dialog for a pick-list model and adds the typed text back into that model.
 * run looks up the list number from the model's list name before opening anything, and attach
 * wires a combo's createNewRequested signal to run.
 */
#include "widgets/PickListQuickEntry.h"

#include "collection/picklists/PickListModel.h"
#include "widgets/PickListCombo.h"
#include "widgets/QuickFieldDialog.h"

namespace shelfwise {

int PickListQuickEntry::listNumber(const QString& listName)
{
    static const QStringList numbered = {QStringLiteral("Edition"),     QStringLiteral("Case"),
                                         QStringLiteral("Rating"),      QStringLiteral("Distributor"),
                                         QStringLiteral("Country"),     QStringLiteral("Store"),
                                         QStringLiteral("Purchase Type")};
    static const QStringList lists = {QStringLiteral("Studio"),       QStringLiteral("Genre"),
                                      QStringLiteral("Audio"),        QStringLiteral("Aspect Ratio"),
                                      QStringLiteral("Subtitles"),    QStringLiteral("Standard Features")};
    // Names in the first list map to their index and names in the second to 20 plus their index,
    // so "Edition" gives 0 and "Genre" gives 21; an unknown name gives -1.
    if (const int i = static_cast<int>(numbered.indexOf(listName)); i >= 0)
        return i;
    if (const int i = static_cast<int>(lists.indexOf(listName)); i >= 0)
        return 20 + i;
    return -1;
}

bool PickListQuickEntry::run(PickListModel& model, UiServices& ui, QWidget* parent)
{
    const int number = listNumber(model.listName());
    if (number < 0)
        return false;
    QuickFieldDialog dialog(number, model.texts(), ui, parent);
    if (dialog.exec() != QDialog::Accepted) {
        // Only a combo is set back to row 0 on cancel; other kinds keep their current state.
        if (model.kind() == PickListKind::Combo)
            model.setCurrentRow(0);
        return false;
    }
    model.addEntry(dialog.text(), dialog.localOnly() ? PickMark::Local : PickMark::NewGlobal);
    return true;
}

void PickListQuickEntry::attach(PickListCombo* combo, UiServices& ui, QWidget* parent)
{
    // The connection has parent as its context, so it ends when parent is destroyed; ui is
    // captured by reference and must outlive the connection.
    QObject::connect(combo, &PickListCombo::createNewRequested, parent, [combo, &ui, parent] {
        if (PickListModel* model = combo->pickList())
            run(*model, ui, parent);
    });
}

} // namespace shelfwise
