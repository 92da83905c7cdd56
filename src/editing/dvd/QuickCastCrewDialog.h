// QuickCastCrewDialog: adds or edits one cast or crew entry (role and name). OK with both fields
// empty is refused with CastCrewList::entryProblem's message; "Add &more" (adding only) hands the
// entry over through entryAdded() and empties the fields for the next one.
#pragma once

#include "editing/dvd/CastCrewList.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shelfwise {

class UiServices;

class QuickCastCrewDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { AddCast, AddCrew, EditCast, EditCrew };
    // `discPosition` names the disc in the edit captions ("Edit Disc 2 crew").
    QuickCastCrewDialog(Mode mode, int discPosition, UiServices& ui, QWidget* parent = nullptr);

    void setEntry(const CastCrewEntry& entry);
    CastCrewEntry entry() const;
    QPushButton* addMoreButton() const { return m_more; }

    void accept() override;

signals:
    void entryAdded(const shelfwise::CastCrewEntry& entry);

private:
    bool check();

    UiServices& m_ui;
    bool m_crew;
    QLineEdit* m_role = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_more = nullptr;
};

} // namespace shelfwise
