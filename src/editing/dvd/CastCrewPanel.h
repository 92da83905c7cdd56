// CastCrewPanel: the cast or the crew list of the disc page -- a two-column list (role, name) with
// Add, Edit, Delete, up, down, copy and paste buttons -- showing one disc's CastCrewList at a time.
// The buttons follow the selection; copy fills the program's clipboard and paste appends it.
#pragma once

#include "editing/dvd/CastCrewList.h"
#include "editing/dvd/QuickCastCrewDialog.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QTreeWidget;

namespace shelfwise {

class UiServices;

class CastCrewPanel : public QWidget {
    Q_OBJECT

public:
    // Asks for entries: the entries to add (several with "Add more"), or the edited one; empty when
    // cancelled. The default shows QuickCastCrewDialog; tests hand in their own.
    using EntryAsker = std::function<QList<CastCrewEntry>(QuickCastCrewDialog::Mode mode, int discPosition,
                                                          const CastCrewEntry& initial)>;

    CastCrewPanel(bool crew, CastCrewList::Clipboard& clipboard, UiServices& ui, QWidget* parent = nullptr);

    void setAsker(EntryAsker asker) { m_asker = std::move(asker); }
    // Shows `list` (of the disc at `discPosition`); edits go straight into it.
    void show(CastCrewList* list, int discPosition);
    void setReadOnly(bool readOnly);
    // Enables paste when the clipboard holds entries (after the other panel copied).
    void clipboardChanged();

    QTreeWidget* view() const { return m_view; }
    QPushButton* button(const QString& name) const;

signals:
    void copied();

private:
    void refill(int select);
    void updateButtons();
    int selectedRow() const;
    void add();
    void edit();
    void remove();
    void move(bool up);
    QList<CastCrewEntry> ask(QuickCastCrewDialog::Mode mode, const CastCrewEntry& initial);

    bool m_crew;
    CastCrewList::Clipboard& m_clipboard;
    UiServices& m_ui;
    CastCrewList* m_list = nullptr;
    int m_disc = 0;
    bool m_readOnly = false;
    EntryAsker m_asker;
    QTreeWidget* m_view = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_paste = nullptr;
};

} // namespace shelfwise
