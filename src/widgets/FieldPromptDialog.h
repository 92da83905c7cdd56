// FieldPromptDialog ("Missing type..."): asks what to do with a stored value that is not in its
// pick list: add it as a global entry (preselected), as a local entry, or discard it. OK only.
// prompt() gives the PickListModel the question as a function.
#pragma once

#include "collection/picklists/PickListPrompts.h"

#include <QDialog>

class QRadioButton;

namespace shelfwise {

class UiServices;

class FieldPromptDialog : public QDialog {
    Q_OBJECT

public:
    FieldPromptDialog(const QString& markup, UiServices& ui, QWidget* parent = nullptr);

    MissingValueAnswer answer() const;

    // Shows the dialog modally for each question, with the normal cursor while it is up.
    static MissingValuePrompt prompt(UiServices& ui, QWidget* parent);

private:
    QRadioButton* m_global = nullptr;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_discard = nullptr;
};

} // namespace shelfwise
