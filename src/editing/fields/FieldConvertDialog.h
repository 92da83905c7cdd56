// FieldConvertDialog: the choice of the entry every use of another entry is converted to. Its OK is
// enabled only while an entry is chosen.
#pragma once

#include "collection/picklists/PickListStore.h"

#include <QDialog>

#include <vector>

class QDialogButtonBox;
class QListWidget;

namespace shelfwise {

class UiServices;

class FieldConvertDialog : public QDialog {
    Q_OBJECT

public:
    // `entries`: the list's entries in the order shown (the converted entry included).
    FieldConvertDialog(const QString& entry, const QString& listName, const std::vector<PickListStore::Entry>& entries,
                       UiServices& ui, QWidget* parent = nullptr);

    // The id of the chosen entry, or 0 when none is chosen.
    int chosenId() const;
    QListWidget* list() const { return m_list; }
    QDialogButtonBox* buttons() const { return m_buttons; }

private:
    QListWidget* m_list = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace shelfwise
